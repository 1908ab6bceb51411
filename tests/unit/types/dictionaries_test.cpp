// Dictionaries, the per-class index, the instance order and the evidence search,
// on hand-made classes: Eq with two members, Ord a subclass of Eq with one.
#include "code/primitives.h"
#include "types/infer_fixture.h"

namespace {

// The instances give one member slot of each sort: Eq Int implements (==) and leaves (/=) to the
// class default, while Eq [a] and Ord Int list no members at all.
class DictionariesTest : public InferTest {
 protected:
  Cell eq, ord, eqImpl, neDefault;

  void SetUp() override {
    InferTest::SetUp();
    eq = defineClass("Eq", "", {{"==", "a -> a -> Bool", "* -> *"}, {"/=", "a -> a -> Bool", "* -> *"}});
    ord = defineClass("Ord", "Eq a", {{"<", "a -> a -> Bool", "* -> *"}});
    // Only the identity of these two names matters: the tests compare cells and never run what the
    // names stand for.
    eqImpl = newName(inventText());
    neDefault = newName(inventText());
    // The defaults run parallel to the members, so NIL says that (==) has none and neDefault
    // belongs to (/=).
    cclass(eq).defaults = list({NIL, neDefault});
    defineInstance("Eq Int", "", {}, list({eqImpl}));
    defineInstance("Eq [a]", "Eq a", {"*"});
    defineInstance("Ord Int", "", {});
  }

  Cell dictFor(const char* pred) { return makeDict(r.type(pred), 0); }
  // The second half of a DICT_REF cell is the place of the dictionary's first entry in the table
  // that dict() reads.
  static int numberOf(Cell d) { return snd(d).raw; }

  // Available entries for a context over the fresh variable a (entry v).
  Cell available(const char* context, int& v) {
    // The context's variable a has offset 0, so read against the base v it means entry v itself.
    v = allocTypeVars(1);
    return keep(contextEntries(r.context(context), v));
  }
};

TEST_F(DictionariesTest, ADictionaryHoldsItselfMembersSuperclassesAndContext) {
  Cell eqInt = dictFor("Eq Int");
  int n = numberOf(eqInt);
  EXPECT_TRUE(isTagged(eqInt, DICT_REF));
  EXPECT_EQ(dict(n), eqInt);
  EXPECT_EQ(fst(dict(n + 1)), eqImpl) << "the instance's implementation";
  EXPECT_EQ(snd(dict(n + 1)), eqInt) << "applied to the dictionary itself";
  EXPECT_EQ(fst(dict(n + 2)), neDefault) << "the class default";
  // The table ends right after this dictionary: one entry for itself and two members, as Eq has no
  // superclass and the instance no context.
  EXPECT_EQ(symbols.dictCount, n + 3);

  Cell ordInt = dictFor("Ord Int");
  int o = numberOf(ordInt);
  // The count also shows that no second Eq Int was built behind this dictionary.
  EXPECT_EQ(symbols.dictCount, o + 3) << "self, one member, one superclass";
  EXPECT_EQ(fst(dict(o + 1)), internals.undefinedMember) << "no implementation and no default";
  // An undefined slot is paired with the member's own name, not with the dictionary as an
  // implemented slot is.
  EXPECT_EQ(snd(dict(o + 1)), fst(cclass(ord).members));
  EXPECT_EQ(dict(o + 2), eqInt) << "the superclass dictionary is shared";

  Cell eqList = dictFor("Eq [Int]");
  int l = numberOf(eqList);
  EXPECT_EQ(symbols.dictCount, l + 4) << "self, two members, one context dictionary";
  EXPECT_EQ(fst(dict(l + 1)), internals.undefinedMember);
  EXPECT_EQ(fst(dict(l + 2)), neDefault);
  // The instance context Eq a is read with a = Int, so the last slot holds the Eq Int dictionary
  // built at the start.
  EXPECT_EQ(dict(l + 3), eqInt);
}

TEST_F(DictionariesTest, EachClosedPredicateIsBuiltOnceAndFoundThroughTheIndex) {
  Cell nested = dictFor("Eq [[Int]]");
  int built = symbols.dictCount;
  // Each list dictionary takes itself, two members and one context slot, 4 entries; Eq Int has no
  // context and takes 3.
  EXPECT_EQ(built, 4 + 4 + 3) << "Eq [[Int]], Eq [Int] and Eq Int";
  // The node count is taken as well, so that a repeated lookup which adds to the index fails the
  // test even when it builds no dictionary.
  int nodes = symbols.indexCount;
  EXPECT_EQ(dictFor("Eq [[Int]]"), nested);
  // Slot 3 of Eq [Int] is its context dictionary, which must be the very cell that a direct
  // request for Eq Int returns.
  EXPECT_EQ(dict(numberOf(dictFor("Eq [Int]")) + 3), dictFor("Eq Int"));
  EXPECT_EQ(symbols.dictCount, built);
  EXPECT_EQ(symbols.indexCount, nodes);

  // A synonym in the predicate is expanded on the way into the index.
  defineInstance("Eq Char", "", {});
  EXPECT_EQ(dictFor("Eq String"), dictFor("Eq [Char]"));
}

TEST_F(DictionariesTest, AMissingInstanceIsReportedWithTheRequestThatNeededIt) {
  // The first request has no instance of its own. The second matches Eq [a] with a = Char and
  // fails one level down, on the context Eq Char, which adds the subdictionary line.
  struct Case {
    const char* pred;
    const char* report;
  } cases[] = {
      {"Eq Char",
       "ERROR: Cannot derive instance in expression\n*** Expression        : x\n"
       "*** Required instance : Eq Char\n\n"},
      {"Eq [Char]",
       "ERROR: Cannot derive instance in expression\n*** Expression        : x\n"
       "*** Required instance : Eq [Char]\n*** No subdictionary  : Eq Char\n\n"},
  };
  for (const Case& c : cases) {
    // RESET empties pendingPreds, so each case splits only its own predicate and not one left by
    // the abandoned case before it.
    typeControl(Control::RESET);
    addPred(r.type(c.pred), 0);
    EXPECT_EQ(failure([&] { splitPreds(3, "expression", var("x"), NIL); }), c.report) << c.pred;
  }
}

TEST_F(DictionariesTest, ClosedPendingPredicatesGetTheirDictionaries) {
  // Two entries are needed because the outcome depends on marking: v stays unmarked and v + 1 is
  // fixed below, though both predicates are written with the variable a.
  int v = allocTypeVars(2);
  Cell closed = keep(addPred(r.type("Eq [Int]"), 0));
  Cell open = keep(addPred(r.type("Eq a"), v));
  Cell fixed = keep(addPred(r.type("Ord a"), v + 1));
  unmarkAll();
  markTypeVar(v + 1);
  // One call sorts three predicates: the closed one is solved, the one over the unmarked v stays
  // pending, and the one over the fixed v + 1 comes back as the result.
  Cell deferred = keep(splitPreds(0, "expression", var("x"), NIL));
  // The placeholder that addPred returned is overwritten in place, so a tree that already holds
  // this cell sees the dictionary without being walked again.
  EXPECT_TRUE(isTagged(closed, DICT_REF));
  // The comparison is by dictionary number, so the two references need not be the same cell.
  EXPECT_EQ(snd(closed), snd(dictFor("Eq [Int]")));
  ASSERT_EQ(length(checker.work.pendingPreds), 1);
  EXPECT_EQ(entryEvidence(fst(checker.work.pendingPreds)), open);
  ASSERT_EQ(length(deferred), 1);
  EXPECT_EQ(entryEvidence(fst(deferred)), fixed);
}

TEST_F(DictionariesTest, EvidenceIsSelectedFromSuperclassAndContextDictionaries) {
  int v;
  Cell ords = available("Ord a", v);
  Cell ev = keep(evidenceFrom(ords, r.type("Eq a"), v));
  ASSERT_EQ(cellKind(ev), APPLICATION);
  // Slot 0 is the dictionary itself and slot 1 the member (<), which puts the Eq superclass in
  // slot 2.
  EXPECT_EQ(fst(ev), mkSelector(2)) << "Ord has one member, then its superclass";
  EXPECT_EQ(snd(ev), entryEvidence(fst(ords)));

  int w;
  Cell lists = available("Eq [a]", w);
  ev = keep(evidenceFrom(lists, r.type("Eq a"), w));
  ASSERT_EQ(cellKind(ev), APPLICATION);
  // Slots 1 and 2 are (==) and (/=), so the context Eq a of the instance Eq [a] is in slot 3.
  EXPECT_EQ(fst(ev), mkSelector(3)) << "Eq has two members, then the instance context";
  EXPECT_EQ(snd(ev), entryEvidence(fst(lists)));

  EXPECT_EQ(evidenceFrom(ords, r.type("Eq a"), allocTypeVars(1)), NIL) << "another variable";
  // An exact match returns the entry's evidence as it is, with no selector around it.
  EXPECT_EQ(evidenceFrom(ords, r.type("Ord a"), v), entryEvidence(fst(ords)));
}

TEST_F(DictionariesTest, WithoutAnyEvidenceTheShortestSelectionWins) {
  int v = allocTypeVars(1);
  // The order of the context matters: Eq [a] comes first and gives Eq a through one selection,
  // while the second entry is Eq a itself and needs none.
  Cell entries = keep(contextEntries(r.context("Eq [a], Eq a"), v));
  Cell direct = entryEvidence(fst(snd(entries)));
  Cell first = evidenceFrom(entries, r.type("Eq a"), v);
  EXPECT_EQ(cellKind(first), APPLICATION) << "the first entry that gives it";
  // With the toggle off the search no longer settles for the first entry that works. TearDown puts
  // the toggles back.
  toggles.anyEvidence = 0;
  EXPECT_EQ(evidenceFrom(entries, r.type("Eq a"), v), direct);
}

TEST_F(DictionariesTest, SimplifyingDropsWhatFollowsFromTheRest) {
  int v = allocTypeVars(1);
  Cell eqEv = keep(addPred(r.type("Eq a"), v));
  Cell ordEv = keep(addPred(r.type("Ord a"), v));
  // Ord a has Eq a as its superclass, so only the Ord predicate has to remain.
  Cell simplified = keep(simplifyPreds(checker.work.pendingPreds));
  ASSERT_EQ(length(simplified), 1);
  EXPECT_EQ(entryEvidence(fst(simplified)), ordEv);
  // The dropped predicate's cell is overwritten in place with the selection of slot 2, so uses of
  // the old placeholder stay valid.
  EXPECT_EQ(fst(eqEv), mkSelector(2));
  EXPECT_EQ(snd(eqEv), ordEv) << "the placeholder now selects from the Ord dictionary";
}

TEST_F(DictionariesTest, TheSearchStopsAtItsDepthLimit) {
  defineClass("Loop", "", {});
  // A dictionary for Loop a contains one for Loop [a], that one contains Loop [[a]], and so on.
  // Since a is a fresh variable none of them is Loop Int, and only the depth limit ends the
  // search.
  defineInstance("Loop a", "Loop [a]", {"*"});
  int v;
  Cell loops = available("Loop a", v);
  EXPECT_EQ(evidenceFrom(loops, r.type("Loop Int"), 0), NIL);
  // The same search returned NIL above; with failSilently off it reports the loop and abandons the
  // command.
  toggles.failSilently = 0;
  EXPECT_EQ(failure([&] { evidenceFrom(loops, r.type("Loop Int"), 0); }),
            "ERROR: Possible loop for instance Loop Int\n\n");
}

TEST_F(DictionariesTest, InstancesAreKeptMoreSpecificFirstAndOverlapsRejected) {
  Cell specific = defineInstance("Eq [Bool]", "", {});
  Cell order = cclass(eq).instances;
  ASSERT_EQ(length(order), 3);
  // The first place is left to Eq Int. Eq [Bool] was added after Eq [a] but goes ahead of it,
  // because its head is a special case of [a].
  EXPECT_EQ(fst(snd(order)), specific) << "before Eq [a]";
  EXPECT_EQ(showPred(inst(fst(snd(snd(order)))).head), "Eq [a]");

  Cell pairs = newTycon(findText("T"));
  tycon(pairs).kind = starKind(2);
  tycon(pairs).arity = 2;
  tycon(pairs).what = DATA_DEFN;
  // The reader resolves T through this table, so the entry must be there before the heads below
  // are read.
  r.constants["T"] = pairs;
  defineClass("C", "", {});
  defineInstance("C (T a Int)", "", {"*"});
  // Eq [a] repeats an instance that exists. C (T Int a) and C (T a Int) are each more general than
  // the other in one argument and meet at C (T Int Int), so neither can be placed first.
  struct Case {
    const char* head;
    const char* report;
  } cases[] = {
      {"Eq [a]",
       "ERROR: Overlapping instances for class \"Eq\"\n*** This instance   : Eq [a]\n"
       "*** Overlaps with   : Eq [a]\n*** Common instance : Eq [a]\n\n"},
      {"C (T Int a)",
       "ERROR: Overlapping instances for class \"C\"\n*** This instance   : C (T Int a)\n"
       "*** Overlaps with   : C (T a Int)\n*** Common instance : C (T Int Int)\n\n"},
  };
  for (const Case& c : cases) {
    // The class is taken from the head, as the cases belong to different classes.
    int before = length(cclass(headOf(r.type(c.head))).instances);
    EXPECT_EQ(failure([&] { defineInstance(c.head, "", {"*"}); }), c.report) << c.head;
    EXPECT_EQ(length(cclass(headOf(r.type(c.head))).instances), before) << "list left as it was";
  }
}

TEST_F(DictionariesTest, TheListMonadDictionaryIsFoundAtTheRootOfTheIndex) {
  defineMonads();
  global("result", "a");
  global("bind", "a");
  global("zero", "a");
  preludeLookups();
  defineInstance("Monad []", "", {});
  // Declaring the instance is not enough: listMonadDict only looks for a dictionary and does not
  // build one.
  EXPECT_EQ(listMonadDict(), -1) << "not built yet";
  Cell d = dictFor("Monad []");
  EXPECT_EQ(listMonadDict(), numberOf(d));
}

}  // namespace
