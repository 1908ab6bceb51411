// wendc's side of the front end's contract (base/host.h).
#include "input/input.h"
#include "static/static.h"
#include "storage/storage.h"
#include "translate/translate.h"
#include "types/types.h"
#include "wendc/wendc.h"

// Binds the front end's hooks to wendc's own error, interrupt, primitive and code generation
// routines, mixing its three control entries with the shared phases' ones; the designated
// initializers must keep the order in which Host declares its members.
const Host wendcHost = {
    .controls = {wendc::driverControl, storageControl, inputControl, staticControl, typeControl,
                 translateControl, wendc::machineControl, wendc::primsControl},
    .errorHeader = wendc::errorHeader,
    .errorAbort = wendc::errorAbort,
    .internalError = wendc::internalError,
    .fatalError = wendc::fatalError,
    .handleInterrupt = wendc::handleInterrupt,
    .primitiveRoutine = wendc::primitiveRoutine,
    .generateCode = wendc::generateCode,
    .toggleTable = wendc::toggleTable,
};
