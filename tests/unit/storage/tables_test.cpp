/*
 * Exercises the tables for texts, fixities, names, tycons, classes, instances, code and script
 * marks through their entry and lookup calls. Each test begins with a fresh installation, so it
 * may fill a table and leave it full. Running out of room shows as CommandAbort.
 */
#include <cstring>
#include <string>

#include "support/fixture.h"

using TablesTest = Installed;

TEST_F(TablesTest, TextsAreInternedOnce) {
  Text a = findText("map");
  EXPECT_EQ(findText("map"), a);
  EXPECT_NE(findText("pam"), a);
  EXPECT_STREQ(textToStr(a), "map");
  // Numbers from 7000 up print as v and their distance from 7000, negative ones as d and their
  // magnitude; inventText therefore counts up and inventDictText counts down.
  EXPECT_STREQ(textToStr(Text(7000)), "v0");
  EXPECT_STREQ(textToStr(Text(-1)), "d1");
  Text v = inventText();
  EXPECT_GE(v.raw, 7000);
  EXPECT_EQ(inventText(), Text(v.raw + 1));
  Text d = inventDictText();
  EXPECT_LE(d.raw, -1);
  EXPECT_EQ(inventDictText(), Text(d.raw - 1));
}

TEST_F(TablesTest, ManyTextsInOneBucketAreAllFound) {
  std::string names[300];
  Text ts[300];
  for (int i = 0; i < 300; i++) {
    names[i] = "x" + std::to_string(i);
    ts[i] = findText(names[i].c_str());
  }
  // Looked up only after all 300 are in, so a text must still be found once later ones have joined
  // it.
  for (int i = 0; i < 300; i++) EXPECT_EQ(findText(names[i].c_str()), ts[i]);
}

TEST_F(TablesTest, TextStoreExhaustion) {
  char buf[64];
  EXPECT_THROW(
      {
        for (int i = 0;; i++) {
          std::snprintf(buf, sizeof buf, "name%05d", i);
          findText(buf);
        }
      },
      CommandAbort);
}

TEST_F(TablesTest, Fixities) {
  Text plus = findText("+");
  EXPECT_EQ(syntaxOf(findText("++")), 0xC09);
  EXPECT_EQ(syntaxOf(findText("map")), 0);
  EXPECT_EQ(syntaxOf(findText("[]")), 0);
  addSyntax(1, plus, LEFT_ASS | 6);
  // The precedence sits in the low bits: LEFT_ASS | 6 reads back as 0x406. A second entry for the
  // same text is refused even with the same value.
  EXPECT_EQ(syntaxOf(plus), 0x406);
  EXPECT_THROW(addSyntax(2, plus, LEFT_ASS | 6), CommandAbort);
  char buf[16];
  EXPECT_THROW(
      {
        for (int i = 0; i < 101; i++) {
          std::snprintf(buf, sizeof buf, "+%d", i);
          addSyntax(3, findText(buf), 9);
        }
      },
      CommandAbort);
}

TEST_F(TablesTest, TableLimits) {
  char buf[16];
  EXPECT_THROW(
      for (int i = 0; i <= NUM_TYCONS; i++) {
        std::snprintf(buf, sizeof buf, "T%d", i);
        newTycon(findText(buf));
      },
      CommandAbort);
  // One text serves for every entry, so these loops fill their own table and not the text store.
  EXPECT_THROW(for (int i = 0; i <= NUM_NAMES; i++) newName(findText("n")), CommandAbort);
  EXPECT_THROW(for (int i = 0; i <= NUM_CLASSES; i++) newClass(findText("C")), CommandAbort);
  EXPECT_THROW(for (int i = 0; i <= NUM_INSTANCES; i++) newInst(), CommandAbort);
}

TEST_F(TablesTest, CodeStoreEndsBeforeWord28000) {
  int start = codeCounter();
  // The first block takes the counter to 27999; one more word would bring it to 28000 and is
  // refused.
  EXPECT_EQ(allocCode(27999 - start), start);
  EXPECT_THROW(allocCode(1), CommandAbort);
}

TEST_F(TablesTest, NamesAndTyconsAreFoundThroughTheirBuckets) {
  Cell n = newName(findText("foo"));
  Cell t = newTycon(findText("Foo"));
  EXPECT_EQ(findName(findText("foo")), n);
  EXPECT_EQ(findTycon(findText("Foo")), t);
  EXPECT_EQ(findName(findText("Foo")), Cell(NIL));
  Cell c = newClass(findText("Eq"));
  EXPECT_EQ(findClass(findText("Eq")), c);
  EXPECT_EQ(cclass(c).dictIndex, -1);
}

TEST_F(TablesTest, ScriptMarksDropLaterEntries) {
  Cell kept = newName(findText("kept"));
  startScriptMark();
  Cell dropped = newName(findText("dropped"));
  Cell tc = newTycon(findText("Dropped"));
  EXPECT_TRUE(isInCurrentScript(dropped));
  EXPECT_FALSE(isInCurrentScript(kept));
  EXPECT_EQ(moduleThisName(kept), 0);
  // Going back to mark 0 removes that mark as well as what was entered after it, hence the count
  // of 0 below.
  restoreScriptMark(0);
  (void)tc;
  EXPECT_EQ(findName(findText("kept")), kept);
  EXPECT_EQ(findName(findText("dropped")), Cell(NIL));
  EXPECT_EQ(findTycon(findText("Dropped")), Cell(NIL));
  EXPECT_EQ(scriptMarkCount(), 0);
}

TEST_F(TablesTest, SavedExpressionSurvivesADroppedScript) {
  startScriptMark();
  Cell e = ap(ap(IDENT_VAR, textCell(findText("later"))), mkInt(3));
  saveExpr(e);
  restoreScriptMark(0);
  Cell back = restoreExpr();
  ASSERT_TRUE(isPair(back));
  // Compared by spelling, because the text was entered after the mark and may come back under
  // another number.
  EXPECT_STREQ(textToStr(textOf(fst(back))), "later");
  EXPECT_EQ(intOf(snd(back)), 3);
}
