// Equations, patterns, signatures and dependency analysis of value bindings.
#include <functional>

#include "trees.h"

using namespace trees;

namespace {

// data Maybe a = Nothing | Just a
void defineMaybe() {
  // This only records the type. Just and Nothing become names when checkDefns runs, so patterns
  // may use them in the same script.
  recordTycon(1, apply(con("Maybe"), {var("a")}), list({con("Nothing"), apply(con("Just"), {var("a")})}),
              DATA_DEFN);
}
// Callers write the declarations in source order, and the reversal gives the order the parser
// leaves them in. An earlier list is replaced, not extended.
void values(std::initializer_list<Cell> decls) { scriptLists.valDefns = reversed(decls); }
Cell f(std::initializer_list<Cell> args) { return apply(var("f"), args); }

using Values = Installed;

class ValueErrors : public Values, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ValueErrors, Reported) {
  // Maybe is recorded for each row, so that a row using Just fails on its own fault and not on an
  // undefined constructor.
  defineMaybe();
  GetParam().script();
  EXPECT_EQ(failureOf(checkDefns), error(GetParam().message));
}

// As the comparison is with the complete report, a row must reach its intended error before any
// other one is raised.
const ErrorCase valueErrors[] = {
    {"NPlusZero", [] { values({eqn(apply(var("f"), {infix(opVar("+"), var("n"), kept::mkInt(0))}), 1, var("n"))}); },
     "Integer k in (n+k) pattern must be > 0"},
    {"NPlusVariable",
     [] { values({eqn(apply(var("f"), {infix(opVar("+"), var("n"), var("x"))}), 1, var("n"))}); },
     "Second argument in (n+k) pattern must be an integer"},
    {"OneTimesN", [] { values({eqn(apply(var("f"), {infix(opVar("*"), kept::mkInt(1), var("n"))}), 1, var("n"))}); },
     "Integer c in (c*n) pattern must be > 1"},
    {"VariableTimesN",
     [] { values({eqn(apply(var("f"), {infix(opVar("*"), var("c"), var("n"))}), 1, var("n"))}); },
     "First argument in (c*n) pattern must be an integer"},
    {"RepeatedVariable", [] { values({eqn(apply(var("f"), {var("x"), var("x")}), 1, var("x"))}); },
     "Repeated variable \"x\" in pattern"},
    {"RepeatedInAsPattern",
     [] { values({eqn(apply(var("f"), {kept::ap(AS_PATTERN, kept::pair(var("x"), var("x")))}), 1, var("x"))}); },
     "Repeated variable \"x\" in pattern"},
    {"ConstructorArity",
     [] { values({eqn(apply(var("f"), {apply(con("Just"), {var("x"), var("y")})}), 1, var("x"))}); },
     "Constructor function \"Just\" needs 1 args in pattern"},
    {"UndefinedConstructor", [] { values({eqn(apply(var("f"), {apply(con("Foo"), {var("x")})}), 1, var("x"))}); },
     "Undefined constructor function \"Foo\""},
    {"NotAConstructor",
     [] {
       // Foo has to exist as a name without being a constructor; if it did not exist, the report
       // would be the one for an undefined constructor.
       name(newName(findText("Foo"))).defn = RESERVED_DEFN;
       values({eqn(apply(var("f"), {con("Foo")}), 1, UNIT)});
     },
     "\"Foo\" is not a constructor function"},
    {"VariableApplied", [] { values({eqn(apply(var("f"), {apply(var("g"), {var("x")})}), 1, var("x"))}); },
     "Illegal pattern syntax"},
    {"FloatPattern", [] { values({eqn(apply(var("f"), {kept::mkFloat(1.5)}), 1, UNIT)}); }, "Illegal pattern syntax"},
    // f x + 1 = e defines (+), whose first argument is no pattern.
    {"OperatorEquation",
     [] { values({eqn(infix(opVar("+"), apply(var("f"), {var("x")}), kept::mkInt(1)), 1, UNIT)}); },
     "Illegal pattern syntax"},
    {"DifferentArities",
     [] { values({eqn(apply(var("f"), {var("x")}), 1, UNIT), eqn(apply(var("f"), {var("x"), var("y")}), 2, UNIT)}); },
     "Equations give different arities for \"f\""},
    {"MultiplyDefined",
     [] {
       // The equation of g separates the two for f. Only neighbouring equations join into one
       // definition, so the second f counts as another definition, not as a further clause.
       values({eqn(apply(var("f"), {var("x")}), 1, UNIT), eqn(var("g"), 2, UNIT),
                       eqn(apply(var("f"), {var("y")}), 3, UNIT)});
     },
     "\"f\" multiply defined"},
    {"PatternVariableMultiplyDefined",
     [] { values({eqn(tuple({var("a"), var("b")}), 1, tuple({UNIT, UNIT})), eqn(var("a"), 2, UNIT)}); },
     "\"a\" multiply defined"},
    {"UnitLhs", [] { values({eqn(UNIT, 1, UNIT)}); }, "No variables defined in lhs pattern"},
    {"NilLhs",
     [] { values({eqn(addPrimCfun("[]", 0, 0, Cell()), 1, UNIT)}); },
     "Improper left hand side"},
    {"IntegerLhs", [] { values({eqn(kept::mkInt(1), 1, var("x"))}); }, "Improper left hand side"},
    {"SignatureWithoutBody", [] { values({sig(1, {"x", "y"}, UNIT), eqn(var("x"), 2, UNIT)}); },
     "Type declaration for variable \"y\" with no body"},
    {"RepeatedSignature",
     [] { values({sig(1, {"x"}, UNIT), sig(2, {"x"}, UNIT), eqn(var("x"), 3, UNIT)}); },
     "Repeated type declaration for \"x\""},
    {"RepeatedSignatureOfPatternVariable",
     [] {
       // The first signature fills only the slot of b. In the second one a is still free, so the
       // report must name b.
       values({eqn(tuple({var("a"), var("b")}), 1, tuple({UNIT, UNIT})), sig(2, {"b"}, UNIT),
                       sig(3, {"a", "b"}, UNIT)});
     },
     "Repeated type declaration for \"b\""},
    {"UndefinedVariable", [] { values({eqn(var("g"), 1, var("y"))}); }, "Undefined variable \"y\""},
    {"UndefinedInGuard",
     [] {
       // A guarded right side is a list of (line, (guard, result)). The result is UNIT, so z in
       // the guard is the only thing that can fail.
       values({kept::pair(var("g"), kept::ap(GUARD_LIST, list({kept::pair(kept::mkInt(1), kept::pair(var("z"), UNIT))})))});
     },
     "Undefined variable \"z\""},
    {"WildcardInExpression", [] { values({eqn(var("g"), 1, WILDCARD)}); }, "Illegal `_' in expression"},
    {"AsPatternInExpression",
     [] { values({eqn(var("g"), 1, kept::ap(AS_PATTERN, kept::pair(var("x"), var("y"))))}); },
     "Illegal `@' in expression"},
    {"LazyPatternInExpression", [] { values({eqn(var("g"), 1, kept::ap(LAZY_PATTERN, var("x")))}); },
     "Illegal `~' in expression"},
    {"RedefinedPreludeName",
     [] {
       // The name gets a definition before the script is checked, which makes the equation below a
       // redefinition.
       name(newName(findText("map"))).defn = kept::pair(UNIT, UNIT);
       values({eqn(apply(var("map"), {var("x")}), 1, var("x"))});
     },
     "Attempt to redefine variable \"map\""},
    {"FixityWithoutDefinition",
     [] {
       // An operator with a fixity must be defined at top level, and the only binding here is g.
       scriptLists.opDefns = list({opVar("+++")});
       values({eqn(var("g"), 1, UNIT)});
     },
     "No top level definition for operator symbol \"+++\""},
    {"FixityOfEarlierScriptsName",
     [] {
       // The name is made before startScriptMark and so belongs to an earlier script. That it
       // exists is not enough to satisfy the fixity declaration.
       newName(findText("+++"));
       startScriptMark();
       scriptLists.opDefns = list({opVar("+++")});
     },
     "No top level definition for operator symbol \"+++\""},
};

// The names of the rows end up in the test names, so two rows may not share one.
INSTANTIATE_TEST_SUITE_P(Script, ValueErrors, testing::ValuesIn(valueErrors), caseName);

TEST_F(Values, NPlusKAndCTimesNPatterns) {
  // The pattern variables are kept so that the checks can ask for these very cells. The bodies use
  // separate cells with the same text, which the analysis must replace.
  Cell n = var("n");
  Cell m = var("m");
  values({eqn(f({infix(opVar("+"), n, mkInt(3))}), 1, var("n")), eqn(apply(var("g"), {infix(opVar("*"), mkInt(2), m)}), 2, var("m"))});
  checkDefns();
  // A binding is (variable, (type slot, alternatives)) and an alternative is (patterns, (line,
  // body)). This takes the first alternative of f.
  Cell fAlt = fst(snd(snd(bindingIn(scriptLists.valDefns, "f"))));
  Cell p = fst(fst(fAlt));
  // The pattern n + 3 turns from ((+ n) 3) into ((ADDPAT 3) n), with the constant moved next to
  // the tag.
  EXPECT_EQ(fst(fst(p)), ADDPAT);
  // The constant is stored as the bare number 3 and not as an integer cell; mkInt(3) would have
  // the raw value 17609.
  EXPECT_EQ(snd(fst(p)).raw, 3);
  EXPECT_EQ(snd(p), n);
  EXPECT_EQ(snd(snd(fAlt)), n) << "the body's n is the pattern's variable";
  Cell gPat = fst(fst(fst(snd(snd(bindingIn(scriptLists.valDefns, "g"))))));
  // For 2 * m the constant is already the first operand, so only the operator changes, and the 2
  // becomes a bare number as well.
  EXPECT_EQ(fst(fst(gPat)), MULPAT);
  EXPECT_EQ(snd(fst(gPat)).raw, 2);
  EXPECT_EQ(snd(gPat), m);
}

TEST_F(Values, ConstructorPatternsBecomeNames) {
  defineMaybe();
  Cell x = var("x");
  values({eqn(f({apply(con("Just"), {x})}), 1, x), eqn(f({con("Nothing")}), 2, apply(con("Just"), {UNIT}))});
  checkDefns();
  Cell alts = snd(snd(bindingIn(scriptLists.valDefns, "f")));
  ASSERT_EQ(length(alts), 2);
  Cell just = findName(findText("Just"));
  // The steps lead to the first alternative, its pattern list, the pattern Just x and the head of
  // that application. Nothing has no arguments, so the next check needs one step less.
  EXPECT_EQ(fst(fst(fst(fst(alts)))), just);
  EXPECT_EQ(fst(fst(fst(snd(alts)))), findName(findText("Nothing")));
  EXPECT_EQ(fst(snd(snd(fst(snd(alts))))), just) << "a constructor in an expression is its name";
}

// (a, b) = p and [c, d] = p bind their variables; signatures find their slots.
TEST_F(Values, PatternBindingsAndSignatures) {
  // Both patterns take their value from p, which is defined after them, and the signature covers
  // one variable bound by a pattern and one bound by itself.
  values({eqn(tuple({var("a"), var("b")}), 1, var("p")), eqn(literal({var("c"), var("d")}), 2, var("p")),
          eqn(var("p"), 3, tuple({UNIT, UNIT})), sig(4, {"b", "p"}, UNIT)});
  checkDefns();
  // The binding of p moves ahead of its two users. A pattern binding shows up under its first
  // variable only, so b and d do not appear.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[p] [a] [c]");
  Cell ab = bindingIn(scriptLists.valDefns, "a");
  EXPECT_EQ(bindingIn(scriptLists.valDefns, "b"), ab);
  EXPECT_EQ(length(fst(ab)), 2);
  // A pattern binding has a list of type slots parallel to its variables: a has no signature and
  // keeps NIL, while b has UNIT. For the single variable p the slot is the type itself.
  Cell slots = fst(snd(ab));
  EXPECT_EQ(fst(slots), NIL);
  EXPECT_EQ(fst(snd(slots)), UNIT);
  EXPECT_EQ(fst(snd(bindingIn(scriptLists.valDefns, "p"))), UNIT);
  // Variables bound inside a pattern must become names just like p, each with the reserved
  // definition.
  for (const char* v : {"a", "b", "c", "d", "p"}) {
    Cell n = findName(findText(v));
    ASSERT_NE(n, NIL) << v;
    EXPECT_EQ(name(n).defn, RESERVED_DEFN);
  }
  // A variable from a pattern gets the line of its equation, here the second.
  EXPECT_EQ(name(findName(findText("c"))).line, 2);
}

// k = h; f = g; h = (); g = f
TEST_F(Values, GroupsFollowWhatTheyUse) {
  // Here k uses h, which is defined later, while f and g use each other.
  values({eqn(var("k"), 1, var("h")), eqn(var("f"), 2, var("g")), eqn(var("h"), 3, UNIT), eqn(var("g"), 4, var("f"))});
  checkDefns();
  // A group comes after the groups it uses, so h moves before k. As f and g cannot be put in
  // order, they share one group.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[h] [k] [f g]");
  Cell k = bindingIn(scriptLists.valDefns, "k");
  Cell h = bindingIn(scriptLists.valDefns, "h");
  EXPECT_EQ(snd(snd(fst(snd(snd(k))))), fst(h)) << "a use of h is h's variable cell";
  EXPECT_EQ(fst(snd(k)), NIL) << "the dependency slot is removed again";
}

// f = y where y = h;  h = ()   -- a use inside f's local definitions is f's dependency
TEST_F(Values, LocalUseIsADependencyOfTheEnclosingBinding) {
  // The pair is built directly because the right side is a LET_IN tree with the line number inside
  // it; eqn would put another line number around it.
  values({pair(var("f"), where(reversed({eqn(var("y"), 1, var("h"))}), rhs(1, var("y")))), eqn(var("h"), 2, UNIT)});
  checkDefns();
  // The local y is grouped inside the LET_IN tree of f and so is missing here, but its use of h
  // still puts h before f.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[h] [f]");
}

// r = let { x = y; y = () } in x
TEST_F(Values, LetDefinitionsAreGrouped) {
  Cell body = var("x");
  // The local x uses y, which is defined after it, so the local groups must come out in the
  // opposite order.
  Cell e = let(reversed({eqn(var("x"), 1, var("y")), eqn(var("y"), 1, UNIT)}), body);
  values({eqn(var("r"), 1, e)});
  checkDefns();
  // The analysis changes the tree in place: the list of declarations in e has become a list of
  // groups, which is why e can be inspected afterwards.
  Cell groups = fst(snd(e));
  EXPECT_EQ(groupTexts(groups), "[y] [x]");
  // The x in the body is replaced by the variable cell of the local binding.
  EXPECT_EQ(snd(snd(e)), fst(bindingIn(groups, "x")));
}

// g z = z; r = [x | x <- [1, 2], y <- g x]; s = [x | x <- x]; x = ()
TEST_F(Values, GeneratorsScopeOverLaterQualifiers) {
  // The cells for x all have the same text, so the checks tell them apart by identity: a use must
  // end up as the cell of the generator or binding it refers to.
  Cell x1 = var("x");
  Cell use = var("x");
  Cell r = comprehension(var("x"), {generator(x1, literal({mkInt(1), mkInt(2)})), generator(var("y"), apply(var("g"), {use}))});
  Cell x2 = var("x");
  Cell s = comprehension(var("x"), {generator(x2, var("x"))});
  values({eqn(apply(var("g"), {var("z")}), 1, var("z")), eqn(var("r"), 2, r), eqn(var("s"), 3, s),
          eqn(var("x"), 4, UNIT)});
  checkDefns();
  // Past the tag and the head expression lies the list of qualifiers; its second element without
  // the GENERATOR tag is the pair (y, g x).
  Cell gen2 = snd(fst(snd(snd(snd(r)))));
  EXPECT_EQ(snd(snd(gen2)), x1) << "the first generator's x is seen by the second";
  // The head expression is written before the generators but sees the variables they bind.
  EXPECT_EQ(fst(snd(r)), x1);
  Cell gen = snd(fst(snd(snd(s))));
  EXPECT_EQ(snd(gen), fst(bindingIn(scriptLists.valDefns, "x"))) << "x <- x takes x from outside";
  EXPECT_EQ(fst(snd(s)), x2);
}

// x = (); f x = x; m = map
TEST_F(Values, ArgumentsShadowTopLevelAndGlobalsAreNames) {
  Cell map = newName(findText("map"));
  // Giving map a definition makes it a global that the script can use without binding it.
  name(map).defn = pair(UNIT, UNIT);
  Cell arg = var("x");
  values({eqn(var("x"), 1, UNIT), eqn(f({arg}), 2, var("x")), eqn(var("m"), 3, var("map"))});
  checkDefns();
  // The x in the body of f is the argument's cell, not that of the top level x.
  EXPECT_EQ(snd(snd(fst(snd(snd(bindingIn(scriptLists.valDefns, "f")))))), arg);
  // A global is replaced by its name cell, unlike a variable bound by the script, whose uses
  // become its variable cell.
  EXPECT_EQ(snd(snd(fst(snd(snd(bindingIn(scriptLists.valDefns, "m")))))), map);
  // None of the bindings depends on another, and they keep the order of the script.
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[x] [f] [m]");
}

// A fixity for a constructor operator of the script's own data type needs no binding.
TEST_F(Values, FixityOfOwnConstructorIsDefined) {
  // The mark has to come first, so that the constructor made by checkDefns counts as belonging to
  // this script.
  startScriptMark();
  recordTycon(1, con("P"), list({infix(opCon(":+:"), UNIT, UNIT)}), DATA_DEFN);
  scriptLists.opDefns = list({opCon(":+:")});
  checkDefns();
  EXPECT_EQ(name(findName(findText(":+:"))).arity, 2);
}

TEST_F(Values, ExpressionAtThePrompt) {
  // The first expression fails on its unknown head. The second one is then checked in the same
  // test, after map has been made a name.
  scriptLists.inputExpr = apply(var("zz"), {mkInt(1)});
  EXPECT_EQ(failureOf(checkExpr), error("Undefined variable \"zz\""));
  Cell map = newName(findText("map"));
  Cell e = lambda(list({var("y")}), 0, apply(var("map"), {var("y")}));
  scriptLists.inputExpr = e;
  checkExpr();
  // Past the LAMBDA tag are the patterns and then (line, body), so three steps reach the
  // application of map to y.
  Cell body = snd(snd(snd(e)));
  EXPECT_EQ(fst(body), map);
  // The y in the body must be the very cell of the lambda's first pattern.
  EXPECT_EQ(snd(body), fst(fst(snd(e))));
}

// An error during the analysis closes the progress line first.
TEST_F(Values, ErrorDuringAnalysisEndsTheProgressLine) {
  progressBreak();
  values({eqn(var("g"), 1, var("y"))});
  // The whole output is compared, because failureOf would cut off the progress line that this test
  // is about.
  EXPECT_EQ(outputOf(checkDefns), "Dependency analysis\nERROR: Undefined variable \"y\"\n");
}

// A failed analysis leaves nothing behind for the next one.
TEST_F(Values, FailureThenSuccess) {
  // The unknown function is applied to a lambda, so the failing expression also contains a pattern
  // variable of its own.
  values({eqn(var("g"), 1, apply(var("undefinedThing"), {lambda(list({var("q")}), 1, var("q"))}))});
  // The text is not needed, but the call still checks that the analysis aborted.
  failureOf(checkDefns);
  // The reset comes between the failure and the next analysis, which must then find its working
  // lists usable.
  controlBroadcast(Control::RESET);
  values({eqn(var("h"), 1, lambda(list({var("q")}), 1, var("q")))});
  checkDefns();
  EXPECT_EQ(groupTexts(scriptLists.valDefns), "[h]");
  // Both working lists must be empty again once an analysis has finished.
  EXPECT_EQ(staticState.work.bounds, NIL);
  EXPECT_EQ(staticState.work.patVars, NIL);
}

}  // namespace
