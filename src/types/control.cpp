// The type checker's state and its answers to the control broadcast.
#include "types/infer.h"

// Holds the type checker's global state and reacts to control codes. A reset empties the work area
// of a check, an install also rebuilds the shared skeletons, and a mark visits the cells held by
// the tables, the type variables in use, the work area and the builtins. Whatever was done here,
// the code is then handed on to inferControl.
TypeChecker checker;
Builtins builtins;

namespace {

void markBuiltins() {
  Cell* cells[] = {
      &builtins.typeBool, &builtins.typeInt, &builtins.typeFloat, &builtins.typeChar,
      &builtins.typeString, &builtins.typeRequest, &builtins.typeResponse, &builtins.typeIOError,
      &builtins.typeDialogue, &builtins.nameReadFile, &builtins.nameWriteFile,
      &builtins.nameAppendFile, &builtins.nameReadChan, &builtins.nameAppendChan,
      &builtins.nameEcho, &builtins.nameGetArgs, &builtins.nameGetProgName, &builtins.nameGetEnv,
      &builtins.nameSuccess, &builtins.nameStr, &builtins.nameFailure, &builtins.nameStrList,
      &builtins.nameWriteError, &builtins.nameReadError, &builtins.nameSearchError,
      &builtins.nameFormatError, &builtins.nameOtherError, &builtins.classNum,
      &builtins.nameFromInteger, &builtins.classMonad, &builtins.classMonad0, &builtins.nameResult,
      &builtins.nameBind, &builtins.nameZero,
  };
  for (Cell* c : cells) mark(*c);
}

// The cells sit in plain fields, so one added to Tables or Work needs its own mark call here.
void markChecker() {
  TypeChecker::Tables& t = checker.tables;
  // Cache slots are filled on demand, so some of these cells may still be empty.
  for (int i = 0; i < KIND_CACHE_SIZE; i++) {
    mark(t.starKinds[i]);
    mark(t.kindPatterns[i]);
    mark(t.tupleTypes[i]);
  }
  mark(t.varSkeleton);
  mark(t.fnSkeleton);
  mark(t.listSkeleton);
  mark(t.starToStar);
  mark(t.intToInt);
  mark(t.memberDictParam);
  mark(t.numPred);
  mark(t.monadPred);
  mark(t.monad0Pred);
  mark(t.monadKinds);

  TypeChecker::Work& w = checker.work;
  // Kinds too: an entry's kind may be a closed kind built during the check.
  for (int n = 0; n < w.typeVarCount; n++) {
    mark(checker.typeVars[n].bound);
    mark(checker.typeVars[n].kind);
  }
  mark(w.resultType);
  mark(w.resultPreds);
  mark(w.genericList);
  mark(w.pendingPreds);
  mark(w.localAssumptions);
  mark(w.groupAssumptions);
  mark(w.groupOccurrences);
  mark(w.evidTarget);
  mark(w.evidClass);
  mark(w.dictExpr);
  mark(w.dictPred);
  mark(w.openSchemes);
  markBuiltins();
}

// The skeletons every part of the checker shares.
void installSkeletons() {
  TypeChecker::Tables& t = checker.tables;
  // Clearing must come before the skeletons are set, as it empties the whole table, caches and
  // class predicates included. While numPred is empty, integer literals are typed as plain Int.
  t = {};
  t.varSkeleton = mkOffset(0);
  // OFFSET 0 -> OFFSET 1: read at offset 5, this is variable 5 -> variable 6.
  t.fnSkeleton = ap(ap(Cell(ARROW), mkOffset(0)), mkOffset(1));
  t.listSkeleton = ap(Cell(LIST), mkOffset(0));
  t.starToStar = starKind(1);
}

}  // namespace

void typeControl(Control code) {
  switch (code) {
    // The tables outlive a reset.
    case Control::RESET: checker.work = {}; break;
    case Control::MARK: markChecker(); break;
    case Control::INSTALL:
      checker.work = {};
      installSkeletons();
      break;
    case Control::EXIT:
    case Control::BREAK:
    case Control::PRELUDE: break;
  }
  inferControl(code);
}
