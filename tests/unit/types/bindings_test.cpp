// Binding groups inside expressions: restricted, implicitly and explicitly
// typed groups, their dictionary parameters and arguments, and signatures.
#include "types/infer_fixture.h"

namespace {

// Inference rewrites the trees in place. The tests therefore hold on to the bindings they pass in
// and look inside them after typeOf.
class BindingsTest : public InferTest {
 protected:
  Cell one, t, x, y, f, g, a, b, eqEq;

  void SetUp() override {
    InferTest::SetUp();
    one = mkInt(1);
    t = constructors.nameTrue;
    x = keep(var("x"));
    y = keep(var("y"));
    f = keep(var("f"));
    g = keep(var("g"));
    a = keep(var("a"));
    b = keep(var("b"));
    // The class comes first: it creates the name == that the next line looks up, and the instance
    // refers to it.
    defineClass("Eq", "", {{"==", "a -> a -> Bool", "* -> *"}});
    eqEq = findName(findText("=="));
    defineInstance("Eq Int", "", {});
  }

  // A scheme over one type variable with the context Eq a in front of the type. A signature
  // without context, as in some rows below, has the plain type where the CONTEXT_TYPE pair stands
  // here.
  Cell eqSig(const char* type) {
    return pair(TYPE_SCHEME, pair(r.kind("* -> *"), pair(CONTEXT_TYPE, pair(r.context("Eq a"), r.type(type)))));
  }
};

// Only g uses == directly; f needs Eq because it calls g.
TEST_F(BindingsTest, MutuallyRecursiveFunctionsShareOneContextAndPassIt) {
  Cell fBind = fun(f, {alt({x, y}, app(g, {x, y}))});
  Cell gBind = fun(g, {alt({x, y}, ifThen(app(eqEq, {x, y}), t, app(f, {x, y})))});
  EXPECT_EQ(typeOf(let({list({fBind, gBind})}, f)), "Eq a => a -> a -> Bool");

  Cell fAlt = fst(snd(fBind));  // the signature slot is gone
  Cell gAlt = fst(snd(gBind));
  // Two written patterns and one dictionary parameter put in front of them make three.
  ASSERT_EQ(length(fst(fAlt)), 3);
  ASSERT_EQ(length(fst(gAlt)), 3);
  Cell ev = fst(fst(fAlt));
  EXPECT_TRUE(isTagged(ev, DICT_PARAM));
  EXPECT_EQ(fst(fst(gAlt)), ev) << "the same parameter in both members";
  // The call was written g x y and is now g ev x y, so argument 0 is the dictionary.
  Cell call = snd(snd(fAlt));
  EXPECT_EQ(textOf(headOf(call)), textOf(g));
  EXPECT_EQ(nthArg(0, call), ev) << "the recursive use passes the dictionary received";
}

TEST_F(BindingsTest, UsesOfAMemberInsideItsGroupShareOneOccurrence) {
  Cell body = app(f, {app(f, {x})});
  EXPECT_EQ(typeOf(let({list({fun(f, {alt({x}, body)})})}, f)), "a -> a");
  // The body is f (f x): fst(body) is the outer f and fst(snd(body)) the inner one. Comparing
  // cells instead of texts shows that both uses became the same cell.
  EXPECT_EQ(fst(body), snd(body) == NIL ? NIL : fst(snd(body)));
  EXPECT_TRUE(isVarCell(fst(body)));
  EXPECT_NE(fst(body), f) << "an occurrence cell, not the binder";
}

// Here f declares Eq a and g declares nothing, yet g ends up with the same context and the very
// same parameter cell.
TEST_F(BindingsTest, AMemberWithoutSignatureUsesTheContextOfOneWithIt) {
  Cell fBind = fun(f, {alt({x, y}, app(g, {x, y}))}, eqSig("a -> a -> Bool"));
  Cell gBind = fun(g, {alt({x, y}, ifThen(app(eqEq, {x, y}), t, app(f, {x, y})))});
  EXPECT_EQ(typeOf(let({list({fBind, gBind})}, g)), "Eq a => a -> a -> Bool");
  // Read from the inside: the first alternative, its pattern list, the first pattern.
  Cell ev = fst(fst(fst(snd(fBind))));
  EXPECT_EQ(fst(fst(fst(snd(gBind)))), ev);
  EXPECT_EQ(nthArg(0, snd(snd(fst(snd(fBind))))), ev);
}

TEST_F(BindingsTest, GroupsAndTheirReports) {
  // The first two rows bind f = (==) without patterns. With no signature its type variable stays
  // open until the use at Int settles it, giving Bool; with the signature f is overloaded and
  // keeps its Eq context.
  struct Case {
    const char* what;
    Cell e;
    const char* result;  // a type, or the report of the failure
  } cases[] = {
      {"restricted binding keeps its constrained variable",
       let({list({fun(f, {alt({}, eqEq)})})}, app(f, {one, one})), "Bool"},
      {"simple binding with an overloaded signature",
       let({list({fun(f, {alt({}, eqEq)}, eqSig("a -> a -> Bool"))})}, f), "Eq a => a -> a -> Bool"},
      {"pattern binding", let({list({patBind(list({a, b}), NIL, tuple({a, b}), tuple({one, t}))})}, b),
       "Bool"},
      {"signature too general",
       let({list({fun(f, {alt({x}, one)}, pair(TYPE_SCHEME, pair(r.kind("* -> *"), r.type("a -> a"))))})}, f),
       "ERROR: Declared type too general\n*** Expression    : f\n*** Declared type : a -> a\n"
       "*** Inferred type : Int -> Int\n\n"},
      {"overloaded signature in a pattern binding",
       let({list({patBind(list({a, b}), list({eqSig("a"), NIL}), tuple({a, b}), tuple({one, t}))})}, b),
       "ERROR: Explicit overloaded type for \"a\" not permitted in restricted binding\n"},
      {"alternatives disagree", let({list({fun(f, {alt({t}, one), alt({one}, one)})})}, f),
       "ERROR: Type error in function binding\n*** term           : f\n*** type           : Int -> Int\n"
       "*** does not match : Bool -> Int\n\n"},
      {"pattern and right side disagree",
       let({list({patBind(list({a, b}), NIL, tuple({a, b}), t)})}, b),
       "ERROR: Type error in right hand side\n*** term           : True\n*** type           : Bool\n"
       "*** does not match : (a,b)\n\n"},
      {"context does not give the instance",
       let({list({fun(f, {alt({x, y}, app(eqEq, {x, y}))},
                      pair(TYPE_SCHEME, pair(r.kind("* -> *"), r.type("a -> a -> Bool"))))})},
           f),
       "ERROR: Cannot derive instance in binding group\n*** Expression        : f\n"
       "*** Context           : ()\n*** Required instance : Eq a\n\n"},
  };
  for (const Case& c : cases) {
    // Five of the eight rows end in an error report, so the checker is reset before each one
    // instead of going on from the state the last row left.
    typeControl(Control::RESET);
    EXPECT_EQ(typeOrFailure(c.e), c.result) << c.what;
  }
}

TEST_F(BindingsTest, APatternBindingLeftSideIsNotAnExpression) {
  defineMonads();
  global("result", "a");
  global("bind", "a");
  global("zero", "a");
  // Has to follow the definitions above, since it looks them up; monad support is on only when all
  // its entries are found.
  preludeLookups();
  Cell lhs = listOf({a});
  // The pattern has one element and the list two. That matters at run time but not to the checker,
  // which just needs both sides to be lists of one type.
  EXPECT_EQ(typeOf(let({list({patBind(list({a}), NIL, lhs, listOf({one, one}))})}, a)), "Int");
  EXPECT_EQ(cellKind(lhs), LIST_LITERAL) << "still a list pattern";
}

}  // namespace
