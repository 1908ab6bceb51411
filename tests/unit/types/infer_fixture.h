// A checker with the built-in types, hand-made classes and instances, and
// builders for the trees that static analysis hands to the type checker.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/options.h"
#include "input/input.h"
#include "output/output.h"
#include "static/static.h"
#include "support/capture.h"
#include "support/fixture.h"
#include "types/infer.h"
#include "types/type_reader.h"

class InferTest : public Installed {
 protected:
  TypeReader r;
  Toggles savedToggles;

  void SetUp() override {
    Installed::SetUp();
    savedToggles = toggles;
    r.constants["Int"] = builtins.typeInt;
    r.constants["Bool"] = builtins.typeBool;
    r.constants["Char"] = builtins.typeChar;
    r.constants["Float"] = builtins.typeFloat;
    r.constants["String"] = builtins.typeString;
    typeControl(Control::RESET);
  }
  void TearDown() override { toggles = savedToggles; }

  static Cell text(const char* s) { return textCell(findText(s)); }

  // --- Classes and instances -------------------------------------------------

  struct Member {
    const char* name;
    const char* type;   // over the class variable a and the member's own b, c ..
    const char* kinds;  // of all the scheme's variables, as a kind "* -> * -> *"
  };

  // A one-parameter class over a with the given superclasses ("Eq a").
  Cell defineClass(const char* s, const char* supers, std::initializer_list<Member> members,
                   const char* paramKind = "*") {
    Cell c = newClass(findText(s));
    r.constants[s] = c;
    ClassRecord& k = cclass(c);
    k.arity = 1;
    k.kinds = cons(r.kind(paramKind), NIL);
    k.head = ap(c, mkOffset(0));
    k.supers = r.context(supers);
    k.superCount = static_cast<std::int16_t>(length(k.supers));
    Cell names;
    int number = 1;
    for (const Member& m : members) {
      Cell n = newName(findText(m.name));
      name(n).arity = 1;
      name(n).number = static_cast<std::int16_t>(number++);
      name(n).defn = MEMBER_DEFN;
      name(n).type = pair(TYPE_SCHEME, pair(r.kind(m.kinds), pair(CONTEXT_TYPE, pair(cons(k.head, NIL), r.type(m.type)))));
      names = cons(n, names);
    }
    k.members = rev(names);
    k.memberCount = static_cast<std::int16_t>(length(k.members));
    return c;
  }

  // An instance head "Eq [a]" with its context and variable kinds ("*" each).
  Cell defineInstance(const char* head, const char* context, std::initializer_list<const char*> kinds,
                      Cell members = NIL) {
    Cell i = newInst();
    InstanceRecord& in = inst(i);
    in.head = r.type(head);
    in.cls = headOf(in.head);
    Cell ks;
    for (const char* k : kinds) ks = cons(r.kind(k), ks);
    in.kinds = rev(ks);
    in.context = r.context(context);
    in.contextCount = static_cast<std::int16_t>(length(in.context));
    in.members = members;
    addInstance(0, in.cls, i);
    return i;
  }

  // A global with a given type scheme (kinds "" for a monotype).
  Cell global(const char* s, const char* type, const char* kinds = "", const char* context = "") {
    Cell n = newName(findText(s));
    Cell t = r.type(type);
    if (*context) t = pair(CONTEXT_TYPE, pair(r.context(context), t));
    if (*kinds) t = pair(TYPE_SCHEME, pair(r.kind(kinds), t));
    name(n).type = t;
    return n;
  }

  // Monad, Monad0 with result, bind and zero, as a prelude would define them.
  void defineMonads() {
    defineClass("Monad", "", {{"result", "b -> a b", "(* -> *) -> * -> *"},
                              {"bind", "a b -> (b -> a c) -> a c", "(* -> *) -> * -> * -> *"}},
                "* -> *");
    defineClass("Monad0", "Monad a", {{"zero", "a b", "(* -> *) -> * -> *"}}, "* -> *");
  }

  void defineNum() {
    defineClass("Num", "", {{"+", "a -> a -> a", "* -> *"}, {"fromInteger", "Int -> a", "* -> *"}});
    defineInstance("Num Int", "", {});
  }

  // --- Trees ---------------------------------------------------------------------

  static Cell var(const char* s) { return pair(IDENT_VAR, text(s)); }
  static Cell list(std::initializer_list<Cell> xs) {
    Cell l;
    for (auto it = xs.end(); it != xs.begin();) l = cons(*--it, l);
    return l;
  }
  static Cell app(Cell f, std::initializer_list<Cell> args) {
    for (Cell a : args) f = ap(f, a);
    return f;
  }
  static Cell rhs(Cell e, int line = 1) { return pair(mkInt(line), e); }
  static Cell alt(std::initializer_list<Cell> pats, Cell e) { return pair(list(pats), rhs(e)); }
  static Cell lambda(std::initializer_list<Cell> pats, Cell e) { return ap(LAMBDA, alt(pats, e)); }
  static Cell ifThen(Cell c, Cell t, Cell e) { return ap(IF_THEN_ELSE, pair(c, pair(t, e))); }
  static Cell listOf(std::initializer_list<Cell> xs) { return ap(LIST_LITERAL, list(xs)); }
  static Cell tuple(std::initializer_list<Cell> xs) {
    return app(mkTuple(static_cast<int>(xs.size())), xs);
  }
  static Cell typed(Cell e, Cell scheme) { return ap(TYPED_EXPR, pair(e, scheme)); }
  // A function binding f with its alternatives, and an optional signature.
  static Cell fun(Cell f, std::initializer_list<Cell> alts, Cell sig = NIL) {
    return pair(f, pair(sig, list(alts)));
  }
  // A pattern binding of the variables vs.
  static Cell patBind(Cell vs, Cell sigs, Cell p, Cell e) { return pair(vs, pair(sigs, pair(p, rhs(e)))); }
  static Cell let(std::initializer_list<Cell> groups, Cell body) { return ap(LET_IN, pair(list(groups), body)); }

  // --- Checking --------------------------------------------------------------------

  static std::string show(Cell scheme) {
    return printed([&](std::FILE* f) { printType(f, scheme); });
  }
  static std::string showPred(Cell p) {
    return printed([&](std::FILE* f) { printPred(f, p); });
  }
  static std::string showExpr(Cell e) {
    return printed([&](std::FILE* f) { printExpr(f, e); });
  }

  // The type of an expression at the prompt (the expression stays in inputExpr).
  std::string typeOf(Cell e) {
    scriptLists.inputExpr = e;
    return show(typeCheckExp());
  }

  // What an abandoned check printed ("" when it succeeded).
  template <class F>
  static std::string failure(F f) {
    CapturedOutput out;
    try {
      f();
    } catch (const CommandAbort&) {
      return out.finish();
    }
    out.finish();
    return "";
  }
  std::string typeFailure(Cell e) {
    return failure([&] { typeOf(e); });
  }
  // The type of an expression, or the report of its failure.
  std::string typeOrFailure(Cell e) {
    std::string type;
    std::string report = failure([&] { type = typeOf(e); });
    return report.empty() ? type : report;
  }
};
