// Evaluation at the prompt and :type: the expression is parsed, analysed, typed
// and compiled under a temporary script mark, then run and its value written as
// a string, run as a dialogue, or shown by the printing primitives.
#include <cstdio>

#include "base/options.h"
#include "base/report.h"
#include "code/primitives.h"
#include "driver/driver.h"
#include "input/input.h"
#include "load/load.h"
#include "machine/machine.h"
#include "output/output.h"
#include "prims/prims.h"
#include "static/static.h"
#include "storage/storage.h"
#include "translate/translate.h"
#include "types/types.h"

namespace {

// The front end over the expression on the rest of the line; returns its type.
Cell typedExpression() {
  setCurrentFile(nullptr);
  startScriptMark();
  parseExpression();
  checkExpr();
  return typeCheckExp();
}

// Runs the expression and leaves on the control stack the graph to write: the
// value itself, or the printer applied to it.
__attribute__((noinline)) void computeOutput(bool shown) {
  Cell value = runExpression();
  push(shown ? ap(ap(ap(internals.print, mkInt(0)), value), constructors.nameNil) : value);
}

bool hasContext(Cell scheme) {
  Cell body = isTagged(scheme, TYPE_SCHEME) ? snd(snd(scheme)) : scheme;
  return isTagged(body, CONTEXT_TYPE);
}

}  // namespace

void evaluateExpression() {
  Cell type = typedExpression();
  if (hasContext(type)) {
    errorHeader(0);
    std::printf("Unresolved overloading");
    std::printf("\n*** type        : ");
    printType(stdout, type);
    std::printf("\n*** translation : ");
    printExpr(stdout, scriptLists.inputExpr);
    std::printf("\n");
    errorAbort();
  }
  machine.expressionCode = compileExpression();
  machine.numReductions = 0;
  heap.cellsAllocated = 0;
  heap.gcCount = 0;
  evalInProgress = true;
  bool isString = isExactType(type, builtins.typeString);
  bool isDialogue = !isString && isExactType(type, builtins.typeDialogue);
  // The graph is overwritten as it is written out. A stale copy of its root in
  // the dead frames that computed it would keep everything written alive, so
  // they are wiped first; the root crosses the wipe on the control stack.
  computeOutput(!isString && !isDialogue);
  clearDeadNativeStack();
  Cell output = pop();
  if (isString) {
    writeString(stdout, output, true);
  } else if (isDialogue) {
    runDialogue(output);
  } else {
    writeString(stdout, output, true);
    if (toggles.showType) {
      std::printf(" :: ");
      printType(stdout, type);
    }
  }
  finishEvalOutput();
}

void showType() {
  Cell type = typedExpression();
  printExpr(stdout, scriptLists.inputExpr);
  std::printf(" :: ");
  printType(stdout, type);
  std::printf("\n");
  std::fflush(stdout);
}
