// wendc's toggle table: its order is that of the help listing.
#include "base/options.h"
#include "wendc/wendc.h"

using namespace sharedToggles;

// Entries in braces bind a letter and its help text to a flag of toggles; the others come from
// sharedToggles. D makes main write the listing instead of C, and endOfTable must stay last.
const ToggleEntry wendc::toggleTable[] = {
    showDicts,
    gcMessages,
    conformality,
    {'l', "Treat input files as literate scripts", &toggles.literate},
    literateErrors,
    fromIntegerLits,
    optimiseAndOr,
    catchAmbiguous,
    {'a', "Use any evidence, not nec. best", &toggles.anyEvidence},
    {'E', "Fail silently if evidence not found", &toggles.failSilently},
    progressDots,
    overloadSingleton,
    {'D', "Output .wsc file for debugging", &toggles.debugListing},
    endOfTable,
};
