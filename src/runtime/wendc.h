/* wendc.h: what a C program written by wendc is made of. The program's file
 * defines its supercombinators with the macros below and the tables sc[],
 * scNames[], dict[] and dictImps[]; the run-time library behind this header
 * owns the heap, the stack, the evaluator, the primitives, the collector and
 * main(). The library's own names start with wr or WR_, so that they never
 * meet a label ("a" .. "a73") or a supercombinator ("sc_...") of the program. */
#ifndef WENDC_H
#define WENDC_H

#include <stdint.h>

/* --- Cells ---------------------------------------------------------------- */

/* Every value is a Cell. A negative Cell is a pair of the heap; the others are
 * constants, split into ranges: the tags that mark special pairs, constructor
 * numbers, characters, dictionaries, integers and, above everything else,
 * functions (primitives and supercombinators of arity above 0). So a Cell is
 * a value that needs no evaluation exactly when it is below WR_FUN as an
 * unsigned number. Every 16-bit Int is a Cell of its own, so integers never
 * need a pair. */
typedef int32_t Cell;

/* Tags: the fst of a pair that is not an application. */
#define WR_IND 1     /* an indirection: snd is the value the pair stands for */
#define WR_STR 2     /* the unread rest of a string literal: snd is its place */
#define WR_FILE 3    /* the unread rest of a file: snd is its slot */
#define WR_FLOAT 4   /* a Float: snd holds the bits of the single-precision value */
#define WR_CAF 5     /* a constant not yet evaluated: snd is its supercombinator */
#define WR_HOLE 6    /* a cell of a local group not yet filled in */
#define WR_BHOLE 7   /* a value defined as itself */
#define WR_POISON 8  /* a free cell (only in the root-check build) */
#define WR_FORWARD 9 /* moved by the collector: snd is the new place */
#define WR_TAGS 16   /* fst values below this are tags */

#define WR_CFUN 0x10
#define WR_CHAR 0x1000
#define WR_DICT 0x10000
#define WR_INT0 0x40000000
#define WR_FUN 0x50000000

#define mkCfun(k) ((Cell)(WR_CFUN + (k)))
#define mkChar(c) ((Cell)(WR_CHAR + (c)))
#define mkDict(n) ((Cell)(WR_DICT + (n)))
#define mkSmall(n) ((Cell)(WR_INT0 + (n)))
#define WR_MKINT(n) ((Cell)(WR_INT0 + (int16_t)(n)))
#define WR_ISINT(c) ((uint32_t)((c) - (WR_INT0 - 32768)) < 65536u)
#define WR_INTOF(c) ((int)((c) - WR_INT0))
#define WR_ISVALUE(c) ((uint32_t)(c) < (uint32_t)WR_FUN)
#define WR_ISFUN(c) ((c) >= WR_FUN)

/* A function is its number in the library's table and its kind: the arity
 * (WR_KIND_BIG when it does not fit), or for a strict primitive on two Ints
 * or Chars that the evaluator does itself, WR_KIND_OP and the operation. */
#define WR_KIND_BIG 15
#define WR_KIND_OP 16
#define WR_FUNCELL(j, kind) ((Cell)(WR_FUN + ((j) << 5) + (kind)))
#define WR_FUNINDEX(c) ((uint32_t)((c) - WR_FUN) >> 5)
#define WR_KIND(c) ((int)((c) & 31))
enum { WR_OP_PLUS = 1, WR_OP_MINUS, WR_OP_MUL, WR_OP_EQ, WR_OP_LE, WR_OP_DIV, WR_OP_QUOT, WR_OP_MOD, WR_OP_REM };

/* The primitives a program may name, numbered as in the compiler's table. */
#define WR_PRIM(k, arity) WR_FUNCELL(k, arity)
#define WR_PRIMOP(k, op) WR_FUNCELL(k, WR_KIND_OP + (op))
#define primFatbar WR_PRIM(0, 2)
#define primFail WR_PRIM(1, 0)
#define primUndefMem WR_PRIM(2, 1)
#define primError WR_PRIM(4, 1)
#define primSel WR_PRIM(5, 3)
#define primIf WR_PRIM(6, 3)
#define primPlusInt WR_PRIMOP(15, WR_OP_PLUS)
#define primMinusInt WR_PRIMOP(16, WR_OP_MINUS)
#define primMulInt WR_PRIMOP(17, WR_OP_MUL)
#define primDivInt WR_PRIMOP(18, WR_OP_DIV)
#define primQuotInt WR_PRIMOP(19, WR_OP_QUOT)
#define primModInt WR_PRIMOP(20, WR_OP_MOD)
#define primRemInt WR_PRIMOP(21, WR_OP_REM)
#define primNegInt WR_PRIM(22, 1)
#define primPlusFloat WR_PRIM(23, 2)
#define primMinusFloat WR_PRIM(24, 2)
#define primMulFloat WR_PRIM(25, 2)
#define primDivFloat WR_PRIM(26, 2)
#define primNegFloat WR_PRIM(27, 1)
#define primSinFloat WR_PRIM(28, 1)
#define primCosFloat WR_PRIM(29, 1)
#define primTanFloat WR_PRIM(30, 1)
#define primAsinFloat WR_PRIM(31, 1)
#define primAcosFloat WR_PRIM(32, 1)
#define primAtanFloat WR_PRIM(33, 1)
#define primAtan2Float WR_PRIM(34, 2)
#define primExpFloat WR_PRIM(35, 1)
#define primLogFloat WR_PRIM(36, 1)
#define primLog10Float WR_PRIM(37, 1)
#define primSqrtFloat WR_PRIM(38, 1)
#define primFloatToInt WR_PRIM(39, 1)
#define primIntToChar WR_PRIM(40, 1)
#define primCharToInt WR_PRIM(41, 1)
#define primIntToFloat WR_PRIM(42, 1)
#define primEqInt WR_PRIMOP(43, WR_OP_EQ)
#define primLeInt WR_PRIMOP(44, WR_OP_LE)
#define primEqChar WR_PRIMOP(45, WR_OP_EQ)
#define primLeChar WR_PRIMOP(46, WR_OP_LE)
#define primEqFloat WR_PRIM(47, 2)
#define primLeFloat WR_PRIM(48, 2)
#define primGenericEq WR_PRIM(49, 2)
#define primGenericNe WR_PRIM(50, 2)
#define primGenericGt WR_PRIM(51, 2)
#define primGenericLe WR_PRIM(52, 2)
#define primGenericGe WR_PRIM(53, 2)
#define primGenericLt WR_PRIM(54, 2)
#define primShowsInt WR_PRIM(56, 3)
#define primShowsFloat WR_PRIM(57, 3)
#define primStrict WR_PRIM(58, 2)
#define primFopen WR_PRIM(59, 3)

/* Float constants that no decimal text denotes. */
#define wrInfinity (__builtin_inff())
#define wrNaN (__builtin_nanf(""))

/* --- The program's tables ------------------------------------------------- */

/* A supercombinator's function, called with its frame (the redex root at
 * slot 0, the arguments above it). Each tells the library its name and arity
 * before main starts (wrRegister). */
typedef void Super(Cell *);

/* A stamp of this header's layout and build, compared at start-up with the
 * library's own, so a program is never run with a library it was not
 * compiled for. */
#ifdef WENDLE_ROOT_CHECK
#define ARGCHECK 0x57440201
#else
#define ARGCHECK 0x57440200
#endif

extern int argcheck;
extern int num_scs;
extern Cell sc[];
extern Super *scNames[];
extern int num_dicts;
extern Cell dict[];
extern int dictImps[];

/* --- The machine ---------------------------------------------------------- */

typedef struct {
  Cell f, s;
} WrPair;

/* The heap has room for both halves of the largest heap; pair c (negative)
 * is the entry c places before the end of the heap's storage. A fixed array
 * needs no base pointer. The place is computed as a number, which keeps the
 * compiler from adding the array's size to every pair before it scales it. */
#define WR_HEAP_PAIRS (2 * 32765)
typedef struct {
  WrPair cells[WR_HEAP_PAIRS];
  WrPair end[];
} WrHeap;
extern WrHeap wrHeap;
#define WR_P(c) (*(WrPair *)((uintptr_t)wrHeap.end + (uintptr_t)(intptr_t)(c) * sizeof(WrPair)))
#define WR_F(c) (WR_P(c).f)
#define WR_S(c) (WR_P(c).s)

/* The stack. The entries above the limit are a margin for the fields that an
 * evaluation answered inline pushes: the code's needStack covers them, so
 * they never pass the limit there; the library checks before it evaluates
 * (wrValue). */
#define WR_STACK_SIZE (1 << 14)
#define WR_STACK_MARGIN 16
extern Cell wrStack[WR_STACK_SIZE + WR_STACK_MARGIN];
#define WR_STACK_LIMIT (wrStack + WR_STACK_SIZE - 1) /* the highest entry a push may fill */
extern Cell *wrSp;                                   /* the top of the stack */
/* The program reaches stack entries as entries of their own type, which
 * tells the compiler that a stack store never changes a pair: what the code
 * has just built is then known where it is evaluated. */
typedef struct {
  Cell v;
} WrSlot;
#define WR_AT(p, k) (((WrSlot *)(p))[k].v)

/* The allocation pointer is not a Cell, so that stores of Cells cannot change
 * it as far as the compiler knows, and it stays in a register. */
extern long wrHp;    /* the next free pair */
extern long wrHpEnd; /* the end of the free pairs */
#ifdef WENDLE_ROOT_CHECK
extern long wrHpLimit; /* the end of the cells the last heap() reserved */
#endif

Cell wrEvalSlow(Cell n);
Cell wrEvalPrimitive(Cell n, Cell f, Cell op);
extern unsigned long wrReductions; /* calls of supercombinators and primitives */
extern char *wrCStackLimit;        /* the lowest address the C stack may reach */

/* The function table: an entry is 32 bytes, the step of a function's number
 * in its Cell, so that the Cell without its kind is the entry's place. */
typedef struct {
  _Alignas(32) Super *code;
  int arity;
} WrFunction;
extern WrFunction wrFuns[];
static inline Super *wrCodeOf(Cell fun) {
  return *(Super **)((uintptr_t)wrFuns - (uintptr_t)WR_FUN + (uintptr_t)((uint32_t)fun & ~31u));
}

/* Evaluation nests on the C stack; its depth is checked before each call. */
static inline int wrCStackLow(void) {
#if defined(__x86_64__)
  char *here;
  __asm__("mov %%rsp, %0" : "=r"(here));
#else
  char *here = __builtin_frame_address(0);
#endif
  return here < wrCStackLimit;
}
void wrCollect(int need);
void wrRegister(Super *code, int arity);
_Noreturn void wrStackOverflow(void);
_Noreturn void wrFail(const char *who);
_Noreturn void wrInternal(const char *what);
void wrPushStr(const char *text);
void wrPushFloat(float x);
void wrUpdateChained(Cell root, Cell value);
int wrDictSlow(Cell d);

/* A new pair (the compiler is told that pairs are negative). */
static inline Cell wrNew(void) {
#ifdef WENDLE_ROOT_CHECK
  if (wrHp >= wrHpLimit) wrInternal("allocation beyond heap reservation");
#endif
  Cell c = (Cell)wrHp++;
  if (c >= 0) __builtin_unreachable();
  return c;
}

#ifdef WENDLE_ROOT_CHECK
#define heap(n) wrCollect(n)
#else
#define heap(n) ((void)(wrHp + (n) > wrHpEnd ? wrCollect(n) : (void)0))
#endif

/* A constant that heads a constructor's value (applied to its fields). */
#define WR_ISHEAD(c) ((uint32_t)((c) - WR_TAGS) < (uint32_t)(WR_FUN - WR_TAGS))

/* A function applied to exactly its one, two or three arguments x1 (the
 * last) .. is called at once, from the program's own code, on a frame just
 * above the stack top, where the evaluator would build it. When its root
 * became a constant or a constructor with two fields, that is the value;
 * anything else goes on in the evaluator. Near the limits of the stacks the
 * evaluator does it all. */
static inline __attribute__((always_inline)) Cell wrCallNow(Cell n, Cell fun, int arity, Cell x1, Cell x2, Cell x3) {
  Cell *const e = wrSp;
  if (e + 5 > WR_STACK_LIMIT || wrCStackLow()) return wrEvalSlow(n);
  Cell *const b = e + 1;
  WR_AT(b, 0) = n;
  WR_AT(b, 1) = x1;
  if (arity > 1) WR_AT(b, 2) = x2;
  if (arity > 2) WR_AT(b, 3) = x3;
  wrSp = b + arity;
  wrReductions++;
  wrCodeOf(fun)(b);
  n = WR_AT(b, 0); /* a collection may have moved it */
  wrSp = e;
  Cell f = WR_F(n);
  if (f == WR_IND) {
    Cell v = WR_S(n);
    if (WR_ISVALUE(v)) return v;
  } else if (f < 0) {
    Cell g = WR_F(f);
    if (WR_ISHEAD(g)) {
      WR_AT(e, 1) = WR_S(n);
      WR_AT(e, 2) = WR_S(f);
      wrSp = e + 2;
      return g;
    }
  }
  return wrEvalSlow(n);
}

/* Values that need no reduction are answered at once: a constant, an
 * application of a constructor to one or two fields (pushed, the first on
 * top), each also behind one indirection. A function applied to exactly its
 * arguments is called at once, an inline primitive handed to its
 * evaluation; everything else goes to the evaluator. */
static inline __attribute__((always_inline)) Cell wrEval(Cell n) {
  if (WR_ISVALUE(n)) return n;
  if (n < 0) {
    Cell f = WR_F(n);
    if (f == WR_IND) {
      n = WR_S(n);
      if (WR_ISVALUE(n)) return n;
      if (n >= 0) return wrEvalSlow(n);
      f = WR_F(n);
    }
    if (f < 0) {
      Cell g = WR_F(f);
      if (WR_ISHEAD(g)) {
        WR_AT(wrSp, 1) = WR_S(n);
        WR_AT(wrSp, 2) = WR_S(f);
        wrSp += 2;
        return g;
      }
      if (WR_ISFUN(g)) {
        if (WR_KIND(g) == 2) return wrCallNow(n, g, 2, WR_S(n), WR_S(f), 0);
        if (WR_KIND(g) >= WR_KIND_OP) return wrEvalPrimitive(n, f, g);
      } else if (g < 0) {
        Cell k = WR_F(g);
        if (WR_ISFUN(k) && WR_KIND(k) == 3) return wrCallNow(n, k, 3, WR_S(n), WR_S(f), WR_S(g));
      }
    } else if (WR_ISHEAD(f)) {
      WR_AT(wrSp, 1) = WR_S(n);
      wrSp += 1;
      return f;
    } else if (WR_ISFUN(f) && WR_KIND(f) == 1) {
      return wrCallNow(n, f, 1, WR_S(n), 0, 0);
    }
  }
  return wrEvalSlow(n);
}

static inline Cell wrFollow(Cell x) {
  while (x < 0 && WR_F(x) == WR_IND) x = WR_S(x);
  return x;
}

/* The node one step down a spine. */
static inline Cell wrRootFst(Cell x) { return wrFollow(WR_F(wrFollow(x))); }

static inline int wrDictIndex(Cell d) {
  if ((uint32_t)(d - WR_DICT) < 0x10000u) return (int)(d - WR_DICT);
  return wrDictSlow(d);
}

/* A root becomes an indirection to its value; one that would lead back to
 * itself is a value defined as itself. */
static inline void wrUpdate(Cell r, Cell x) {
  if (x < 0) {
    if (x == r) {
      wrUpdateChained(r, x);
      return;
    }
    if (WR_F(x) == WR_IND) {
      /* One step of a chain is taken here, the rest by the library. */
      Cell y = WR_S(x);
      if (y < 0 && (y == r || WR_F(y) == WR_IND)) {
        wrUpdateChained(r, x);
        return;
      }
      x = y;
    }
  }
  WR_F(r) = WR_IND;
  WR_S(r) = x;
}

/* Supercombinators: the frame wrB holds the redex root at slot 0 and the
 * arguments above it, the last argument at slot 1. wrHead is the head of the
 * value the last eval reached, which the tests after it read. */
#define WR_COMB(nm, n)                                             \
  __attribute__((constructor)) static void wrRegister_##nm(void) { \
    wrRegister(nm, (n));                                           \
  }                                                                \
  void nm(Cell *const wrB) {                                       \
    static const char wrWho[] = #nm;                               \
    Cell wrHead = 0;                                               \
    (void)wrHead;                                                  \
    {
#define End \
  }         \
  }
#define comb0(nm) WR_COMB(nm, 0)
#define comb1(nm) WR_COMB(nm, 1)
#define comb2(nm) WR_COMB(nm, 2)
#define comb3(nm) WR_COMB(nm, 3)
#define comb4(nm) WR_COMB(nm, 4)
#define comb5(nm) WR_COMB(nm, 5)
#define comb6(nm) WR_COMB(nm, 6)
#define comb7(nm) WR_COMB(nm, 7)
#define comb8(nm) WR_COMB(nm, 8)
#define comb9(nm) WR_COMB(nm, 9)
#define comb(nm, n) WR_COMB(nm, n)

#define needStack(n) ((void)(wrSp + (n) > WR_STACK_LIMIT ? wrStackOverflow() : (void)0))

/* Expressions. */
#define offset(n) WR_AT(wrB, n)
#define top() WR_AT(wrSp, 0)
#define pop() WR_AT(wrSp--, 0)
#define rootFst(x) wrRootFst(x)
#define dsel(k, x) (dict[wrDictIndex(x) + (k)])

/* Statements on the stack and the heap. */
#define onto(x)              \
  do {                       \
    Cell wrX_ = (x);         \
    WR_AT(++wrSp, 0) = wrX_; \
  } while (0)
#define setstk(n) ((void)(wrSp = wrB + (n)))
#define slide(n, x)        \
  do {                     \
    Cell wrX_ = (x);       \
    wrSp -= (n);           \
    WR_AT(wrSp, 0) = wrX_; \
  } while (0)
#define alloc()              \
  do {                       \
    Cell wrC_ = wrNew();     \
    WR_F(wrC_) = WR_HOLE;    \
    WR_S(wrC_) = 0;          \
    WR_AT(++wrSp, 0) = wrC_; \
  } while (0)
#define pushpair(f, x)           \
  do {                           \
    Cell wrF_ = (f), wrX_ = (x); \
    Cell wrC_ = wrNew();         \
    WR_F(wrC_) = wrF_;           \
    WR_S(wrC_) = wrX_;           \
    WR_AT(++wrSp, 0) = wrC_;     \
  } while (0)
#define mkap()                    \
  do {                            \
    Cell wrC_ = wrNew();          \
    WR_F(wrC_) = WR_AT(wrSp, 0);  \
    WR_S(wrC_) = WR_AT(wrSp, -1); \
    WR_AT(--wrSp, 0) = wrC_;      \
  } while (0)
#define toparg(x)                \
  do {                           \
    Cell wrX_ = (x);             \
    Cell wrC_ = wrNew();         \
    WR_F(wrC_) = WR_AT(wrSp, 0); \
    WR_S(wrC_) = wrX_;           \
    WR_AT(wrSp, 0) = wrC_;       \
  } while (0)
#define topfun(f)                \
  do {                           \
    Cell wrF_ = (f);             \
    Cell wrC_ = wrNew();         \
    WR_F(wrC_) = wrF_;           \
    WR_S(wrC_) = WR_AT(wrSp, 0); \
    WR_AT(wrSp, 0) = wrC_;       \
  } while (0)
#define pushInt(n) ((void)(WR_AT(++wrSp, 0) = WR_MKINT(n)))
#define pushStr(s) wrPushStr(s)
#define pushFloat(x) wrPushFloat((float)(x))

/* Updates of a frame slot's cell with the result. */
#define update(r, x) wrUpdate(WR_AT(wrB, r), (x))
#define updap(r, f, x)           \
  do {                           \
    Cell wrF_ = (f), wrX_ = (x); \
    Cell wrR_ = WR_AT(wrB, r);   \
    WR_F(wrR_) = wrF_;           \
    WR_S(wrR_) = wrX_;           \
  } while (0)
#define updap2(r)                 \
  do {                            \
    Cell wrR_ = WR_AT(wrB, r);    \
    WR_F(wrR_) = WR_AT(wrSp, 0);  \
    WR_S(wrR_) = WR_AT(wrSp, -1); \
    wrSp -= 2;                    \
  } while (0)
#define ret() return
#define fail() wrFail(wrWho)

/* Evaluation and the tests on its result. Each test is an if whose body is
 * the jump written after it, taken when the test fails. */
#define eval(x) ((void)(wrHead = wrEval(x)))
#define test(x) if (wrHead != (x))
#define inteq(n) if (wrHead != WR_MKINT(n))
#define intge(h, k) if (wrIntGe(wrHead, (h), (k)))
#define intdv(h, c) if (wrIntDv(wrHead, (h), (c)))

/* An n+k match pushes n - k; a c*n match pushes n / c. */
static inline int wrIntGe(Cell head, int need, int k) {
  int v = WR_INTOF(head);
  if (v < k) return 1;
  heap(need);
  WR_AT(++wrSp, 0) = WR_MKINT(v - k);
  return 0;
}
static inline int wrIntDv(Cell head, int need, int c) {
  int v = WR_INTOF(head);
  if (v < 0 || c <= 0 || v % c != 0) return 1;
  heap(need);
  WR_AT(++wrSp, 0) = WR_MKINT(v / c);
  return 0;
}

#endif
