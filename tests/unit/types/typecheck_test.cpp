// The "Type checking" phase of a load: top-level groups, the names' final
// types, unresolved overloading, and the member implementations of instances
// and classes.
#include "types/infer_fixture.h"

namespace {

// The tests build syntax trees by hand, hand them to the phase through scriptLists, and then read
// the types and rewritten definitions back from the name table.
class TypeCheckTest : public InferTest {
 protected:
  Cell one, t, x, y, c, m;

  void SetUp() override {
    InferTest::SetUp();
    one = mkInt(1);
    t = constructors.nameTrue;
    x = keep(var("x"));
    y = keep(var("y"));
    // The last string gives the kinds of the type variables as arrow arguments, here two of kind *
    // for a and b. The class variable is a, so at Int the member has type Int -> b -> b for any b.
    c = defineClass("C", "", {{"m", "a -> b -> b", "* -> * -> *"}});
    m = fst(cclass(c).members);
  }

  // A top-level variable as static analysis enters it.
  Cell topLevel(Cell v) {
    // The type stays unset here; the phase fills it in when the binding is accepted.
    Cell n = newName(textOf(v));
    name(n).defn = RESERVED_DEFN;
    name(n).line = 1;
    return n;
  }

  // An implementation of a member: an invented name holding the alternatives.
  static Cell implementation(std::initializer_list<Cell> alts) {
    // The invented text keeps the implementation apart from the member m itself, which reports
    // still name. The phase rewrites the alternatives stored here.
    Cell n = newName(inventText());
    name(n).defn = list(alts);
    return n;
  }

  // Sets every list the phase reads or fills, so a second load in one test sees nothing of the
  // first. The result is empty on success; a report starts with the progress line "Type checking".
  std::string load(Cell groups, Cell instances = NIL, Cell classes = NIL) {
    scriptLists.valDefns = groups;
    scriptLists.instDefns = instances;
    scriptLists.classDefns = classes;
    scriptLists.memberImplementations = NIL;
    std::string report = failure([] { typeChecking(); });
    // Drops the type variables of this run, also after an error, so the next load starts with an
    // empty table.
    typeControl(Control::RESET);
    return report;
  }
};

// id forms a group of its own ahead of k, so it is generalised before k applies it to True, and
// that use leaves its type at a -> a.
TEST_F(TypeCheckTest, TopLevelGroupsGiveTheirNamesTheirTypes) {
  Cell id = var("id"), k = var("k");
  Cell nId = topLevel(id), nK = topLevel(k);
  EXPECT_EQ(load(list({list({fun(id, {alt({x}, x)})}), list({fun(k, {alt({}, app(id, {t}))})})})), "");
  EXPECT_EQ(show(name(nId).type), "a -> a");
  EXPECT_EQ(show(name(nK).type), "Bool");
}

TEST_F(TypeCheckTest, OverloadingLeftAtTheTopLevelIsReported) {
  defineNum();
  preludeLookups();
  toggles.fromIntegerLits = 1;
  Cell plus = findName(findText("+"));
  Cell v = var("v");
  Cell n = topLevel(v);
  EXPECT_EQ(load(list({list({fun(v, {alt({}, app(plus, {one, mkInt(2)}))})})})),
            "Type checking\nERROR: Unresolved top-level overloading\n*** Binding             : v\n"
            "*** Inferred type       : a\n*** Outstanding context : Num a\n\n");
  // A rejected binding leaves its name without a type.
  EXPECT_EQ(name(n).type, NIL);

  // With the toggle off the literals are Int, which settles the type of + and leaves no predicate
  // open.
  toggles.fromIntegerLits = 0;
  Cell w = var("w");
  Cell nw = topLevel(w);
  EXPECT_EQ(load(list({list({fun(w, {alt({}, app(plus, {one, mkInt(2)}))})})})), "");
  EXPECT_EQ(show(name(nw).type), "Int");
}

TEST_F(TypeCheckTest, MemberImplementationsAreCheckedAgainstTheClassSignature) {
  Cell good = implementation({alt({x, y}, y)});
  Cell i = defineInstance("C Int", "", {}, list({good}));
  EXPECT_EQ(load(NIL, list({i})), "");
  ASSERT_EQ(length(scriptLists.memberImplementations), 1);
  EXPECT_EQ(fst(scriptLists.memberImplementations), good);
  // The definition is a list of alternatives and each alternative starts with its patterns, so
  // this is the pattern list of the first one. It was written with x and y and now has three
  // entries.
  Cell pats = fst(fst(name(good).defn));
  ASSERT_EQ(length(pats), 3);
  EXPECT_EQ(fst(pats), checker.tables.memberDictParam) << "the dictionary being defined comes first";

  // The literal forces b to be Int, while the signature promises a result for any b.
  Cell fixed = implementation({alt({x, y}, one)});
  inst(i).members = list({fixed});
  EXPECT_EQ(load(NIL, list({i})),
            "Type checking\nERROR: Declared type too general\n*** Expression    : m\n"
            "*** Declared type : C Int => Int -> a -> a\n*** Inferred type : C Int => Int -> Int -> Int\n\n");
}

TEST_F(TypeCheckTest, AMemberMayNeedNothingButItsOwnDictionary) {
  defineClass("Eq", "", {{"==", "a -> a -> Bool", "* -> *"}});
  Cell eqEq = findName(findText("=="));
  Cell z = var("z");
  // Builds "if z == z then y else y", which demands Eq for the type of z yet still returns y. The
  // member's type therefore fits, and the Eq predicate is all that can fail.
  auto headEq = [&] { return ifThen(app(eqEq, {z, z}), y, y); };
  Cell uses = implementation({alt({app(constructors.nameCons, {z, WILDCARD}), y}, headEq())});
  Cell onLists = defineInstance("C [a]", "", {"*"}, list({uses}));
  EXPECT_EQ(load(NIL, list({onLists})),
            "Type checking\nERROR: Cannot derive instance in instance member binding\n"
            "*** Expression        : m\n"
            "*** Context           : C [a]\n*** Required instance : Eq a\n\n");

  // With Eq a in the instance context, the dictionary of C [a] carries it.
  Cell withEq = defineInstance("C (a, b)", "Eq a", {"*", "*"},
                               list({implementation({alt({tuple({z, WILDCARD}), y}, headEq())})}));
  EXPECT_EQ(load(NIL, list({withEq})), "");
}

TEST_F(TypeCheckTest, DefaultsAreTypedAsMembersOfTheClass) {
  Cell def = implementation({alt({x, y}, y)});
  cclass(c).defaults = list({def});
  EXPECT_EQ(load(NIL, NIL, list({c})), "");
  EXPECT_EQ(fst(scriptLists.memberImplementations), def);
  EXPECT_EQ(fst(fst(fst(name(def).defn))), checker.tables.memberDictParam);

  // Returning x identifies b with a, which is less general than the declared a -> b -> b.
  cclass(c).defaults = list({implementation({alt({x, y}, x)})});
  EXPECT_EQ(load(NIL, NIL, list({c})),
            "Type checking\nERROR: Declared type too general\n*** Expression    : m\n"
            "*** Declared type : C a => a -> b -> b\n*** Inferred type : C a => a -> a -> a\n\n");
}

}  // namespace
