// wendc's own control entries: no dialogue state, a code store without an
// interpreter, and only the internal names its code can refer to.
#include <cstdlib>

#include "base/control.h"
#include "base/report.h"
#include "code/instructions.h"
#include "code/primitives.h"

void driverControl(Control) {}

void machineControl(Control code) {
  if (code == Control::INSTALL && codeStore == nullptr) {
    codeStore = static_cast<std::int16_t*>(std::calloc(CODE_STORE_SIZE, sizeof(std::int16_t)));
    if (codeStore == nullptr) internalError("Cannot allocate program memory");
  }
}

void primsControl(Control code) {
  if (code == Control::INSTALL) makeInternalNames(false);
  if (code == Control::MARK) markInternalNames();
}

namespace {
// wendc never calls a primitive; a name bound to one only needs to show that it is.
void boundToPrimitive(int) { internalError("primitive"); }
}  // namespace

Primitive primitiveRoutine(int) { return boundToPrimitive; }
