// The fixed order of the control broadcast.
#include "base/control.h"

void controlBroadcast(Control code) {
  driverControl(code);
  storageControl(code);
  inputControl(code);
  staticControl(code);
  typeControl(code);
  translateControl(code);
  machineControl(code);
  primsControl(code);
}
