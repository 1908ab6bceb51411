// Storage: the Cell encoding, the heap of pairs, the list utilities, the control
// stack, the text store and the fixed symbol tables, the collector and script marks.
// Every other module reaches program data only through this header.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "base/control.h"
#include "base/host.h"
#include "base/report.h"

// ---------------------------------------------------------------------------
// Cells and texts

enum Kind : std::int16_t;

// One signed 16-bit value stands for every datum: negative values are pairs,
// small values tags and constants, fixed ranges table entries and numbers.
// A tag or constant (a Kind) converts to its Cell implicitly; a number does not.
struct Cell {
  std::int16_t raw = 0;
  constexpr Cell() = default;
  constexpr explicit Cell(int v) : raw(static_cast<std::int16_t>(v)) {}
  constexpr Cell(Kind k);
  friend constexpr bool operator==(Cell, Cell) = default;
};
static_assert(sizeof(Cell) == 2);

// Tags (1..100), constants (101..105), kind codes (110..118) and field codes.
// A tag converts to the Cell of the same value, so ap(IDENT_VAR, t) reads as written.
enum Kind : std::int16_t {
  NIL = 0,
  // Box tags: the snd of such a pair is not a Cell.
  INDIRECTION = 1,
  INDIRECTION_MARK = 2,
  IDENT_VAR = 3,
  OPER_VAR = 4,
  DICT_PARAM = 5,
  IDENT_CON = 6,
  OPER_CON = 7,
  STRING_LIT = 8,
  INTEGER = 9,
  ADDPAT = 10,
  MULPAT = 11,
  DICT_REF = 12,
  FILE_REF = 13,
  LAST_BOX_TAG = 19,
  // Record tags: the snd is a Cell.
  LET_IN = 20,
  IF_THEN_ELSE = 21,
  LAMBDA = 22,
  LIST_LITERAL = 23,
  COMPREHENSION = 24,
  LIST_COMPREHENSION = 25,
  MONAD_COMPREHENSION = 26,
  AS_PATTERN = 27,
  TYPED_EXPR = 28,
  CASE_OF = 29,
  FATBAR = 30,
  LAZY_PATTERN = 31,
  CONTEXT_TYPE = 32,
  FLOAT_VALUE = 33,
  GUARD_QUALIFIER = 36,
  LET_QUALIFIER = 37,
  GENERATOR = 38,
  GUARD_LIST = 39,
  TYPE_SCHEME = 45,
  LAST_TAG = 100,
  // Constants.
  UNIT = 101,
  STAR = 102,
  LIST = 103,
  ARROW = 104,
  WILDCARD = 105,
  // Kind codes answered by cellKind for the value ranges and for applications.
  NAME = 110,
  TYCON = 111,
  CLASS = 112,
  SELECTOR = 113,
  INSTANCE = 114,
  TUPLE = 115,
  OFFSET = 116,
  APPLICATION = 117,
  CHAR_VALUE = 118,
  // Field codes stored in table fields and declaration lists.
  TYPE_SIG_ITEM = 120,
  CONSTRUCTOR_DEFN = 121,
  MEMBER_DEFN = 122,
  RESERVED_DEFN = 125,
  DATA_DEFN = 130,
  SYNONYM_DEFN = 131,
  RESTRICTED_SYNONYM_DEFN = 132,
  RESTRICTED_GROUP = 135,
};

constexpr Cell::Cell(Kind k) : raw(static_cast<std::int16_t>(k)) {}

// Bases of the value ranges, and the table sizes they follow from.
inline constexpr int TUPLE_BASE = 201;
inline constexpr int OFFSET_BASE = 301;
inline constexpr int NUM_OFFSETS = 1024;
inline constexpr int TYCON_BASE = 1325;
inline constexpr int NUM_TYCONS = 60;
inline constexpr int NAME_BASE = 1385;
inline constexpr int NUM_NAMES = 625;
inline constexpr int SELECTOR_BASE = 2010;
inline constexpr int INSTANCE_BASE = 2110;
inline constexpr int NUM_INSTANCES = 60;
inline constexpr int CLASS_BASE = 2170;
inline constexpr int NUM_CLASSES = 20;
inline constexpr int CHAR_BASE = 2190;
inline constexpr int SMALL_INT_BASE = 2446;
inline constexpr int SMALL_INT_ZERO = 17606;  // Cell of the small integer 0
inline constexpr int MIN_SMALL_INT = -15160;
inline constexpr int MAX_SMALL_INT = 15161;

// A 16-bit handle of an interned string: 0..6999 an offset in the text store,
// 7000 and above an invented variable "v%d", negative an invented dictionary "d%d".
struct Text {
  std::int16_t raw = 0;
  constexpr Text() = default;
  constexpr explicit Text(int v) : raw(static_cast<std::int16_t>(v)) {}
  friend constexpr bool operator==(Text, Text) = default;
};
static_assert(sizeof(Text) == 2);

inline constexpr int TEXT_STORE_SIZE = 7000;
inline constexpr int INVENTED_VAR_BASE = 7000;

// ---------------------------------------------------------------------------
// The heap

// The two words of the pairs, in arrays as large as the largest heap. A heap
// of n pairs uses their last n words, so that pair c (-n..-1) is word
// HEAP_WORDS + c whatever n is: its address is a constant, no pointer is loaded.
inline constexpr int HEAP_WORDS = 32765;
struct HeapWords {
  std::int16_t fst[HEAP_WORDS];
  std::int16_t snd[HEAP_WORDS];
};
extern HeapWords heapWords;
inline constexpr std::int16_t* fstBase = heapWords.fst + HEAP_WORDS;  // fstBase[c] for a pair c
inline constexpr std::int16_t* sndBase = heapWords.snd + HEAP_WORDS;

struct HeapState {
  int size = 0;                     // pairs in the heap (0 until INSTALL)
  std::uint32_t cellsAllocated = 0;
  std::uint16_t gcCount = 0;
  Cell blackHole;     // what the collector puts in place of a cycle of indirections (NIL: nothing made it)
  Cell pendingFst, pendingSnd;  // the fields of the pair being allocated, roots while it collects
  Cell pendingHeld;             // a further root of that allocation (makePairHolding)
  bool fileRefsMayExist = false;  // set by openFile, cleared by a collection that finds no FILE_REF pair
#ifdef WENDLE_ROOT_CHECK
  Cell freeList;                // head of the free list, NIL when empty
  int freeCount = 0;            // length of the free list an ordinary build would have
  int lastAllocated = 0;        // the index (-Cell) of the pair allocated last
#else
  // The free pairs are not chained: a collection lists the runs of pairs it did
  // not mark, and they are handed out in the order a sweep from pair -1 to
  // -heapSize, pushing each onto a list, would give them: from -heapSize
  // upwards. Until the first collection they go out as installed: -1, -2, ...
  bool swept = false;
  int installedNext = -1;       // before the first collection: the next pair
  // Every run of unmarked pairs, listed by the collection in address order
  // after an empty one and ended by an empty window (start 0): those still to
  // come start at nextWindow, and the one before it is the window allocation
  // takes from, next .. windowEnd() - 1.
  struct Window {
    int start, end;             // the Cells of the run's first pair and of the one past its last
  };
  Window* windows = nullptr;
  const Window* nextWindow = nullptr;
  int next = 0;
  int windowEnd() const { return nextWindow[-1].end; }
#endif
};
extern HeapState heap;

// The end of the allocation window as the fast path tests it. The keyboard
// interrupt's handler lowers it, so that the next allocation takes the slow
// path, which polls: one test serves both.
extern std::atomic<int> allocationLimit;
#ifndef WENDLE_ROOT_CHECK
// Before the first collection the inline path hands out heap.installedNext,
// downwards, while it is above this bound: one below the last pair. It is
// INT_MAX, which no pair passes, once a collection has run, and while an
// interrupt waits (the handler raises it as it lowers allocationLimit).
extern std::atomic<int> installedLimit;
#endif

Cell makePairSlow(Cell f, Cell s);  // polls, collects when no pair is free, then allocates
// The pairs an allocation would take, in the order it takes them (NIL ends).
Cell firstFree();
Cell nextFree(Cell c);

// The root-check build marks every free pair with a tag of its own, which the
// accessors refuse: a Cell that C++ code kept across an allocation without
// making it a root has been freed by the collection that allocation ran.
inline constexpr std::int16_t FREE_PAIR_TAG = 19;
#ifdef WENDLE_ROOT_CHECK
[[noreturn]] void freePairUsed(const char* routine);
inline void checkLive(Cell c, const char* routine) {
  if (fstBase[c.raw] == FREE_PAIR_TAG) freePairUsed(routine);
}
#else
inline void checkLive(Cell, const char*) {}
#endif

inline bool isPair(Cell c) { return c.raw < 0; }
// The words of pair c. The address is made from the index as a whole number:
// indexing the arrays, g++ adds the array's offset in 16 bits first and
// spends two more instructions on every access.
inline std::int16_t& fstWord(Cell c) {
  return *reinterpret_cast<std::int16_t*>(reinterpret_cast<std::uintptr_t>(fstBase) +
                                          2 * static_cast<std::intptr_t>(c.raw));
}
inline std::int16_t& sndWord(Cell c) {
  return *reinterpret_cast<std::int16_t*>(reinterpret_cast<std::uintptr_t>(sndBase) +
                                          2 * static_cast<std::intptr_t>(c.raw));
}
inline Cell fst(Cell c) {
  checkLive(c, "fst");
  return Cell(fstWord(c));
}
inline Cell snd(Cell c) {
  checkLive(c, "snd");
  return Cell(sndWord(c));
}
inline void setFst(Cell c, Cell v) {
  checkLive(c, "setFst");
  fstWord(c) = v.raw;
}
inline void setSnd(Cell c, Cell v) {
  checkLive(c, "setSnd");
  sndWord(c) = v.raw;
}
inline Cell& fstRef(Cell c) {
  checkLive(c, "fst");
  return reinterpret_cast<Cell&>(fstWord(c));
}
inline Cell& sndRef(Cell c) {
  checkLive(c, "snd");
  return reinterpret_cast<Cell&>(sndWord(c));
}

// Allocation: the next free pair, collecting first when there is none.
// A collection keeps f and s alive, so the caller need not hold them.
#ifndef WENDLE_ROOT_CHECK
#define WENDLE_ALLOCATE_OR(slowPath)                                  \
  int c = heap.next;                                                  \
  if (__builtin_expect(c < allocationLimit.load(std::memory_order_relaxed), 1)) { \
    heap.next = c + 1;                                                \
    fstBase[c] = f.raw;                                               \
    sndBase[c] = s.raw;                                               \
    heap.cellsAllocated++;                                            \
    return Cell(c);                                                   \
  }                                                                   \
  slowPath
#else
#define WENDLE_ALLOCATE_OR(slowPath) slowPath
#endif
#ifndef WENDLE_ROOT_CHECK
inline Cell makePair(Cell f, Cell s) {
  WENDLE_ALLOCATE_OR(
      int d = heap.installedNext;
      if (d > installedLimit.load(std::memory_order_relaxed)) {
        heap.installedNext = d - 1;
        fstBase[d] = f.raw;
        sndBase[d] = s.raw;
        heap.cellsAllocated++;
        return Cell(d);
      }
      return makePairSlow(f, s);)
}
#else
inline Cell makePair(Cell f, Cell s) { WENDLE_ALLOCATE_OR(return makePairSlow(f, s);) }
#endif
// An allocation that keeps one more Cell alive while it collects, for a step
// that rewrites a cell nothing else may hold and must not take room on the
// control stack (the evaluator's steps on string literals and files).
inline Cell makePairHolding(Cell held, Cell f, Cell s) {
  heap.pendingHeld = held;
  Cell c = makePair(f, s);
  heap.pendingHeld = Cell();
  return c;
}
inline Cell ap(Cell f, Cell s) { return makePair(f, s); }
inline Cell pair(Cell f, Cell s) { return makePair(f, s); }

void overwrite(Cell dst, Cell src);

// The kind code of any Cell (every dispatch over Cell forms switches on it).
inline Kind cellKind(Cell c) {
  int v = c.raw;
  if (v < 0) {
    checkLive(c, "cellKind");
    int f = fstWord(c);
    return (f > 0 && f <= LAST_TAG) ? static_cast<Kind>(f) : APPLICATION;
  }
  if (v < TUPLE_BASE) return static_cast<Kind>(v);
  if (v < OFFSET_BASE) return TUPLE;
  if (v < TYCON_BASE) return OFFSET;
  if (v < NAME_BASE) return TYCON;
  if (v < SELECTOR_BASE) return NAME;
  if (v < INSTANCE_BASE) return SELECTOR;
  if (v < CLASS_BASE) return INSTANCE;
  if (v < CHAR_BASE) return CLASS;
  if (v < SMALL_INT_BASE) return CHAR_VALUE;
  return INTEGER;
}

inline bool isTag(Cell c) { return c.raw > 0 && c.raw <= LAST_TAG; }
inline bool isBoxTag(Cell c) { return c.raw > 0 && c.raw <= LAST_BOX_TAG; }
inline bool isTagged(Cell c, Kind tag) { return isPair(c) && fst(c).raw == tag; }
inline bool isVarCell(Cell c) {
  if (!isPair(c)) return false;
  int f = fst(c).raw;
  return f == IDENT_VAR || f == OPER_VAR || f == DICT_PARAM;
}
inline bool isConCell(Cell c) {
  if (!isPair(c)) return false;
  int f = fst(c).raw;
  return f == IDENT_CON || f == OPER_CON;
}
inline bool isName(Cell c) { return c.raw >= NAME_BASE && c.raw < SELECTOR_BASE; }
inline bool isTycon(Cell c) { return c.raw >= TYCON_BASE && c.raw < NAME_BASE; }
inline bool isClass(Cell c) { return c.raw >= CLASS_BASE && c.raw < CHAR_BASE; }
inline bool isInstance(Cell c) { return c.raw >= INSTANCE_BASE && c.raw < CLASS_BASE; }

// Numbered offsets, selectors, tuple constructors and characters.
inline Cell mkOffset(int n) { return Cell(OFFSET_BASE + n); }
inline int offsetOf(Cell c) { return c.raw - OFFSET_BASE; }
inline Cell mkSelector(int k) { return Cell(SELECTOR_BASE + k); }
inline int selectorOf(Cell c) { return c.raw - SELECTOR_BASE; }
inline Cell mkTuple(int n) { return Cell(TUPLE_BASE + n); }
inline int tupleOf(Cell c) { return c.raw - TUPLE_BASE; }
inline Cell mkChar(int n) { return Cell(CHAR_BASE + (n % 256)); }
inline int charOf(Cell c) { return c.raw - CHAR_BASE; }

// Texts held in the snd of a box pair.
inline Cell textCell(Text t) { return Cell(t.raw); }
inline Text textOf(Cell boxed) { return Text(snd(boxed).raw); }

// Int is a signed 16-bit integer: small ones are Cells, others boxed pairs.
// The range test is made in 16 bits: the sum reaches SMALL_INT_BASE exactly for
// -15160..15161.
inline bool asSmallInt(int n, Cell& c) {
  auto raw = static_cast<std::int16_t>(static_cast<std::int16_t>(n) + SMALL_INT_ZERO);
  c = Cell(raw);
  return raw >= SMALL_INT_BASE;
}
Cell mkBoxedInt(int n);  // a new pair: n is no small Int
inline Cell mkInt(int n) {
  Cell c;
  return asSmallInt(n, c) ? c : mkBoxedInt(n);
}
inline bool isSmallInt(Cell c) { return c.raw >= SMALL_INT_BASE; }
inline bool isInt(Cell c) { return isSmallInt(c) || isTagged(c, INTEGER); }
inline int intOf(Cell c) {
  return isPair(c) ? snd(c).raw : static_cast<std::int16_t>(c.raw - SMALL_INT_ZERO);
}

// Float is a 32-bit IEEE single kept as two 16-bit halves, low first.
Cell mkFloat(double x);
float floatOf(Cell c);
const char* floatToText(float x);  // static buffer, valid until the next call

// ---------------------------------------------------------------------------
// Lists and application spines

extern int argCount;  // set by headOf (and by the type checker's typeHead)

int length(Cell xs);
Cell appendOnto(Cell xs, Cell ys);   // destructive
Cell reverseOnto(Cell xs, Cell ys);  // destructive
Cell isMember(Cell x, Cell xs);
Cell findBySnd(Cell x, Cell xs);
Cell repeatCell(int n, Cell x);
Cell removeAll(Cell xs, Cell ys);    // destructive
Cell takeFirst(int n, Cell xs);      // destructive
Cell removeFirst(Cell x, Cell xs);   // destructive
Cell headOf(Cell e);
Cell argsOf(Cell e);
int argCountOf(Cell e);
Cell nthArg(int n, Cell e);
Cell applyToList(Cell f, Cell xs);   // destructive
inline Cell rev(Cell xs) { return reverseOnto(xs, Cell()); }
inline Cell cons(Cell x, Cell xs) { return makePair(x, xs); }

// ---------------------------------------------------------------------------
// The control stack: roots of the collector while work is under way.

inline constexpr int STACK_SIZE = 1800;

struct ControlStack {
  Cell entries[STACK_SIZE];
  int sp = -1;
};
extern ControlStack stack;

[[noreturn]] void stackOverflow();
inline void push(Cell c) {
  if (stack.sp > STACK_SIZE - 2) stackOverflow();
  stack.entries[++stack.sp] = c;
}
inline Cell pop() { return stack.entries[stack.sp--]; }
inline Cell& top() { return stack.entries[stack.sp]; }
inline Cell& stackAt(int i) { return stack.entries[i]; }
inline void drop(int n) { stack.sp -= n; }
inline void clearStack() { stack.sp = -1; }  // only the command loop and RESET empty it

// Allocation for code that keeps the stack top in a register (the evaluator):
// only a collection reads it, so it is stored only on the way to one.
inline Cell makePairAt(int sp, Cell f, Cell s) {
  WENDLE_ALLOCATE_OR(stack.sp = sp; return makePairSlow(f, s);)
}
#undef WENDLE_ALLOCATE_OR

// The roots of a C++ scope: Cells that must outlive an allocation are held in
// entries of the control stack, whose depth on entry the scope restores when it
// ends, also when an error abandons the command. A held Cell is read back from
// its entry (hold returns it): the collector may replace a pair that an entry
// names only by the same pair, but a copy kept anywhere else is not a root.
class Roots {
 public:
  Roots() : depth_(stack.sp) {}
  ~Roots() { stack.sp = depth_; }
  Roots(const Roots&) = delete;
  Roots& operator=(const Roots&) = delete;
  Cell& hold(Cell c) {
    push(c);
    return stack.entries[stack.sp];
  }
  int depth() const { return depth_; }  // the stack pointer before the first hold

 private:
  int depth_;
};

// f applied to a and b; b stays a root while (f a) is made.
inline Cell ap2(Cell f, Cell a, Cell b) {
  Roots roots;
  Cell& second = roots.hold(b);
  Cell fa = makePair(f, a);
  return makePair(fa, second);
}

// A tagged record of three fields, a (b, c); a stays a root while (b, c) is made.
inline Cell triple(Cell a, Cell b, Cell c) {
  Roots roots;
  Cell& first = roots.hold(a);
  Cell rest = makePair(b, c);
  return makePair(first, rest);
}

// ---------------------------------------------------------------------------
// Texts

Text findText(const char* s);
// The same, given the sum over the string's bytes, each (signed) times three more
// than its index, that a reader took while reading it.
Text findTextWithSum(const char* s, int sum);
const char* textToStr(Text t);
Text inventText();
Text inventDictText();
Text saveText(Text t);
bool isInventedText(Text t);

// Fixities: precedence 0..9 in the low bits and an associativity code.
inline constexpr int LEFT_ASS = 0x400;
inline constexpr int RIGHT_ASS = 0x800;
inline constexpr int NON_ASS = 0xC00;
inline constexpr int DEFAULT_SYNTAX = NON_ASS | 9;
inline int assocOf(int syntax) { return syntax & 0xC00; }
inline int precOf(int syntax) { return syntax & ~0xC00; }
void addSyntax(int line, Text t, int syntax);
int syntaxOf(Text t);

// Program code store counter (the store itself belongs to the abstract machine).
inline constexpr int CODE_STORE_SIZE = 28000;
int allocCode(int n);
int codeCounter();

// The last expression typed at the prompt, kept across resets for the repeat token.
void saveExpr(Cell e);
Cell restoreExpr();

// ---------------------------------------------------------------------------
// Symbol tables. Each entry is a Cell in its range; the record is one step away.

struct TyconRecord {
  Text text;
  std::int16_t line = 0;
  std::int16_t arity = 0;
  Cell kind;
  Cell what;  // DATA_DEFN, SYNONYM_DEFN, RESTRICTED_SYNONYM_DEFN, or 0
  Cell defn;
  Cell nextInBucket;
};

struct NameRecord {
  Text text;
  std::int16_t line = 0;
  std::int16_t arity = 0;
  std::int16_t number = 0;
  Cell type;
  Cell defn;
  std::int16_t code = 0;
  Primitive primitive = nullptr;
  Cell nextInBucket;
};

struct ClassRecord {
  Text text;
  std::int16_t line = 0;
  std::int16_t arity = 0;
  Cell kinds;
  Cell head;
  Cell supers;
  std::int16_t superCount = 0;
  Cell members;
  std::int16_t memberCount = 0;
  Cell defaults;
  Cell instances;
  std::int16_t dictIndex = -1;
};

struct InstanceRecord {
  Cell cls;
  std::int16_t line = 0;
  Cell kinds;
  Cell head;
  Cell context;
  std::int16_t contextCount = 0;
  Cell members;
};

struct IndexEntry {
  Cell key;
  std::int16_t nextAlt = -1;
  std::int16_t nextLevel = -1;
};

inline constexpr int NUM_INDEX = 700;
inline constexpr int NUM_DICTS = 400;
inline constexpr int NUM_FIXITIES = 100;
inline constexpr int NUM_FILES = 20;
inline constexpr int NUM_BUCKETS = 256;

struct SymbolTables {
  TyconRecord tycons[NUM_TYCONS];
  NameRecord names[NUM_NAMES];
  ClassRecord classes[NUM_CLASSES];
  InstanceRecord* instances = nullptr;  // NUM_INSTANCES records
  IndexEntry* index = nullptr;          // NUM_INDEX entries
  Cell* dicts = nullptr;                // NUM_DICTS cells
  Cell tyconBuckets[NUM_BUCKETS];
  Cell nameBuckets[NUM_BUCKETS];
  int tyconHw = TYCON_BASE;
  int nameHw = NAME_BASE;
  int classHw = CLASS_BASE;
  int instHw = INSTANCE_BASE;
  int indexCount = 0;
  int dictCount = 0;
};
extern SymbolTables symbols;

inline TyconRecord& tycon(Cell t) { return symbols.tycons[t.raw - TYCON_BASE]; }
inline NameRecord& name(Cell n) { return symbols.names[n.raw - NAME_BASE]; }
inline ClassRecord& cclass(Cell c) { return symbols.classes[c.raw - CLASS_BASE]; }
inline InstanceRecord& inst(Cell i) { return symbols.instances[i.raw - INSTANCE_BASE]; }
inline IndexEntry& indexEntry(int i) { return symbols.index[i]; }
inline Cell& dict(int i) { return symbols.dicts[i]; }

Cell newTycon(Text t);
Cell findTycon(Text t);
Cell addPrimTycon(const char* s, Cell kind, Cell what, Cell defn);
Cell newName(Text t);
Cell findName(Text t);
Cell addPrimCfun(const char* s, int arity, int number, Cell type);
// The constructors of lists and Bool, which every phase builds or tests. The
// type checker makes them at INSTALL, with their types, among its built-in types.
struct BuiltinConstructors {
  Cell nameNil, nameCons;
  Cell nameFalse, nameTrue;
};
extern BuiltinConstructors constructors;

Cell newClass(Text t);
Cell findClass(Text t);
Cell newInst();
int newIdx(Cell key);
int allocDicts(int n);

// Open input files read lazily by programs.
Cell openFile(const char* path);  // a FILE_REF pair, or NIL when the open failed
void closeFile(int slot);
std::FILE* fileInSlot(int slot);

// ---------------------------------------------------------------------------
// Garbage collection and script marks

void garbageCollect();
Cell markCell(Cell c);
inline void mark(Cell& c) { c = markCell(c); }
// Marks a root that code also holds in copies, as an entry of the control stack
// is marked: an indirection stays valid itself, its chain compressed beyond it.
void markHeldCell(Cell c);
// Static analysis and marking recurse as deep as the trees in the heap; both
// programs call this first, so that the main stack may grow beyond 8 MB.
void raiseStackLimit();

void startScriptMark();
void restoreScriptMark(int k);
int scriptMarkCount();
bool isInCurrentScript(Cell n);
int moduleThisName(Cell n);

void storageControl(Control code);
