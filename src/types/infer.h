// The type checker's inference interface: predicate entries and evidence,
// dictionaries and instances, inference of expressions and patterns, binding
// groups, member bindings and the built-in types. Only the type checker (and its
// tests) include this.
#pragma once

#include "types/typevars.h"

// ---------------------------------------------------------------------------
// Predicate entries pair(pred, pair(INTEGER o, evidence)) and evidence

inline Cell entryPred(Cell entry) { return fst(entry); }
inline int entryOffset(Cell entry) { return intOf(fst(snd(entry))); }
inline Cell entryEvidence(Cell entry) { return snd(snd(entry)); }

inline constexpr int EVIDENCE_DEPTH_LIMIT = 8;

Cell predClass(Cell pred);  // the class at the head of a predicate
Cell addPred(Cell pred, int o);
Cell contextEntries(Cell preds, int o);
void markPred(Cell entry);
Cell extractPreds(Cell entries);
Cell splitPreds(int line, const char* context, Cell expr, Cell deferred);
Cell simplifyPreds(Cell entries);
Cell evidenceFrom(Cell available, Cell pred, int o);
Cell evidFrom(Cell pred, int o);
void deriveFromContext(int line, const char* context, Cell expr, Cell available, Cell required);
Cell applyDerived(int line, const char* context, Cell expr, Cell available, Cell required, Cell e);
void bindEvidence(Cell ev, Cell evidence);
void prependEvidence(Cell entries, Cell alternative);

// Dictionaries, the per-class index and instances.
Cell makeDict(Cell pred, int o);
bool matchPred(Cell pattern, int po, Cell pred, int o);
bool matchType(Cell pat, int po, Cell t, int to);

// ---------------------------------------------------------------------------
// Inference of expressions and patterns

Cell typeExpr(int line, Cell e);
Cell typePattern(int line, Cell p);
Cell typeBindingLhs(int line, Cell p);  // a pattern binding's left side
void typeAlt(Cell alternative);
Cell typeRhs(Cell rhs);
int rhsLineOf(Cell rhs);  // the line of a right-hand side, for reports
Cell rhsExpr(Cell rhs);
void enterScope();
void leaveScope();
int assumePatternVar(Cell var);
int assumeGroupVar(Cell var, Cell signature);
void instantiate(Cell scheme);
Cell instantiateUse(Cell e, Cell scheme);
[[noreturn]] void typeError(int line, Cell expr, Cell term, Cell expected, int expectedOffset,
                            const char* context);
void markAssumptions(Cell frames);  // every frame of one assumption stack
[[noreturn]] void declaredTooGeneral(int line, Cell e, Cell declared, Cell inferred);

// The top frames of the three assumption stacks.
inline Cell& topFrame(Cell frames) { return fstRef(frames); }
inline Cell& localFrame() { return topFrame(checker.work.localAssumptions); }
inline Cell& groupFrame() { return topFrame(checker.work.groupAssumptions); }
inline Cell& occurrenceFrame() { return topFrame(checker.work.groupOccurrences); }

// ---------------------------------------------------------------------------
// Binding groups

void typeBindingGroup(Cell group);
void typeBind(Cell binding);
Cell generalise(Cell preds, Cell type);
void generaliseAss(int n, Cell preds, Cell member);
void checkTypeSig(int line, Cell member, Cell signature);
void qualifyBinding(Cell preds, Cell binding);
void addEvidParams(Cell preds, Cell occurrence);
Cell explPreds(Text text, Cell group, Cell contexts);
// Marks the variables of the enclosing scopes as fixed, and the predicates that
// were pending before the group started.
void markEnvironment(Cell savedPreds);

inline bool isFunctionBinding(Cell binding) { return isVarCell(fst(binding)); }

// ---------------------------------------------------------------------------
// The top level

void typeDefnGroup(Cell group);
void instanceMemberBindings(Cell instance);
void defaultMemberBindings(Cell cls);
void typeMember(const char* context, Cell member, Cell implementation, Cell head, Cell kinds);

// Built-in types and prelude entries.
void installBuiltins();
void preludeLookups();

// State of inference kept beside the checker's registers; RESET clears it.
struct InferState {
  Cell topLevelGroup;       // the top-level group being typed, while typeDefnGroup runs
  bool bindingLhs = false;  // typing a pattern binding's left side
};
extern InferState inference;

// The answer of this part of the checker to the control broadcast, after
// typeControl's own: INSTALL makes the built-in entries, PRELUDE looks up the
// prelude's, RESET clears the inference state.
void inferControl(Control code);
inline bool monadSupport() { return checker.tables.monadPred != Cell(); }
