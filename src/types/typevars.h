// The type checker's internal interface: the type-variable table that holds the
// current substitution, unification, kinds, generalisation, the checker's state
// and the kind checker's internal steps. Only the type checker includes this.
#pragma once

#include <cstdint>

#include "types/types.h"

// ---------------------------------------------------------------------------
// The type-variable table

// An entry: the skeleton and offset it is bound to, or, while `bound` is NIL,
// a marker in `offset` (FIXED_VAR, UNMARKED_VAR, or GENERIC_BASE + n).
// `visitMark` belongs to VisitedVars: the stamp of the last walk that followed
// the entry's binding.
struct TypeVar {
  Cell bound;
  std::int16_t offset = 0;
  Cell kind;
  std::uint16_t visitMark = 0;
};

inline constexpr int NUM_TYPE_VARS = 800;
inline constexpr int NUM_GENERICS = 1024;  // the OFFSET range numbers generics
inline constexpr int NO_VAR = -1;          // typeVarOf: not a variable

// Markers of an unbound entry, used by generalisation.
inline constexpr int FIXED_VAR = 0;     // occurs in the environment
inline constexpr int UNMARKED_VAR = 1;  // a candidate generic
inline constexpr int GENERIC_BASE = 2;  // numbered as generic n: GENERIC_BASE + n

inline constexpr int KIND_CACHE_SIZE = 10;

// Explanations of a failed unification (nullptr: a plain mismatch).
inline constexpr const char* KINDS_DO_NOT_MATCH = "constructor variable kinds do not match";
inline constexpr const char* INFINITE_TYPE = "unification would give infinite type";
inline constexpr const char* INFINITE_KIND = "unification would give infinite kind";

// The checker's state. `tables` survives RESET; RESET does `work = {}`. The
// entries of the type-variable table are kept apart from `work`: only the first
// `work.typeVarCount` of them are ever read, each set when it is allocated, so
// RESET need not clear the whole table (it happens once per signature).
struct TypeChecker {
  struct Tables {
    Cell starKinds[KIND_CACHE_SIZE];     // starKind(n), made on first use
    Cell kindPatterns[KIND_CACHE_SIZE];  // OFFSET 0 -> .. -> OFFSET n
    Cell tupleTypes[KIND_CACHE_SIZE];    // types of the tuple constructors
    Cell varSkeleton;   // OFFSET 0: variable 0 of an offset
    Cell fnSkeleton;    // OFFSET 0 -> OFFSET 1
    Cell listSkeleton;  // [OFFSET 0]
    Cell starToStar;    // starKind(1)
    Cell intToInt;      // Int -> Int, the type of n+k and c*n patterns
    Cell memberDictParam;
    Cell numPred;       // Num OFFSET 0, when the prelude has Num and fromInteger
    Cell monadPred;     // Monad OFFSET 0, with monad support
    Cell monad0Pred;    // Monad0 OFFSET 0
    Cell monadKinds;    // [* -> *]
  } tables;

  TypeVar typeVars[NUM_TYPE_VARS];
  std::uint16_t visitStamp = 0;  // the newest walk's stamp; 0 is never a walk's

  struct Work {
    int typeVarCount = 0;

    // Registers shared by the whole checker.
    Cell resultType;
    int resultOffset = 0;
    Cell resultPreds;
    int genericCount = 0;
    Cell genericList;  // INTEGER cells of the numbered variables, newest first
    const char* unifyFailure = nullptr;
    bool bindingForbidden = false;
    Cell pendingPreds;  // entries pair(pred, pair(INTEGER o, evidence))

    // Inference of expressions and patterns.
    bool patternMode = false;
    Cell localAssumptions;  // stacks of frames, one frame per scope
    Cell groupAssumptions;
    Cell groupOccurrences;

    // Evidence search and the dictionary-error registers.
    Cell evidTarget;
    int evidTargetOffset = 0;
    Cell evidClass;
    int evidDepth = 0;
    int evidCost = -1;
    int dictLine = 0;
    const char* dictContext = nullptr;
    Cell dictExpr;
    Cell dictPred;
    int dictPredOffset = 0;
    int dictDepth = 0;

    // Kind checking.
    int kindVarBase = 0;
    Cell openSchemes;  // pairs (INTEGER b, scheme part) of the signatures of a pass
  } work;
};
extern TypeChecker checker;

inline TypeVar& typeVar(int n) { return checker.typeVars[n]; }

// The bound entries one walk over a type has already followed. Bindings share
// their types, so a chain of n of them can stand for a type of 2^n nodes; a walk
// whose answer depends only on the variables reached follows each binding once.
// Each walk takes a new stamp and marks the entries it follows with it, so
// nothing is cleared per walk; when the stamps run out, all marks are cleared.
std::uint16_t newVisitStamp();
struct VisitedVars {
  std::uint16_t stamp = newVisitStamp();
  bool firstVisit(int n) {
    std::uint16_t& mark = typeVar(n).visitMark;
    if (mark == stamp) return false;
    mark = stamp;
    return true;
  }
};

// Empties the table without the rest of a RESET.
inline void emptyTypeVars() { checker.work.typeVarCount = 0; }

int allocTypeVars(int n);       // n fresh unbound entries of kind *
int allocKindedVars(Cell kind); // one fresh entry per argument kind (kind or kind list)
inline void bindTypeVar(int n, Cell t, int o) {
  TypeVar& v = typeVar(n);
  v.bound = t;
  v.offset = static_cast<std::int16_t>(o);
}

// The entry that (t, o) names, or NO_VAR. Every walk over a type asks this of
// each node, so the ranges at and above the offsets are told apart first.
inline int typeVarOf(Cell t, int o) {
  int v = t.raw;
  if (v >= OFFSET_BASE) {
    if (v < TYCON_BASE) return o + offsetOf(t);
    return v >= SMALL_INT_BASE ? intOf(t) : NO_VAR;
  }
  switch (cellKind(t)) {
    case INTEGER: return intOf(t);
    case OFFSET: return o + offsetOf(t);
    default: return NO_VAR;
  }
}

// Follows bindings: the unbound entry reached, or NO_VAR.
inline int derefType(Cell& t, int& o) {
  for (;;) {
    int n = typeVarOf(t, o);
    if (n == NO_VAR) return NO_VAR;
    const TypeVar& v = typeVar(n);
    if (v.bound == Cell()) return n;
    t = v.bound;
    o = v.offset;
  }
}

void resolveTypeVar(int n);     // resultType/resultOffset := what n stands for
void expandSynonym(Cell synonym, Cell& t, int& o);

// Arguments met on both sides of a binding count together, so the count is that
// of the whole application however its spine is split between bindings.
inline Cell typeHead(Cell t, int o) {  // also sets argCount
  argCount = 0;
  for (;;) {
    while (cellKind(t) == APPLICATION) {
      argCount++;
      t = fst(t);
    }
    int n = typeVarOf(t, o);
    if (n == NO_VAR || typeVar(n).bound == Cell()) return t;
    t = typeVar(n).bound;
    o = typeVar(n).offset;
  }
}

bool isSynonymApplication(Cell head);  // a SYNONYM_DEFN applied to argCount = arity

bool unify(Cell t1, int o1, Cell t2, int o2);
bool identicalTypes(Cell t1, int o1, Cell t2, int o2);

// Kinds.
bool unifyKinds(Cell k1, int o1, Cell k2, int o2);
bool sameKind(Cell k1, Cell k2);
Cell getKind(Cell t, int o);
Cell starKind(int n);
void freshKindPattern(int n);

// Generalisation.
void unmarkAll();
void restartGenerics(int n);
void markType(Cell t, int o);
void markTypeVar(int n);
Cell extractType(Cell t, int o);
Cell extractTypeVar(int n);
Cell extractPred(Cell pred, int o);
bool equalTypes(Cell s1, Cell s2);
bool sameScheme(Cell declared, Cell inferred);
bool samePredLists(Cell ps1, Cell ps2);

// Kind checking steps (the entry points are in types.h).
Cell kindAtom(Cell t);
void kindOfType(int line, Cell t);
void kindPred(int line, Cell pred);
void kindScheme(int line, const char* context, Cell scheme);
void fixSchemeKinds();
Cell kindOfVar(int n);
[[noreturn]] void kindError(int line, Cell constructor, Cell expression, const char* context,
                            Cell expected, int expectedOffset);
