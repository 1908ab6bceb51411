// The interpreter's toggle table: its order is that of the help listing and of
// the "Current settings" line.
#include "base/options.h"

const ToggleEntry toggleTable[] = {
    {'s', "Print no. reductions/cells after eval", &toggles.showStats},
    {'t', "Print type after evaluation", &toggles.showType},
    {'d', "Show dictionary values in output exprs", &toggles.showDicts},
    {'f', "Terminate evaluation on first error", &toggles.failOnError},
    {'g', "Print no. cells recovered after gc", &toggles.gcMessages},
    {'c', "Test conformality for pattern bindings", &toggles.conformality},
    {'l', "Literate scripts as default", &toggles.literate},
    {'e', "Warn about errors in literate scripts", &toggles.literateErrors},
    {'i', "Apply fromInteger to integer literals", &toggles.fromIntegerLits},
    {'o', "Optimise use of (&&) and (||)", &toggles.optimiseAndOr},
    {'u', "Catch ambiguously typed top-level vars", &toggles.catchAmbiguous},
    {'.', "Print dots to show progress", &toggles.progressDots},
    {'w', "Always show which files loaded", &toggles.listFiles},
    {'1', "Overload singleton list notation", &toggles.overloadSingleton},
    {'k', "Show kind errors in full", &toggles.fullKindErrors},
    {'\0', nullptr, nullptr},
};
