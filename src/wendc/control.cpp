// wendc's own control entries: no dialogue state, a code store without an
// interpreter, and only the internal names its code can refer to.
#include <cstdlib>

#include "base/control.h"
#include "base/report.h"
#include "code/instructions.h"
#include "code/primitives.h"
#include "wendc/wendc.h"

void wendc::driverControl(Control) {}

void wendc::machineControl(Control code) {
  if (code == Control::INSTALL && codeStore == nullptr) {
    codeStore = static_cast<std::int16_t*>(std::calloc(CODE_STORE_SIZE, sizeof(std::int16_t)));
    if (codeStore == nullptr) internalError("Cannot allocate program memory");
  }
}

void wendc::primsControl(Control code) {
  if (code == Control::INSTALL) makeInternalNames(false);
  if (code == Control::MARK) markInternalNames();
}

namespace {
// wendc never calls a primitive; a name bound to one only needs to show that it is.
void boundToPrimitive(int) { internalError("primitive"); }
}  // namespace

Primitive wendc::primitiveRoutine(int) { return boundToPrimitive; }
