// Runtime primitives of the interpreter: printing values and Dialogue I/O.
#pragma once

#include <cstdio>

#include "storage/storage.h"

void primsControl(Control code);
namespace wendle {
// The routine of a primitive table entry (base/host.h).
Primitive primitiveRoutine(int index);
}  // namespace wendle

// Writes the characters of a string as they are computed. With showFailures a
// failing part is shown in braces; without, its message is returned (NIL: none).
Cell writeString(std::FILE* out, Cell s, bool showFailures);
// "{" the failed Cell shown without evaluation "}" followed by rest.
Cell showFailure(Cell failed, Cell rest);
// The message of an application of error, else showFailure.
Cell showError(Cell failed, Cell rest);

void runDialogue(Cell program);
// A String value forced into a buffer of at most 256 characters, or nullptr when
// it fails, holds something other than characters, or is longer.
const char* evalText(Cell s);
// Console input of running programs back to echoing (end of a dialogue, RESET,
// EXIT and BREAK).
void restoreEcho();
// Whether the command under way gave standard input to the program it runs.
bool programTookInput();

// Set while the value of an expression is printed; the next report or
// finishEvalOutput closes the output with the statistics line.
extern bool evalInProgress;
void finishEvalOutput();
// After a program error has been printed: ends the output and the command.
[[noreturn]] void abandonEvaluation();
