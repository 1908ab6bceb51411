// Evaluation at the prompt and :type. For now the expression is read and
// dropped; the evaluation itself comes with the evaluator.
#include "driver/driver.h"
#include "input/input.h"

void evaluateExpression() { readLine(); }

void showType() { readLine(); }
