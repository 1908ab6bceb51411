// The C text of statements and expressions: macro calls of the run-time
// library, label names, string literals and float constants. Beyond the macros
// and names of the file's fixed form, the code relies on one thing from the
// library's header: wrInfinity and wrNaN, float constants that no decimal text
// gives (pushFloat(wrInfinity), pushFloat(-wrInfinity), pushFloat(wrNaN)).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/primitives.h"
#include "wendc/cgen.h"

std::string labelName(int label) {
  if (label <= 26) return std::string(1, static_cast<char>('a' + label - 1));
  return "a" + std::to_string(label - 26);
}

namespace {

std::string jump(int label) { return label == 0 ? "fail()" : "goto " + labelName(label); }

std::string call(const char* macro, const std::string& args) { return std::string(macro) + "(" + args + ")"; }

std::string num(int n) { return std::to_string(n); }

}  // namespace

std::string dictExpression(int slot) {
  if (slot < 0 || slot >= static_cast<int>(uses.dictNumber.size()) || uses.dictNumber[slot] < 0)
    internalError("expr");
  return "dict[" + num(uses.dictNumber[static_cast<std::size_t>(slot)]) + "]";
}

std::string printExpression(Cell c) {
  switch (cellKind(c)) {
    case INTEGER:
      if (isSmallInt(c)) return call("mkSmall", num(intOf(c)));
      break;
    case DICT_REF:
      return dictExpression(snd(c).raw);
    case UNIT:
      return "mkCfun(0)";
    case NAME: {
      const NameRecord& r = name(c);
      if (r.defn == CONSTRUCTOR_DEFN) return call("mkCfun", num(r.number));
      if (r.primitive) return primitiveTable[r.number].name;
      return "sc[" + num(r.number) + "]";
    }
    case TUPLE:
      return call("mkCfun", num(tupleOf(c)));
    case OFFSET:
      return call("offset", num(offsetOf(c)));
    case CHAR_VALUE:
      return call("mkChar", num(charOf(c)));
    case APPLICATION:
      internalError("exprAP");
    default:
      break;
  }
  internalError("expr");
}

// The text store's form of the literal (a backslash starts a two-character
// escape) is kept: the run-time library reads it as the interpreter does. A
// "?" after a "?" is written as an escape, so no trigraph can change a string.
std::string cStringLiteral(const char* stored) {
  std::string s = "\"";
  int previous = 0;
  for (const char* p = stored; *p; p++) {
    int c = static_cast<unsigned char>(*p);
    char buf[8];
    if (c == '\\' || c == '"') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '?' && previous == '?') {
      s += "\\077";
    } else if (c >= 32 && c <= 126) {
      s += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      s += buf;
    }
    previous = c;
  }
  return s + "\"";
}

// The fewest digits that give the same single-precision value when the C
// compiler reads the constant as a double and the run-time makes it a float,
// written as the interpreter writes floats (a ".0" before an exponent where the
// digits have no point). No decimal text gives an infinity or NaN: the run-time
// library's header names them wrInfinity and wrNaN.
std::string cFloatText(float x) {
  if (std::isnan(x)) return std::signbit(x) ? "-wrNaN" : "wrNaN";
  if (std::isinf(x)) return x < 0 ? "-wrInfinity" : "wrInfinity";
  char digits[48];
  for (int precision = 6; precision <= 17; precision++) {
    std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(x));
    if (static_cast<float>(std::strtod(digits, nullptr)) == x) break;
  }
  std::size_t cut = std::strcspn(digits, "eE.");
  std::string s(digits, cut);
  if (digits[cut] != '.') s += ".0";
  return s + (digits + cut);
}

std::string printStatement(const Statement& s) {
  switch (s.kind) {
    case Stmt::PUSH_STR:
      return call("pushStr", cStringLiteral(s.x.c_str()));
    case Stmt::PUSH_INT:
      return call("pushInt", num(s.n));
    case Stmt::PUSH_FLOAT:
      return call("pushFloat", s.x);
    case Stmt::TOPARG:
      return call("toparg", s.x);
    case Stmt::TOPFUN:
      return call("topfun", s.x);
    case Stmt::SETSTK:
      return call("setstk", num(s.n));
    case Stmt::EVAL:
      return call("eval", s.x);
    case Stmt::ONTO:
      return call("onto", s.x);
    case Stmt::UPDAP2:
      return call("updap2", num(s.n));
    case Stmt::HEAP:
      return call("heap", num(s.n));
    case Stmt::PUSHPAIR:
      return call("pushpair", s.x + "," + s.y);
    case Stmt::UPDATE:
      return call("update", num(s.n) + "," + s.x);
    case Stmt::SLIDE:
      return call("slide", num(s.n) + "," + s.x);
    case Stmt::INTEQ:
      return call("inteq", num(s.n)) + " " + jump(s.label);
    case Stmt::TEST:
      return call("test", s.x) + " " + jump(s.label);
    case Stmt::UPDAP:
      return call("updap", num(s.n) + "," + s.x + "," + s.y);
    case Stmt::INTGE:
      return call("intge", num(s.n) + "," + num(s.k)) + " " + jump(s.label);
    case Stmt::INTDV:
      return call("intdv", num(s.n) + "," + num(s.k)) + " " + jump(s.label);
    case Stmt::JUMP:
      return jump(s.label);
    case Stmt::MKAP:
      return "mkap()";
    case Stmt::ALLOC:
      return "alloc()";
    case Stmt::RET:
      return "ret()";
    default:
      internalError("bad C code");
  }
}
