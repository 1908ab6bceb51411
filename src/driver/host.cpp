// The interpreter's side of the front end's contract (base/host.h).
#include "driver/driver.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "static/static.h"
#include "storage/storage.h"
#include "translate/translate.h"
#include "types/types.h"

// Connects the shared front end to the interpreter's routines. Forwarders such as generateCode and
// primitiveRoutine call host() and arrive at these entries; the wendle qualifier selects the
// implementations instead of the forwarders that bear the same names.
const Host interpreterHost = {
    .controls = {driverControl, storageControl, inputControl, staticControl, typeControl, translateControl,
                 machineControl, primsControl},
    .errorHeader = wendle::errorHeader,
    .errorAbort = wendle::errorAbort,
    .internalError = wendle::internalError,
    .fatalError = wendle::fatalError,
    .handleInterrupt = wendle::handleInterrupt,
    .primitiveRoutine = wendle::primitiveRoutine,
    .generateCode = wendle::generateCode,
    .toggleTable = wendle::toggleTable,
};
