// The symbolic run: one supercombinator's code executed over a model of the
// run-time stack, giving its C statements. Constants, slot references and
// dictionary selections stay expressions inside the statements; only what must
// exist at run time is pushed. Then the heap cells each straight-line block
// allocates are reserved in front of it.
#include <algorithm>
#include <cstring>

#include "code/instructions.h"
#include "wendc/cgen.h"

namespace {

// A value that is not (yet) on the run-time stack.
struct Expr {
  enum Form : std::uint8_t { TEXT, SLOT, DICT } form = TEXT;
  int n = 0;  // SLOT: the run-time position; DICT: the dictionary slot
  std::string text;
};

struct Entry {
  bool onStack = false;
  Expr value;
};

// Entries are indexed like the code's depth (0 the root). rtTop is the
// run-time top relative to the frame base.
struct Model {
  std::vector<Entry> entries = std::vector<Entry>(STACK_SIZE);
  int top = -1;
  int rtTop = 0;
  CompiledBody result;
};

Expr slotRef(int n) { return Expr{Expr::SLOT, n, {}}; }
Expr textExpr(std::string s) { return Expr{Expr::TEXT, 0, std::move(s)}; }

std::string text(const Expr& x) {
  switch (x.form) {
    case Expr::SLOT:
      return "offset(" + std::to_string(x.n) + ")";
    case Expr::DICT:
      return dictExpression(x.n);
    default:
      return x.text;
  }
}

struct Run {
  Model m;

  Entry& at(int i) { return m.entries[static_cast<std::size_t>(i)]; }

  bool onStack(int i) {
    const Entry& e = at(i);
    return e.onStack || (e.value.form == Expr::SLOT && e.value.n == i);
  }

  void grow() {
    if (m.top >= STACK_SIZE - 1) stackOverflow();
    m.top++;
  }

  void pushExpr(Expr x) {
    grow();
    at(m.top) = Entry{false, std::move(x)};
  }

  void raiseTop() {
    m.rtTop++;
    m.result.deepest = std::max(m.result.deepest, m.rtTop);
  }

  // An entry that is on the run-time stack, referring to its own position.
  void pushReal(bool counted) {
    raiseTop();
    grow();
    at(m.top) = Entry{true, slotRef(m.rtTop)};
    if (counted) m.result.pushes++;
  }

  void needEntries(int n) {
    if (m.top + 1 < n) internalError("illegal instruction");
  }

  // The top entry as an operand: its expression, or the run-time top popped.
  std::string take() {
    needEntries(1);
    std::string s;
    if (onStack(m.top)) {
      m.rtTop--;
      s = "pop()";
    } else {
      s = text(at(m.top).value);
    }
    m.top--;
    return s;
  }

  void setTop(int n) {
    if (n < 0 || n >= STACK_SIZE) internalError("illegal instruction");
    m.top = n;
    int count = 0;
    for (int i = 0; i <= n; i++)
      if (onStack(i)) count++;
    m.rtTop = count - 1;
  }

  void say(Statement s) { m.result.statements.push_back(std::move(s)); }

  void mkap() {
    needEntries(2);
    bool fReal = onStack(m.top);
    bool xReal = onStack(m.top - 1);
    std::string f = text(at(m.top).value);
    std::string x = text(at(m.top - 1).value);
    m.top -= 2;
    if (!fReal && !xReal) {
      say(Statement(Stmt::PUSHPAIR, 0, f, x));
      pushReal(true);
      return;
    }
    if (fReal && xReal) {
      say(Statement(Stmt::MKAP));
      m.rtTop--;
    } else if (!fReal) {
      say(Statement(Stmt::TOPFUN, 0, f));
    } else {
      say(Statement(Stmt::TOPARG, 0, x));
    }
    grow();
    at(m.top) = Entry{true, slotRef(m.rtTop)};
  }

  // The slot an update overwrites: the entry must be a slot reference.
  int updatedSlot(int n, const char* routine) {
    if (n < 0 || n > m.top || at(n).value.form != Expr::SLOT) internalError(routine);
    int r = at(n).value.n;
    if (r != 0) at(n).onStack = true;
    return r;
  }

  void update(int n) {
    int r = updatedSlot(n, "iUPDATE");
    std::string x = take();
    say(Statement(Stmt::UPDATE, r, x));
  }

  void updap(int n) {
    int r = updatedSlot(n, "iUPDAP");
    needEntries(2);
    bool fReal = onStack(m.top);
    bool xReal = onStack(m.top - 1);
    if (fReal && xReal) {
      m.top -= 2;
      m.rtTop -= 2;
      say(Statement(Stmt::UPDAP2, r));
      return;
    }
    std::string f = take();
    std::string x = take();
    say(Statement(Stmt::UPDAP, r, f, x));
  }

  // A constructor test pushes the fields that the evaluation left on the
  // run-time stack; unit and tuples need no test.
  void test(Cell k, int label) {
    switch (cellKind(k)) {
      case NAME:
        if (name(k).defn != CONSTRUCTOR_DEFN) internalError("iTEST");
        say(Statement::jump(Stmt::TEST, 0, 0, label, printExpression(k)));
        for (int i = 0; i < name(k).arity; i++) pushReal(false);
        return;
      case CHAR_VALUE:
        say(Statement::jump(Stmt::TEST, 0, 0, label, "mkChar(" + std::to_string(charOf(k)) + ")"));
        return;
      case UNIT:
        return;
      case TUPLE:
        for (int i = 0; i < tupleOf(k); i++) pushReal(false);
        return;
      default:
        internalError("iTEST");
    }
  }

  // The value on top replaces the entry n below it. An expression on top is
  // written into that entry, so it is then on the run-time stack.
  void slide(int n) {
    if (n <= 0) return;
    needEntries(n + 1);
    Entry moved = at(m.top);
    bool real = onStack(m.top);
    int count = real ? n : n - 1;
    say(Statement(Stmt::SLIDE, count, real ? "top()" : text(moved.value)));
    m.rtTop -= count;
    m.top -= n;
    moved.onStack = true;
    at(m.top) = moved;
  }

  void dictEntry(int n) {
    needEntries(1);
    if (onStack(m.top)) internalError("iDICT");
    Expr& x = at(m.top).value;
    if (x.form == Expr::DICT)
      x.n += n;
    else
      x = textExpr("dsel(" + std::to_string(n) + "," + text(x) + ")");
  }

  void onto() {
    needEntries(1);
    if (onStack(m.top)) return;
    say(Statement(Stmt::ONTO, 0, text(at(m.top).value)));
    raiseTop();
    m.result.pushes++;
    at(m.top).onStack = true;
  }

  void root(int n) {
    std::string s = "offset(0)";
    for (int i = 0; i < n; i++) s = "rootFst(" + s + ")";
    pushExpr(textExpr(s));
  }

  void constant(Cell c) {
    if (isTagged(c, DICT_REF))
      pushExpr(Expr{Expr::DICT, snd(c).raw, {}});
    else
      pushExpr(textExpr(printExpression(c)));
  }

  void integer(int n) {
    if (n >= MIN_SMALL_INT && n <= MAX_SMALL_INT) {
      pushExpr(textExpr("mkSmall(" + std::to_string(n) + ")"));
    } else {
      say(Statement(Stmt::PUSH_INT, n));
      pushReal(true);
    }
  }
};

float floatFromHalves(int lo, int hi) {
  auto bits = static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo)) |
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

CompiledBody symbolicRun(int arity, int address) {
  Run run;
  Model& m = run.m;
  for (int i = 0; i <= arity; i++) run.pushExpr(slotRef(i));
  m.rtTop = arity;
  m.result.deepest = arity;
  for (int at = address;; at += instrWords(codeStore[at])) {
    if (at < 0 || at >= CODE_STORE_SIZE) internalError("illegal instruction");
    const std::int16_t* w = codeStore + at;
    switch (w[0]) {
      case iLOAD:
        run.pushExpr(slotRef(w[1]));
        break;
      case iCELL:
        run.constant(Cell(w[1]));
        break;
      case iCHAR:
        run.pushExpr(textExpr("mkChar(" + std::to_string(w[1] & 0xFF) + ")"));
        break;
      case iINT:
        run.integer(w[1]);
        break;
      case iFLOAT:
        run.say(Statement(Stmt::PUSH_FLOAT, 0, cFloatText(floatFromHalves(w[1], w[2]))));
        run.pushReal(true);
        break;
      case iSTRING:
        run.say(Statement(Stmt::PUSH_STR, 0, textToStr(Text(w[1]))));
        run.pushReal(true);
        break;
      case iMKAP:
        for (int i = 0; i < w[1]; i++) run.mkap();
        break;
      case iUPDATE:
        run.update(w[1]);
        break;
      case iUPDAP:
        run.updap(w[1]);
        break;
      case iEVAL: {
        std::string x = run.take();
        run.say(Statement(Stmt::EVAL, 0, x));
        break;
      }
      case iRETURN:
        run.say(Statement(Stmt::RET));
        break;
      case iINTGE:
      case iINTDV:
        run.say(Statement::jump(w[0] == iINTGE ? Stmt::INTGE : Stmt::INTDV, 0, w[1], w[2]));
        run.pushReal(true);
        break;
      case iINTEQ:
        run.say(Statement::jump(Stmt::INTEQ, w[1], 0, w[2]));
        break;
      case iTEST:
        run.test(Cell(w[1]), w[2]);
        break;
      case iGOTO:
        run.say(Statement::jump(Stmt::JUMP, 0, 0, w[1]));
        break;
      case iSETSTK:
        run.setTop(w[1]);
        run.say(Statement(Stmt::SETSTK, m.rtTop));
        break;
      case iALLOC:
        for (int i = 0; i < w[1]; i++) {
          run.say(Statement(Stmt::ALLOC));
          run.pushReal(true);
        }
        break;
      case iSLIDE:
        run.slide(w[1]);
        break;
      case iROOT:
        run.root(w[1]);
        break;
      case iDICT:
        run.dictEntry(w[1]);
        break;
      case iFAIL:
        run.onto();
        break;
      case iLABEL:
        run.say(Statement::jump(Stmt::LABEL, 0, 0, w[1]));
        break;
      case iSETDEPTH:
        run.setTop(w[1]);
        break;
      case iEND:
        return std::move(m.result);
      default:
        internalError("illegal instruction");
    }
  }
}

namespace {

bool endsBlock(Stmt s) {
  switch (s) {
    case Stmt::EVAL:
    case Stmt::LABEL:
    case Stmt::JUMP:
    case Stmt::INTEQ:
    case Stmt::TEST:
    case Stmt::RET:
    case Stmt::INTGE:
    case Stmt::INTDV:
      return true;
    default:
      return false;
  }
}

int cellsAllocated(Stmt s) {
  switch (s) {
    case Stmt::PUSH_STR:
    case Stmt::PUSH_INT:
    case Stmt::TOPARG:
    case Stmt::TOPFUN:
    case Stmt::PUSHPAIR:
    case Stmt::MKAP:
    case Stmt::ALLOC:
      return 1;
    case Stmt::PUSH_FLOAT:
      return 4;
    case Stmt::SETSTK:
    case Stmt::ONTO:
    case Stmt::UPDAP2:
    case Stmt::UPDATE:
    case Stmt::SLIDE:
    case Stmt::UPDAP:
      return 0;
    default:
      if (endsBlock(s)) return 0;
      internalError("heapAnalyse");
  }
}

}  // namespace

// An n+k or c*n test reserves the cells of the block after it (and of the
// integer it pushes) itself, so that block gets no heap statement.
void heapAnalyse(std::vector<Statement>& statements) {
  std::vector<Statement> out;
  std::size_t i = 0;
  long testAt = -1;  // the n+k or c*n test that ended the previous block
  while (i < statements.size()) {
    std::size_t end = i;
    int count = 0;
    while (end < statements.size()) {
      Stmt s = statements[end].kind;
      count += cellsAllocated(s);
      end++;
      if (endsBlock(s)) break;
    }
    if (testAt >= 0)
      out[static_cast<std::size_t>(testAt)].n = count + 1;
    else if (count > 0)
      out.push_back(Statement(Stmt::HEAP, count));
    testAt = -1;
    for (; i < end; i++) {
      if (statements[i].kind == Stmt::INTGE || statements[i].kind == Stmt::INTDV)
        testAt = static_cast<long>(out.size());
      out.push_back(std::move(statements[i]));
    }
  }
  if (testAt >= 0) out[static_cast<std::size_t>(testAt)].n = 1;
  statements = std::move(out);
}
