// The control broadcast through which every module is installed, reset, marked
// for garbage collection and shut down.
#pragma once

enum class Control { RESET = 1, MARK = 2, INSTALL = 3, EXIT = 4, BREAK = 5, PRELUDE = 6 };

// Each module's one control entry, declared in its own header.
using ControlEntry = void (*)(Control code);

// Calls the control entry of every module in the fixed order of the program's
// host (base/host.h): driver, storage, input, static analysis, type checker,
// translation, abstract machine, primitives.
void controlBroadcast(Control code);
// Whether an INSTALL broadcast is going round: the modules it has not reached
// yet still hold what an earlier installation left.
bool installing();
