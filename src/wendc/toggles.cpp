// wendc's toggle table: its order is that of the help listing.
#include "base/options.h"

const ToggleEntry toggleTable[] = {
    {'d', "Show dictionary values in output exprs", &toggles.showDicts},
    {'g', "Print no. cells recovered after gc", &toggles.gcMessages},
    {'c', "Test conformality for pattern bindings", &toggles.conformality},
    {'l', "Treat input files as literate scripts", &toggles.literate},
    {'e', "Warn about errors in literate scripts", &toggles.literateErrors},
    {'i', "Apply fromInteger to integer literals", &toggles.fromIntegerLits},
    {'o', "Optimise use of (&&) and (||)", &toggles.optimiseAndOr},
    {'u', "Catch ambiguously typed top-level vars", &toggles.catchAmbiguous},
    {'a', "Use any evidence, not nec. best", &toggles.anyEvidence},
    {'E', "Fail silently if evidence not found", &toggles.failSilently},
    {'.', "Print dots to show progress", &toggles.progressDots},
    {'1', "Overload singleton list notation", &toggles.overloadSingleton},
    {'D', "Output .wsc file for debugging", &toggles.debugListing},
    {'\0', nullptr, nullptr},
};
