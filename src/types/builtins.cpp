// The types and constructors the language has built in, made at installation
// in a fixed order (constructor numbers are observable), and the optional
// classes and names taken from the prelude.
#include <initializer_list>

#include "types/infer.h"

namespace {

Cell arrow(Cell a, Cell b) { return ap2(ARROW, a, b); }

// Constructor numbers follow the order of each list.
Cell constructorList(std::initializer_list<Cell> names) {
  Cell list;
  // Walks backwards because cons adds at the front, so the finished list has the order written at
  // the call. That order must match the constructor numbers.
  for (auto it = names.end(); it != names.begin();) list = cons(*--it, list);
  return list;
}

Cell lookupClass(const char* s) { return findClass(findText(s)); }
Cell lookupName(const char* s) { return findName(findText(s)); }

}  // namespace

// Needs checker.tables.listSkeleton to be set already. For addPrimCfun the figures are arity and
// constructor number: the arity equals the arrows in the type, and numbers restart at 0 for each
// data type.
void installBuiltins() {
  TypeChecker::Tables& t = checker.tables;
  Builtins& b = builtins;
  // Clearing the whole table also drops the classes and names found by preludeLookups, so that
  // function has to run after this one.
  b = {};
  BuiltinConstructors& c = constructors;
  c = {};
  Roots roots;
  t.memberDictParam = pair(DICT_PARAM, textCell(inventDictText()));

  // [] :: [a] and (:) :: a -> [a] -> [a], over one variable of kind *.
  Cell oneStar = pair(STAR, STAR);
  c.nameNil = addPrimCfun("[]", 0, 0, pair(TYPE_SCHEME, pair(oneStar, t.listSkeleton)));
  c.nameCons = addPrimCfun(":", 2, 1,
                           pair(TYPE_SCHEME, pair(oneStar, arrow(mkOffset(0), arrow(t.listSkeleton, t.listSkeleton)))));

  // The type is made with an empty definition because its constructors' types refer to it; the
  // constructor list is filled in once they exist. Request, Response and IOError are built the
  // same way.
  b.typeBool = addPrimTycon("Bool", STAR, DATA_DEFN, Cell());
  c.nameFalse = addPrimCfun("False", 0, 0, b.typeBool);
  c.nameTrue = addPrimCfun("True", 0, 1, b.typeBool);
  tycon(b.typeBool).defn = constructorList({c.nameFalse, c.nameTrue});

  // These three keep an empty definition, as they have no constructors to list.
  b.typeInt = addPrimTycon("Int", STAR, DATA_DEFN, Cell());
  b.typeFloat = addPrimTycon("Float", STAR, DATA_DEFN, Cell());
  b.typeChar = addPrimTycon("Char", STAR, DATA_DEFN, Cell());
  // Needs typeChar, so Char must be installed before String.
  Cell string = ap(LIST, b.typeChar);
  b.typeString = addPrimTycon("String", STAR, SYNONYM_DEFN, string);
  // All three types exist before any of their constructors, because types cross over: Failure, a
  // Response constructor, takes an IOError.
  b.typeRequest = addPrimTycon("Request", STAR, DATA_DEFN, Cell());
  b.typeResponse = addPrimTycon("Response", STAR, DATA_DEFN, Cell());
  b.typeIOError = addPrimTycon("IOError", STAR, DATA_DEFN, Cell());

  Cell str = b.typeString;
  Cell request = b.typeRequest;
  b.nameReadFile = addPrimCfun("ReadFile", 1, 0, arrow(str, request));
  b.nameWriteFile = addPrimCfun("WriteFile", 2, 1, arrow(str, arrow(str, request)));
  b.nameAppendFile = addPrimCfun("AppendFile", 2, 2, arrow(str, arrow(str, request)));
  b.nameReadChan = addPrimCfun("ReadChan", 1, 3, arrow(str, request));
  b.nameAppendChan = addPrimCfun("AppendChan", 2, 4, arrow(str, arrow(str, request)));
  b.nameEcho = addPrimCfun("Echo", 1, 5, arrow(b.typeBool, request));
  b.nameGetArgs = addPrimCfun("GetArgs", 0, 6, request);
  b.nameGetProgName = addPrimCfun("GetProgName", 0, 7, request);
  b.nameGetEnv = addPrimCfun("GetEnv", 1, 8, arrow(str, request));
  // Must repeat the numbering above: ReadFile is 0 and comes first, GetEnv is 8 and comes last.
  tycon(request).defn = constructorList({b.nameReadFile, b.nameWriteFile, b.nameAppendFile, b.nameReadChan,
                                      b.nameAppendChan, b.nameEcho, b.nameGetArgs, b.nameGetProgName,
                                      b.nameGetEnv});

  Cell response = b.typeResponse;
  b.nameSuccess = addPrimCfun("Success", 0, 0, response);
  b.nameStr = addPrimCfun("Str", 1, 1, arrow(str, response));
  b.nameFailure = addPrimCfun("Failure", 1, 2, arrow(b.typeIOError, response));
  b.nameStrList = addPrimCfun("StrList", 1, 3, arrow(ap(LIST, str), response));
  tycon(response).defn = constructorList({b.nameSuccess, b.nameStr, b.nameFailure, b.nameStrList});

  // One type cell, String -> IOError, serves all five error constructors.
  Cell ioError = arrow(str, b.typeIOError);
  b.nameWriteError = addPrimCfun("WriteError", 1, 0, ioError);
  b.nameReadError = addPrimCfun("ReadError", 1, 1, ioError);
  b.nameSearchError = addPrimCfun("SearchError", 1, 2, ioError);
  b.nameFormatError = addPrimCfun("FormatError", 1, 3, ioError);
  b.nameOtherError = addPrimCfun("OtherError", 1, 4, ioError);
  tycon(b.typeIOError).defn = constructorList(
      {b.nameWriteError, b.nameReadError, b.nameSearchError, b.nameFormatError, b.nameOtherError});

  Cell& requests = roots.hold(ap(LIST, request));
  // Dialogue is a synonym for [Response] -> [Request], so it can only be made once both types
  // exist.
  b.typeDialogue = addPrimTycon("Dialogue", STAR, SYNONYM_DEFN, arrow(ap(LIST, response), requests));

  t.intToInt = arrow(b.typeInt, b.typeInt);
  // Null means the class is not available; preludeLookups fills these in if the prelude defines
  // what they need.
  t.numPred = Cell();
  t.monadPred = Cell();
  t.monad0Pred = Cell();
  t.monadKinds = Cell();
}

// Each feature is taken whole or not at all. If one class or name of a set is missing, the entire
// set is nulled, so a single null test tells whether the feature can be used.
void preludeLookups() {
  TypeChecker::Tables& t = checker.tables;
  Builtins& b = builtins;
  b.classNum = lookupClass("Num");
  b.nameFromInteger = lookupName("fromInteger");
  if (b.classNum != Cell() && b.nameFromInteger != Cell()) {
    // The predicate is the class applied to offset 0, the first generic variable of whatever type
    // it qualifies.
    t.numPred = ap(b.classNum, mkOffset(0));
  } else {
    b.classNum = b.nameFromInteger = Cell();
    t.numPred = Cell();
  }

  b.classMonad = lookupClass("Monad");
  b.classMonad0 = lookupClass("Monad0");
  b.nameResult = lookupName("result");
  b.nameBind = lookupName("bind");
  b.nameZero = lookupName("zero");
  // Monad support depends on Monad0 and zero as well: a prelude with Monad, result and bind but no
  // zero ends with all five entries null.
  if (b.classMonad != Cell() && b.classMonad0 != Cell() && b.nameResult != Cell() &&
      b.nameBind != Cell() && b.nameZero != Cell()) {
    t.monadPred = ap(b.classMonad, mkOffset(0));
    t.monad0Pred = ap(b.classMonad0, mkOffset(0));
    // A list of one kind, for the single variable at offset 0 that both monad predicates
    // constrain.
    t.monadKinds = cons(starKind(1), Cell());
  } else {
    b.classMonad = b.classMonad0 = b.nameResult = b.nameBind = b.nameZero = Cell();
    t.monadPred = t.monad0Pred = t.monadKinds = Cell();
  }
}
