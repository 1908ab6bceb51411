// The interpreter's toggle table: its order is that of the help listing and of
// the "Current settings" line.
#include "base/options.h"
#include "driver/driver.h"

using namespace sharedToggles;

const ToggleEntry wendle::toggleTable[] = {
    {'s', "Print no. reductions/cells after eval", &toggles.showStats},
    {'t', "Print type after evaluation", &toggles.showType},
    showDicts,
    {'f', "Terminate evaluation on first error", &toggles.failOnError},
    gcMessages,
    conformality,
    {'l', "Literate scripts as default", &toggles.literate},
    literateErrors,
    fromIntegerLits,
    optimiseAndOr,
    catchAmbiguous,
    progressDots,
    {'w', "Always show which files loaded", &toggles.listFiles},
    overloadSingleton,
    {'k', "Show kind errors in full", &toggles.fullKindErrors},
    endOfTable,
};
