// Static analysis: module state and its answer to the control broadcast.
#include "static/internal.h"

StaticState staticState;

void resetStatic() { staticState.work = {}; }

void staticControl(Control code) {
  StaticWork& w = staticState.work;
  switch (code) {
    case Control::RESET:
    case Control::INSTALL:
      resetStatic();
      break;
    case Control::MARK:
      mark(w.bounds);
      mark(w.bindingsInScope);
      mark(w.depends);
      mark(w.patVars);
      mark(w.typeDeps);
      break;
    default:
      break;
  }
}
