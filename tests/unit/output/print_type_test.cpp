/*
 * Reads types, kinds and contexts from text with TypeReader, prints them back and compares the
 * result with exact strings. The fixture first enters the type constructors and classes that the
 * texts mention into the reader's constants. Cells that the notation does not cover, such as high
 * offsets and malformed types, are built by hand. Besides whole types, the printers for contexts,
 * predicates and kind lists are called on their own.
 */
#include <string>

#include "output/output.h"
#include "support/fixture.h"
#include "types/type_reader.h"

namespace {

class PrintTypeTest : public Installed {
 protected:
  TypeReader r;

  void SetUp() override {
    Installed::SetUp();
    for (const char* s : {"Int", "Bool", "Maybe", "Either"}) r.constants[s] = newTycon(findText(s));
    for (const char* s : {"Eq", "Ord", "Monad"}) r.constants[s] = newClass(findText(s));
  }

  static std::string type(Cell t) {
    return printed([&](std::FILE* f) { printType(f, t); });
  }
  static std::string kind(Cell k) {
    return printed([&](std::FILE* f) { printKind(f, k); });
  }
};

// Most rows come back unchanged, which shows that brackets are kept only where needed: an arrow is
// bracketed on the left of another arrow but not on the right. Two rows are normalised: spaces
// after tuple commas go, and [] a becomes [a].
TEST_F(PrintTypeTest, Types) {
  struct Case {
    const char* type;
    const char* text;
  } cases[] = {
      {"a -> b -> c", "a -> b -> c"},
      {"(a -> b) -> c", "(a -> b) -> c"},
      {"[Int -> Int]", "[Int -> Int]"},
      {"Maybe (a -> b)", "Maybe (a -> b)"},
      {"Either (Maybe a) [b]", "Either (Maybe a) [b]"},
      {"(Int, [a], b -> b)", "(Int,[a],b -> b)"},
      {"m a -> m (Maybe a)", "m a -> m (Maybe a)"},
      {"(->) Int", "(->) Int"},
      {"(->)", "(->)"},
      {"[]", "[]"},
      {"(,,)", "(,,)"},
      {"(,) a", "(,) a"},
      {"[] a", "[a]"},
      {"()", "()"},
      {"_7 -> a", "_7 -> a"},
  };
  for (const Case& c : cases) EXPECT_EQ(type(r.type(c.type)), c.text) << c.type;
  // The letter is the offset modulo 26 and the suffix the quotient, left out when zero: 27 is 26 +
  // 1, hence b1, and 52 is 2 * 26, hence a2.
  EXPECT_EQ(type(mkOffset(27)), "b1");
  EXPECT_EQ(type(mkOffset(25)), "z");
  EXPECT_EQ(type(mkOffset(52)), "a2");
  // An expression node is not a type, and the printer answers with a marker text instead of
  // failing.
  EXPECT_EQ(type(ap(IDENT_VAR, NIL)), "(bad type)");
}

TEST_F(PrintTypeTest, SchemesAndContexts) {
  auto qualified = [&](const char* ctx, const char* t) {
    return pair(CONTEXT_TYPE, pair(r.context(ctx), r.type(t)));
  };
  // An empty context is still printed, as (). A single predicate stands without brackets, and
  // several are bracketed with a space after the comma, unlike tuple types.
  EXPECT_EQ(type(qualified("", "a")), "() => a");
  EXPECT_EQ(type(qualified("Eq a", "a -> Bool")), "Eq a => a -> Bool");
  EXPECT_EQ(type(qualified("Eq a, Monad m", "m a")), "(Eq a, Monad m) => m a");
  // The scheme pairs a kind with the qualified type; only the qualified type is printed.
  Cell scheme = pair(TYPE_SCHEME, pair(r.kind("* -> *"), qualified("Ord (Maybe a)", "a")));
  EXPECT_EQ(type(scheme), "Ord (Maybe a) => a");

  auto context = [](Cell ps) { return printed([&](std::FILE* f) { printContext(f, ps); }); };
  EXPECT_EQ(context(NIL), "()");
  EXPECT_EQ(context(r.context("Eq [a]")), "Eq [a]");
  auto pred = [](Cell p) { return printed([&](std::FILE* f) { printPred(f, p); }); };
  EXPECT_EQ(pred(r.type("Eq (Maybe a)")), "Eq (Maybe a)");
  // The class may also be a plain constructor identifier, printed by its text; offset 0 prints as
  // a.
  EXPECT_EQ(pred(ap(ap(IDENT_CON, textCell(findText("Foo"))), mkOffset(0))), "Foo a");
  EXPECT_EQ(pred(UNIT), "<unknownPredicate>");
}

TEST_F(PrintTypeTest, Kinds) {
  struct Case {
    const char* kind;
    const char* text;
  } cases[] = {
      {"*", "*"},
      {"* -> *", "* -> *"},
      {"(* -> *) -> * -> *", "(* -> *) -> * -> *"},
      {"* -> (* -> *) -> *", "* -> (* -> *) -> *"},
      {"a -> _3", "a -> _3"},
  };
  for (const Case& c : cases) EXPECT_EQ(kind(r.kind(c.kind)), c.text) << c.kind;
  // Offsets in kinds are lettered as in types.
  EXPECT_EQ(kind(mkOffset(27)), "b1");
  EXPECT_EQ(kind(UNIT), "(bad kind)");

  auto kinds = [](Cell ks) { return printed([&](std::FILE* f) { printKinds(f, ks); }); };
  EXPECT_EQ(kinds(NIL), "()");
  // The kind list is chained by hand from pairs ending in NIL.
  EXPECT_EQ(kinds(pair(STAR, pair(r.kind("* -> *"), NIL))), "(*, * -> *)");
}

}  // namespace
