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
 * numbers, characters, dictionaries, functions (primitives and supercombinators
 * of arity above 0) and integers. Every 16-bit Int is a Cell of its own, so
 * integers never need a pair. */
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
#define WR_FUN 0x100000
#define WR_INT0 0x40000000

#define mkCfun(k) ((Cell)(WR_CFUN + (k)))
#define mkChar(c) ((Cell)(WR_CHAR + (c)))
#define mkDict(n) ((Cell)(WR_DICT + (n)))
#define mkSmall(n) ((Cell)(WR_INT0 + (n)))
#define WR_MKINT(n) ((Cell)(WR_INT0 + (int16_t)(n)))
#define WR_ISINT(c) ((c) >= WR_INT0 - 32768)
#define WR_INTOF(c) ((int)((c) - WR_INT0))

/* The primitives a program may name, numbered as in the compiler's table. */
#define WR_PRIM(k) ((Cell)(WR_FUN + (k)))
#define primFatbar WR_PRIM(0)
#define primFail WR_PRIM(1)
#define primUndefMem WR_PRIM(2)
#define primError WR_PRIM(4)
#define primSel WR_PRIM(5)
#define primIf WR_PRIM(6)
#define primPlusInt WR_PRIM(15)
#define primMinusInt WR_PRIM(16)
#define primMulInt WR_PRIM(17)
#define primDivInt WR_PRIM(18)
#define primQuotInt WR_PRIM(19)
#define primModInt WR_PRIM(20)
#define primRemInt WR_PRIM(21)
#define primNegInt WR_PRIM(22)
#define primPlusFloat WR_PRIM(23)
#define primMinusFloat WR_PRIM(24)
#define primMulFloat WR_PRIM(25)
#define primDivFloat WR_PRIM(26)
#define primNegFloat WR_PRIM(27)
#define primSinFloat WR_PRIM(28)
#define primCosFloat WR_PRIM(29)
#define primTanFloat WR_PRIM(30)
#define primAsinFloat WR_PRIM(31)
#define primAcosFloat WR_PRIM(32)
#define primAtanFloat WR_PRIM(33)
#define primAtan2Float WR_PRIM(34)
#define primExpFloat WR_PRIM(35)
#define primLogFloat WR_PRIM(36)
#define primLog10Float WR_PRIM(37)
#define primSqrtFloat WR_PRIM(38)
#define primFloatToInt WR_PRIM(39)
#define primIntToChar WR_PRIM(40)
#define primCharToInt WR_PRIM(41)
#define primIntToFloat WR_PRIM(42)
#define primEqInt WR_PRIM(43)
#define primLeInt WR_PRIM(44)
#define primEqChar WR_PRIM(45)
#define primLeChar WR_PRIM(46)
#define primEqFloat WR_PRIM(47)
#define primLeFloat WR_PRIM(48)
#define primGenericEq WR_PRIM(49)
#define primGenericNe WR_PRIM(50)
#define primGenericGt WR_PRIM(51)
#define primGenericLe WR_PRIM(52)
#define primGenericGe WR_PRIM(53)
#define primGenericLt WR_PRIM(54)
#define primShowsInt WR_PRIM(56)
#define primShowsFloat WR_PRIM(57)
#define primStrict WR_PRIM(58)
#define primFopen WR_PRIM(59)

/* Float constants that no decimal text denotes. */
#define wrInfinity (__builtin_inff())
#define wrNaN (__builtin_nanf(""))

/* --- The program's tables ------------------------------------------------- */

/* A supercombinator's function. Called with 0 it runs the code on the frame
 * at the top of the stack; called with 1 it only tells the library its name
 * and arity (once, at start-up). */
typedef void Super(int);

/* A stamp of this header's layout and build, compared at start-up with the
 * library's own, so a program is never run with a library it was not
 * compiled for. */
#ifdef WENDLE_ROOT_CHECK
#define ARGCHECK 0x57440101
#else
#define ARGCHECK 0x57440100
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

extern WrPair *wrH;   /* the heap: pair c is wrH[c] */
/* The allocation pointer is not a Cell, so that stores of Cells cannot change
 * it as far as the compiler knows, and it stays in a register. */
extern long wrHp;     /* the next free pair */
extern long wrHpEnd;  /* the end of the free pairs */
extern Cell *wrSp;    /* the top of the stack */
extern Cell *wrStackLimit; /* the highest entry a push may fill */
extern Cell wrHead;   /* the head of the value the last eval reached */
#ifdef WENDLE_ROOT_CHECK
extern long wrHpLimit; /* the end of the cells the last heap() reserved */
#endif

Cell wrEvalSlow(Cell n);
void wrCollect(int need);
void wrDescribe(const char *name, int arity);
_Noreturn void wrStackOverflow(void);
_Noreturn void wrFail(const char *who);
_Noreturn void wrInternal(const char *what);
void wrPushStr(const char *text);
void wrPushFloat(float x);
void wrUpdateChained(Cell root, Cell value);
int wrDictSlow(Cell d);

#define WR_F(c) (wrH[c].f)
#define WR_S(c) (wrH[c].s)
#define WR_ISFUN(c) ((uint32_t)((c) - WR_FUN) < 0x100000u)

#ifdef WENDLE_ROOT_CHECK
#define WR_NEW() ((Cell)(wrHp < wrHpLimit ? wrHp++ : (wrInternal("allocation beyond heap reservation"), 0)))
#define heap(n) wrCollect(n)
#else
#define WR_NEW() ((Cell)wrHp++)
#define heap(n) ((void)(wrHpEnd - wrHp < (n) ? wrCollect(n) : (void)0))
#endif

/* Values that need no reduction, also behind one indirection, are answered at
 * once; everything else goes to the evaluator. */
static inline Cell wrEval(Cell n) {
  if (n < 0) {
    if (WR_F(n) != WR_IND) return wrEvalSlow(n);
    n = WR_S(n);
    if (n < 0) return wrEvalSlow(n);
  }
  if (!WR_ISFUN(n)) return n;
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
  if (x < 0 && (x == r || WR_F(x) == WR_IND)) {
    wrUpdateChained(r, x);
    return;
  }
  WR_F(r) = WR_IND;
  WR_S(r) = x;
}

/* Supercombinators: the frame base wrB holds the redex root at slot 0 and the
 * arguments above it, the last argument at slot 1. */
#define WR_COMB(nm, n)                     \
  void nm(int wrMode) {                    \
    static const char wrWho[] = #nm;       \
    if (wrMode) {                          \
      wrDescribe(wrWho, (n));              \
      return;                              \
    }                                      \
    Cell *const wrB = wrSp - (n);          \
    (void)wrB;                             \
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

#define needStack(n) ((void)(wrSp + (n) > wrStackLimit ? wrStackOverflow() : (void)0))

/* Expressions. */
#define offset(n) (wrB[n])
#define top() (*wrSp)
#define pop() (*wrSp--)
#define rootFst(x) wrRootFst(x)
#define dsel(k, x) (dict[wrDictIndex(x) + (k)])

/* Statements on the stack and the heap. */
#define onto(x)        \
  do {                 \
    Cell wrX_ = (x);   \
    *++wrSp = wrX_;    \
  } while (0)
#define setstk(n) ((void)(wrSp = wrB + (n)))
#define slide(n, x)    \
  do {                 \
    Cell wrX_ = (x);   \
    wrSp -= (n);       \
    *wrSp = wrX_;      \
  } while (0)
#define alloc()                \
  do {                         \
    Cell wrC_ = WR_NEW();      \
    WR_F(wrC_) = WR_HOLE;      \
    WR_S(wrC_) = 0;            \
    *++wrSp = wrC_;            \
  } while (0)
#define pushpair(f, x)                   \
  do {                                   \
    Cell wrF_ = (f), wrX_ = (x);         \
    Cell wrC_ = WR_NEW();                \
    WR_F(wrC_) = wrF_;                   \
    WR_S(wrC_) = wrX_;                   \
    *++wrSp = wrC_;                      \
  } while (0)
#define mkap()                 \
  do {                         \
    Cell wrC_ = WR_NEW();      \
    WR_F(wrC_) = wrSp[0];      \
    WR_S(wrC_) = wrSp[-1];     \
    *--wrSp = wrC_;            \
  } while (0)
#define toparg(x)              \
  do {                         \
    Cell wrX_ = (x);           \
    Cell wrC_ = WR_NEW();      \
    WR_F(wrC_) = *wrSp;        \
    WR_S(wrC_) = wrX_;         \
    *wrSp = wrC_;              \
  } while (0)
#define topfun(f)              \
  do {                         \
    Cell wrF_ = (f);           \
    Cell wrC_ = WR_NEW();      \
    WR_F(wrC_) = wrF_;         \
    WR_S(wrC_) = *wrSp;        \
    *wrSp = wrC_;              \
  } while (0)
#define pushInt(n) ((void)(*++wrSp = WR_MKINT(n)))
#define pushStr(s) wrPushStr(s)
#define pushFloat(x) wrPushFloat((float)(x))

/* Updates of a frame slot's cell with the result. */
#define update(r, x) wrUpdate(wrB[r], (x))
#define updap(r, f, x)           \
  do {                           \
    Cell wrF_ = (f), wrX_ = (x); \
    Cell wrR_ = wrB[r];          \
    WR_F(wrR_) = wrF_;           \
    WR_S(wrR_) = wrX_;           \
  } while (0)
#define updap2(r)              \
  do {                         \
    Cell wrR_ = wrB[r];        \
    WR_F(wrR_) = wrSp[0];      \
    WR_S(wrR_) = wrSp[-1];     \
    wrSp -= 2;                 \
  } while (0)
#define ret() return
#define fail() wrFail(wrWho)

/* Evaluation and the tests on its result. Each test is an if whose body is
 * the jump written after it, taken when the test fails. */
#define eval(x) ((void)(wrHead = wrEval(x)))
#define test(x) if (wrHead != (x))
#define inteq(n) if (wrHead != WR_MKINT(n))
#define intge(h, k) if (wrIntGe((h), (k)))
#define intdv(h, c) if (wrIntDv((h), (c)))

/* An n+k match pushes n - k; a c*n match pushes n / c. */
static inline int wrIntGe(int need, int k) {
  int v = WR_INTOF(wrHead);
  if (v < k) return 1;
  heap(need);
  *++wrSp = WR_MKINT(v - k);
  return 0;
}
static inline int wrIntDv(int need, int c) {
  int v = WR_INTOF(wrHead);
  if (v < 0 || c <= 0 || v % c != 0) return 1;
  heap(need);
  *++wrSp = WR_MKINT(v / c);
  return 0;
}

#endif
