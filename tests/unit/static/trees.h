// Parse trees built by hand, in the shapes the parser hands to static analysis,
// and a runner that captures the report of a failing check.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

#include "input/input.h"
#include "static/internal.h"
#include "support/fixture.h"
#include "support/kept.h"

namespace trees {

// Every tree built here stays for the whole test (support/kept.h).

inline Cell var(const char* s) { return kept::ap(IDENT_VAR, textCell(findText(s))); }
inline Cell opVar(const char* s) { return kept::ap(OPER_VAR, textCell(findText(s))); }
inline Cell con(const char* s) { return kept::ap(IDENT_CON, textCell(findText(s))); }
inline Cell opCon(const char* s) { return kept::ap(OPER_CON, textCell(findText(s))); }

inline Cell apply(Cell f, std::initializer_list<Cell> args) {
  for (Cell a : args) f = kept::ap(f, a);
  return f;
}
inline Cell infix(Cell op, Cell l, Cell r) { return kept::ap(kept::ap(op, l), r); }
inline Cell tuple(std::initializer_list<Cell> xs) { return apply(mkTuple(static_cast<int>(xs.size())), xs); }
inline Cell arrow(Cell a, Cell b) { return infix(ARROW, a, b); }

// A list in the order given, and one in reverse (the order of declaration lists).
inline Cell list(std::initializer_list<Cell> xs) {
  Cell r;
  for (auto it = xs.end(); it != xs.begin();) r = kept::cons(*--it, r);
  return r;
}
inline Cell reversed(std::initializer_list<Cell> xs) {
  Cell r;
  for (Cell x : xs) r = kept::cons(x, r);
  return r;
}

inline Cell rhs(int line, Cell e) { return kept::pair(kept::mkInt(line), e); }
inline Cell eqn(Cell lhs, int line, Cell e) { return kept::pair(lhs, rhs(line, e)); }
inline Cell sig(int line, std::initializer_list<const char*> names, Cell type) {
  Cell vars;
  for (const char* n : names) vars = kept::cons(var(n), vars);
  return kept::ap(TYPE_SIG_ITEM, kept::pair(kept::mkInt(line), kept::pair(vars, type)));
}
inline Cell where(Cell decls, Cell inner) { return kept::ap(LET_IN, kept::pair(decls, inner)); }
inline Cell let(Cell decls, Cell body) { return kept::ap(LET_IN, kept::pair(decls, body)); }
inline Cell lambda(Cell pats, int line, Cell body) { return kept::ap(LAMBDA, kept::pair(pats, rhs(line, body))); }
inline Cell literal(std::initializer_list<Cell> xs) { return kept::ap(LIST_LITERAL, list(xs)); }
inline Cell comprehension(Cell e, std::initializer_list<Cell> quals) {
  return kept::ap(COMPREHENSION, kept::pair(e, list(quals)));
}
inline Cell generator(Cell p, Cell e) { return kept::ap(GENERATOR, kept::pair(p, e)); }

// The recording done while a script is parsed, returning the new entry.
inline Cell recordTycon(int line, Cell lhs, Cell rhs, Cell what) {
  tyconDefn(line, lhs, rhs, what);
  return fst(scriptLists.tyconDefns);
}
inline Cell recordClass(int line, Cell context, Cell head, Cell body) {
  classDefn(line, kept::pair(context, head), body);
  return fst(scriptLists.classDefns);
}
inline Cell recordInstance(int line, Cell context, Cell head, Cell body) {
  instDefn(line, kept::pair(context, head), body);
  return fst(scriptLists.instDefns);
}

// A table row of a script and the message its analysis reports.
struct ErrorCase {
  const char* name;
  std::function<void()> script;
  const char* message;
};
inline void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
inline std::string caseName(const testing::TestParamInfo<ErrorCase>& c) { return c.param.name; }

// Runs a check expected to fail and returns everything it printed.
inline std::string outputOf(const std::function<void()>& check) {
  testing::internal::CaptureStdout();
  bool aborted = false;
  try {
    check();
  } catch (const CommandAbort&) {
    aborted = true;
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(aborted) << "no error; printed: " << out;
  return out;
}

// The report of a failing check, without the progress display before it.
inline std::string failureOf(const std::function<void()>& check) {
  std::string out = outputOf(check);
  std::size_t start = out.find("INTERNAL ERROR");
  if (start == std::string::npos) start = out.find("ERROR");
  return start == std::string::npos ? out : out.substr(start);
}

inline std::string error(const std::string& message) { return "ERROR: " + message + "\n"; }

// The binding of a list of groups that defines text, or NIL.
inline Cell bindingIn(Cell groups, const char* text) {
  for (; groups != NIL; groups = snd(groups)) {
    Cell b = findBinding(fst(groups), findText(text));
    if (b != NIL) return b;
  }
  return Cell();
}

// The texts of each group, e.g. "[h] [k] [f g]".
inline std::string groupTexts(Cell groups) {
  std::string s;
  for (; groups != NIL; groups = snd(groups)) {
    if (!s.empty()) s += " ";
    s += "[";
    for (Cell bs = fst(groups); bs != NIL; bs = snd(bs)) {
      Cell v = isFunctionBinding(fst(bs)) ? fst(fst(bs)) : fst(fst(fst(bs)));
      s += textToStr(textOf(v));
      if (snd(bs) != NIL) s += " ";
    }
    s += "]";
  }
  return s;
}

}  // namespace trees
