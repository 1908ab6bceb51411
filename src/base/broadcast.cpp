// The control broadcast, in the order the program's host lists its modules.
#include "base/control.h"
#include "base/host.h"

void controlBroadcast(Control code) {
  for (ControlEntry entry : host().controls) entry(code);
}
