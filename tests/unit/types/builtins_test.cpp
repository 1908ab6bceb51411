// The built-in types and constructors: their numbering is seen by programs
// (constructor numbers order values, Request numbers drive the dialogue).
#include "types/infer_fixture.h"

namespace {

using BuiltinsTest = InferTest;

TEST_F(BuiltinsTest, ConstructorsHaveTheirNumbersAritiesTypesAndOrder) {
  struct Case {
    // The cell recorded by the built-in tables, compared below with what a lookup of the text
    // finds.
    Cell name;
    const char* text;
    // Numbers start again at 0 for each type: False and True are 0 and 1, and Success is 0 again
    // after GetEnv with 8.
    int arity, number;
    const char* type;
  } cases[] = {
      {constructors.nameNil, "[]", 0, 0, "[a]"},
      {constructors.nameCons, ":", 2, 1, "a -> [a] -> [a]"},
      {constructors.nameFalse, "False", 0, 0, "Bool"},
      {constructors.nameTrue, "True", 0, 1, "Bool"},
      {builtins.nameReadFile, "ReadFile", 1, 0, "String -> Request"},
      {builtins.nameWriteFile, "WriteFile", 2, 1, "String -> String -> Request"},
      {builtins.nameAppendFile, "AppendFile", 2, 2, "String -> String -> Request"},
      {builtins.nameReadChan, "ReadChan", 1, 3, "String -> Request"},
      {builtins.nameAppendChan, "AppendChan", 2, 4, "String -> String -> Request"},
      {builtins.nameEcho, "Echo", 1, 5, "Bool -> Request"},
      {builtins.nameGetArgs, "GetArgs", 0, 6, "Request"},
      {builtins.nameGetProgName, "GetProgName", 0, 7, "Request"},
      {builtins.nameGetEnv, "GetEnv", 1, 8, "String -> Request"},
      {builtins.nameSuccess, "Success", 0, 0, "Response"},
      {builtins.nameStr, "Str", 1, 1, "String -> Response"},
      {builtins.nameFailure, "Failure", 1, 2, "IOError -> Response"},
      {builtins.nameStrList, "StrList", 1, 3, "[String] -> Response"},
      {builtins.nameWriteError, "WriteError", 1, 0, "String -> IOError"},
      {builtins.nameReadError, "ReadError", 1, 1, "String -> IOError"},
      {builtins.nameSearchError, "SearchError", 1, 2, "String -> IOError"},
      {builtins.nameFormatError, "FormatError", 1, 3, "String -> IOError"},
      {builtins.nameOtherError, "OtherError", 1, 4, "String -> IOError"},
  };
  // Starts as the empty cell, so the first row has no predecessor to compare with.
  Cell previous;
  for (const Case& c : cases) {
    EXPECT_EQ(findName(findText(c.text)), c.name) << c.text;
    EXPECT_EQ(name(c.name).defn, Cell(CONSTRUCTOR_DEFN)) << c.text;
    EXPECT_EQ(name(c.name).arity, c.arity) << c.text;
    EXPECT_EQ(name(c.name).number, c.number) << c.text;
    EXPECT_EQ(show(name(c.name).type), c.type) << c.text;
    if (previous != Cell()) {
      // Names must have consecutive cells across the whole table, also from one type to the next,
      // as from : to False. A constructor added among the built-in ones therefore needs its row at
      // the same place here, and another name made in between would break the run.
      EXPECT_EQ(c.name.raw, previous.raw + 1) << "made in table order: " << c.text;
    }
    previous = c.name;
  }
}

TEST_F(BuiltinsTest, TypeConstructorsListTheirConstructorsInOrder) {
  // The two lists are different cells, so their printed forms are compared.
  EXPECT_EQ(showExpr(tycon(builtins.typeBool).defn), showExpr(list({constructors.nameFalse, constructors.nameTrue})));
  // The lengths agree with the numbering above: Request runs from 0 to 8, Response from 0 to 3 and
  // IOError from 0 to 4.
  EXPECT_EQ(length(tycon(builtins.typeRequest).defn), 9);
  EXPECT_EQ(fst(tycon(builtins.typeRequest).defn), builtins.nameReadFile);
  EXPECT_EQ(length(tycon(builtins.typeResponse).defn), 4);
  EXPECT_EQ(length(tycon(builtins.typeIOError).defn), 5);
  // Int has no constructors to list, so its definition is empty, while a synonym such as String
  // keeps the type it stands for in the same field.
  EXPECT_EQ(tycon(builtins.typeInt).defn, NIL);
  EXPECT_EQ(tycon(builtins.typeString).what, Cell(SYNONYM_DEFN));
  EXPECT_EQ(show(tycon(builtins.typeString).defn), "[Char]");
  EXPECT_EQ(show(tycon(builtins.typeDialogue).defn), "[Response] -> [Request]");
  for (Cell t : {builtins.typeBool, builtins.typeInt, builtins.typeDialogue}) {
    EXPECT_EQ(tycon(t).kind, Cell(STAR));
    EXPECT_EQ(tycon(t).arity, 0);
  }
}

// The lookups run three times: with nothing defined, with zero missing, and with everything there.
// A later run picks up what an earlier one did not find.
TEST_F(BuiltinsTest, PreludeSupportNeedsEveryEntry) {
  preludeLookups();
  EXPECT_EQ(checker.tables.numPred, NIL);
  EXPECT_FALSE(monadSupport());

  defineClass("Monad", "", {}, "* -> *");
  defineClass("Monad0", "Monad a", {}, "* -> *");
  global("result", "a");
  global("bind", "a");
  preludeLookups();
  EXPECT_FALSE(monadSupport()) << "zero is missing";
  // The class Monad exists by now, but its entry stays empty as long as one part is missing:
  // support is all or nothing.
  EXPECT_EQ(builtins.classMonad, NIL);

  global("zero", "a");
  // Defined before the last lookup, which is to fill the Num predicate and fromInteger along with
  // the monad entries.
  defineNum();
  preludeLookups();
  EXPECT_TRUE(monadSupport());
  EXPECT_EQ(builtins.classMonad, findClass(findText("Monad")));
  EXPECT_EQ(showPred(checker.tables.monadPred), "Monad a");
  EXPECT_EQ(showPred(checker.tables.numPred), "Num a");
  EXPECT_EQ(builtins.nameFromInteger, findName(findText("fromInteger")));
}

}  // namespace
