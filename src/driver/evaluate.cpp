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

// The type of the expression being evaluated, needed after its value is
// written (toggle t); a root kept off the control stack, which the evaluation has
// to itself.
struct EvaluationState {
  Cell type;
} evaluation;

void evaluationControl(Control code) {
  if (code == Control::RESET) evaluation.type = Cell();
  if (code == Control::MARK) mark(evaluation.type);
}

namespace {

// The front end over the expression on the rest of the line; returns its type.
Cell typedExpression() {
  setCurrentFile(nullptr);
  startScriptMark();
  parseExpression();
  checkExpr();
  return typeCheckExp();
}

// Runs the expression and returns the graph to write: the value itself, or the
// printer applied to it. A String or Dialogue that is a constant named alone is
// run from its code, so that the constant does not keep what is written.
Cell computeOutput(bool shown) {
  Roots roots;
  Cell& value = roots.hold(runExpression());
  if (!shown) {
    if (isName(value) && name(value).arity == 0 && name(value).defn != CONSTRUCTOR_DEFN) return constantValue(value);
    return value;
  }
  Cell printer = ap(internals.print, mkInt(0));
  printer = ap(printer, value);
  return ap(printer, constructors.nameNil);
}

bool hasContext(Cell scheme) {
  Cell body = isTagged(scheme, TYPE_SCHEME) ? snd(snd(scheme)) : scheme;
  return isTagged(body, CONTEXT_TYPE);
}

}  // namespace

void evaluateExpression() {
  Cell& type = evaluation.type;
  type = typedExpression();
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
  // The writer and the dialogue driver hold the output themselves, so that what
  // is written becomes garbage.
  Cell output = computeOutput(!isString && !isDialogue);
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
  type = Cell();
}

void showType() {
  Roots roots;
  Cell& type = roots.hold(typedExpression());
  printExpr(stdout, scriptLists.inputExpr);
  std::printf(" :: ");
  printType(stdout, type);
  std::printf("\n");
  std::fflush(stdout);
}
