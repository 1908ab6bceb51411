// Inference of expressions and patterns, through the expression at the prompt:
// the types found, the rewriting of the tree, and the reports of type errors.
#include "types/infer_fixture.h"

namespace {

class ExprTest : public InferTest {
 protected:
  // Leaves shared by the case tables: t is the constructor True, nil and colon are the list
  // constructors, and x, y, f and xs are variables used both as patterns and in bodies.
  Cell one, chr, t, nil, colon, x, y, f, xs, eqEq;

  void SetUp() override {
    InferTest::SetUp();
    one = mkInt(1);
    chr = mkChar('a');
    t = constructors.nameTrue;
    nil = constructors.nameNil;
    colon = constructors.nameCons;
    x = keep(var("x"));
    y = keep(var("y"));
    f = keep(var("f"));
    xs = keep(var("xs"));
    defineClass("Eq", "", {{"==", "a -> a -> Bool", "* -> *"}});
    // defineClass creates the name (==), so the lookup has to come after it.
    eqEq = findName(findText("=="));
    defineInstance("Eq Int", "", {});
  }

  // An empty kinds string leaves out the scheme wrapper and an empty context the context wrapper;
  // when both are given, the scheme goes outside.
  Cell scheme(const char* kinds, const char* type, const char* context = "") {
    Cell s = r.type(type);
    if (*context) s = pair(CONTEXT_TYPE, pair(r.context(context), s));
    return *kinds ? pair(TYPE_SCHEME, pair(r.kind(kinds), s)) : s;
  }
};

TEST_F(ExprTest, TypesOfExpressionsAndPatterns) {
  // Some rows rest on a rule. In the let row f is used at Int and at Bool, which works only if its
  // binding is generalised. (==) applied to 1 closes its predicate to Eq Int and shows no context,
  // while the lambda over x and y leaves Eq a open and shows it.
  struct Case {
    const char* what;
    Cell e;
    const char* type;
  } cases[] = {
      {"integer", one, "Int"},
      {"string", pair(STRING_LIT, text("abc")), "String"},
      {"float", mkFloat(1.5), "Float"},
      {"unit", UNIT, "()"},
      {"tuple", tuple({t, chr}), "(Bool,Char)"},
      {"tuple constructor", mkTuple(3), "a -> b -> c -> (a,b,c)"},
      {"identity", lambda({x}, x), "a -> a"},
      {"constant", lambda({x, y}, x), "a -> b -> a"},
      {"twice", lambda({f, x}, app(f, {app(f, {x})})), "(a -> a) -> a -> a"},
      {"cons", app(colon, {one, nil}), "[Int]"},
      {"list", listOf({one, mkInt(2)}), "[Int]"},
      {"conditional", ifThen(t, one, mkInt(2)), "Int"},
      {"case",
       ap(CASE_OF, pair(t, list({pair(t, rhs(one)), pair(WILDCARD, rhs(mkInt(2)))}))), "Int"},
      {"head", lambda({app(colon, {x, WILDCARD})}, x), "[a] -> a"},
      {"as-pattern", lambda({ap(AS_PATTERN, pair(xs, app(colon, {x, WILDCARD})))}, xs), "[a] -> [a]"},
      {"lazy pattern", lambda({ap(LAZY_PATTERN, tuple({x, y}))}, y), "(a,b) -> b"},
      {"n+k pattern", lambda({ap(pair(ADDPAT, Cell(1)), x)}, x), "Int -> Int"},
      {"guards",
       ap(LAMBDA, pair(list({x}), ap(GUARD_LIST, list({pair(mkInt(1), pair(x, one)),
                                                        pair(mkInt(2), pair(t, mkInt(2)))})))),
       "Bool -> Int"},
      {"let polymorphism",
       let({list({fun(f, {alt({y}, y)})})}, tuple({app(f, {one}), app(f, {t})})), "(Int,Bool)"},
      {"list comprehension",
       ap(COMPREHENSION, pair(tuple({x, y}), list({ap(GENERATOR, pair(x, listOf({one}))),
                                                   ap(GUARD_QUALIFIER, t),
                                                   ap(GENERATOR, pair(y, listOf({chr})))}))),
       "[(Int,Char)]"},
      {"annotation", typed(lambda({x}, x), scheme("", "Int -> Int")), "Int -> Int"},
      {"overloaded", app(eqEq, {one}), "Int -> Bool"},
      {"overloaded function", lambda({x, y}, app(eqEq, {x, y})), "Eq a => a -> a -> Bool"},
  };
  for (const Case& c : cases) {
    // Each case starts with no type variables and no pending predicates from the one before.
    typeControl(Control::RESET);
    EXPECT_EQ(typeOf(c.e), c.type) << c.what;
  }
}

TEST_F(ExprTest, TypeErrorsNameTheTermAndBothTypes) {
  // The type line gives what the named term has, the last line what its place demands. In the
  // conditional, the then branch has set Int, so the else branch True is the term reported; in x
  // x, the variable would need both a and a -> b.
  struct Case {
    const char* what;
    Cell e;
    const char* report;
  } cases[] = {
      {"conditional", ifThen(t, one, t),
       "ERROR: Type error in conditional\n*** expression     : if True then 1 else True\n"
       "*** term           : True\n*** type           : Bool\n*** does not match : Int\n\n"},
      {"list", listOf({one, t}),
       "ERROR: Type error in list\n*** expression     : [1,True]\n*** term           : True\n"
       "*** type           : Bool\n*** does not match : Int\n\n"},
      {"application", app(t, {one}),
       "ERROR: Type error in application\n*** expression     : True 1\n*** term           : True\n"
       "*** type           : Bool\n*** does not match : a -> b\n\n"},
      {"occurs check", lambda({x}, app(x, {x})),
       "ERROR: Type error in application\n*** expression     : x x\n*** term           : x\n"
       "*** type           : a -> b\n*** does not match : a\n"
       "*** because        : unification would give infinite type\n\n"},
      {"annotation", typed(t, scheme("* -> *", "a")),
       "ERROR: Declared type too general\n*** Expression    : True\n*** Declared type : a\n"
       "*** Inferred type : Bool\n\n"},
      {"missing instance", app(eqEq, {mkFloat(1.5), mkFloat(1.5)}),
       "ERROR: Cannot derive instance in expression\n*** Expression        : 1.5 == 1.5\n"
       "*** Required instance : Eq Float\n\n"},
  };
  for (const Case& c : cases) {
    // A failing case leaves inference half way, so the working state has to be cleared before the
    // next.
    typeControl(Control::RESET);
    EXPECT_EQ(typeFailure(c.e), c.report) << c.what;
  }
}

TEST_F(ExprTest, AnOverloadedExpressionTakesItsDictionariesAsParameters) {
  Cell e = lambda({x}, app(eqEq, {x, x}));
  EXPECT_EQ(typeOf(e), "Eq a => a -> Bool");
  // Under the LAMBDA tag lies a pair of the patterns and the right-hand side, so this reaches the
  // pattern list.
  Cell pats = fst(snd(scriptLists.inputExpr));
  // The lambda had one pattern, x; the second is the dictionary parameter, put in front of it.
  ASSERT_EQ(length(pats), 2);
  Cell ev = fst(pats);
  EXPECT_TRUE(isTagged(ev, DICT_PARAM));
  // The right-hand side pairs a line number with the expression, so three steps of snd reach the
  // body, which now reads (==) applied to the dictionary, x and x.
  EXPECT_EQ(nthArg(0, snd(snd(snd(scriptLists.inputExpr)))), ev) << "(==) applied to the parameter";

  // Not a lambda: wrapped in one.
  EXPECT_EQ(typeOf(eqEq), "Eq a => a -> a -> Bool");
  EXPECT_EQ(cellKind(scriptLists.inputExpr), LAMBDA);
  // The one parameter is the dictionary; the two arguments of (==) are not added.
  EXPECT_EQ(length(fst(snd(scriptLists.inputExpr))), 1);
}

TEST_F(ExprTest, ClosedPredicatesGetDictionariesOnTheSpot) {
  Cell e = app(eqEq, {one, one});
  EXPECT_EQ(typeOf(e), "Bool");
  // The dictionary is inserted ahead of the two written arguments, so it is argument 0.
  Cell ev = nthArg(0, scriptLists.inputExpr);
  EXPECT_TRUE(isTagged(ev, DICT_REF));
  // makeDict finds the dictionary that checking has already built, so both numbers lead to the
  // same entry.
  EXPECT_EQ(dict(snd(ev).raw), dict(snd(makeDict(r.type("Eq Int"), 0)).raw));
}

TEST_F(ExprTest, IntegerLiteralsAreOverloadedWithTheToggle) {
  // The class has to exist before preludeLookups, which sets up the fromInteger name that
  // overloaded literals refer to.
  defineNum();
  preludeLookups();
  EXPECT_EQ(typeOf(one), "Int");
  toggles.fromIntegerLits = 1;
  EXPECT_EQ(typeOf(one), "Num a => a");
  // The literal was no lambda, so it has been wrapped in one that takes the Num dictionary; this
  // steps down to the body.
  Cell body = snd(snd(snd(scriptLists.inputExpr)));
  EXPECT_EQ(headOf(body), builtins.nameFromInteger);

  // The annotation fixes the literal's type to Int, so the predicate closes to Num Int and no
  // parameter is needed.
  EXPECT_EQ(typeOf(typed(one, scheme("", "Int"))), "Int");
  Cell ev = nthArg(0, scriptLists.inputExpr);
  EXPECT_TRUE(isTagged(ev, DICT_REF)) << "Num Int built at once";
  EXPECT_EQ(cellKind(scriptLists.inputExpr), APPLICATION) << "the annotation is gone";

  // Patterns always use Int.
  EXPECT_EQ(typeOf(lambda({one}, t)), "Int -> Bool");
}

TEST_F(ExprTest, ComprehensionsAndSingletonsUseTheMonadWhenThePreludeHasOne) {
  defineMonads();
  global("result", "a");
  global("bind", "a");
  global("zero", "a");
  preludeLookups();
  // A lone element or a plain variable generator asks only for Monad. A guard, or a generator with
  // a tuple pattern, asks for Monad0, the class that has zero. Two elements cannot be a single
  // result and stay a list.
  struct Case {
    const char* what;
    Cell e;
    const char* type;
    Kind tag;
  } cases[] = {
      {"singleton", lambda({x}, listOf({x})), "Monad b => a -> b a", MONAD_COMPREHENSION},
      {"two elements", lambda({x}, listOf({x, x})), "a -> [a]", LIST_LITERAL},
      {"variable generator",
       lambda({xs}, ap(COMPREHENSION, pair(x, list({ap(GENERATOR, pair(x, xs))})))),
       "Monad a => a b -> a b", MONAD_COMPREHENSION},
      {"guard",
       lambda({xs}, ap(COMPREHENSION, pair(x, list({ap(GENERATOR, pair(x, xs)), ap(GUARD_QUALIFIER, t)})))),
       "Monad0 a => a b -> a b", MONAD_COMPREHENSION},
      {"refutable generator",
       lambda({xs}, ap(COMPREHENSION, pair(x, list({ap(GENERATOR, pair(tuple({x, y}), xs))})))),
       "Monad0 a => a (b,c) -> a b", MONAD_COMPREHENSION},
  };
  for (const Case& c : cases) {
    typeControl(Control::RESET);
    EXPECT_EQ(typeOf(c.e), c.type) << c.what;
    // Each case is a lambda, so the body is in the same place whether or not a dictionary
    // parameter was added.
    Cell body = snd(snd(snd(scriptLists.inputExpr)));
    EXPECT_EQ(cellKind(body), c.tag) << c.what;
    if (c.tag == MONAD_COMPREHENSION) {
      // The rewritten node starts with a pair of evidence: the first half for Monad, the second
      // for Monad0 or NIL when zero is not needed.
      Cell evidence = fst(snd(body));
      EXPECT_NE(fst(evidence), NIL) << c.what;
      // The expected type tells which rows need zero, so the second half must be filled exactly
      // where Monad0 appears in it.
      EXPECT_EQ(snd(evidence) != NIL, std::string(c.type).find("Monad0") != std::string::npos) << c.what;
    }
  }
  // The monad classes are still defined, so the list type below is due to the toggle alone.
  toggles.overloadSingleton = 0;
  EXPECT_EQ(typeOf(lambda({x}, listOf({x}))), "a -> [a]");
}

TEST_F(ExprTest, WithoutMonadsComprehensionsAreListComprehensions) {
  Cell e = ap(COMPREHENSION, pair(x, list({ap(GENERATOR, pair(x, listOf({one})))})));
  EXPECT_EQ(typeOf(e), "[Int]");
  // Checking replaces the COMPREHENSION tag, so the later stages can tell a list comprehension
  // from a monadic one.
  EXPECT_EQ(cellKind(scriptLists.inputExpr), LIST_COMPREHENSION);
  EXPECT_EQ(typeOf(listOf({one})), "[Int]");
  EXPECT_EQ(cellKind(scriptLists.inputExpr), LIST_LITERAL);
}

TEST_F(ExprTest, AFailedCheckLeavesNothingForTheNext) {
  // The branches Int and Char clash in the middle of the check, after type variables may have been
  // taken.
  EXPECT_NE(typeFailure(ifThen(t, one, chr)), "");
  typeControl(Control::RESET);
  EXPECT_EQ(checker.work.typeVarCount, 0);
  EXPECT_EQ(checker.work.pendingPreds, NIL);
  EXPECT_EQ(typeOf(lambda({x}, x)), "a -> a");
}

}  // namespace
