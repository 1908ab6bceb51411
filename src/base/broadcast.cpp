// The control broadcast, in the order the program's host lists its modules.
#include "base/control.h"
#include "base/host.h"

namespace {
bool installationUnderWay = false;
}

void controlBroadcast(Control code) {
  bool outer = installationUnderWay;
  if (code == Control::INSTALL) installationUnderWay = true;
  for (ControlEntry entry : host().controls) entry(code);
  installationUnderWay = outer;
}

bool installing() { return installationUnderWay; }
