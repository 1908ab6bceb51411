// The control broadcast through which every module is installed, reset, marked
// for garbage collection and shut down.
#pragma once

enum class Control { RESET = 1, MARK = 2, INSTALL = 3, EXIT = 4, BREAK = 5, PRELUDE = 6 };

// Calls the control entry of every module in the fixed order: driver, storage,
// input, static analysis, type checker, translation, abstract machine, primitives.
void controlBroadcast(Control code);

// The control entries. driverControl, machineControl and primsControl are
// defined by each program; the others belong to the shared front end.
void driverControl(Control code);
void storageControl(Control code);
void inputControl(Control code);
void staticControl(Control code);
void typeControl(Control code);
void translateControl(Control code);
void machineControl(Control code);
void primsControl(Control code);
