// Runtime primitives of the interpreter: printing values and Dialogue I/O.
#pragma once

#include <cstdio>

#include "storage/storage.h"

// Writes the characters of a string as they are computed. With showFailures a
// failing part is shown in braces; without, its message is returned (NIL: none).
Cell writeString(std::FILE* out, Cell s, bool showFailures);
// "{" the failed Cell shown without evaluation "}" followed by rest.
Cell showFailure(Cell failed, Cell rest);
// The message of an application of error, else showFailure.
Cell showError(Cell failed, Cell rest);
// The report of a program error (evaluation stops at the first failure): a
// newline, "Program error: " and the failing redex; abandons the evaluation.
[[noreturn]] void reportProgramError(Cell redex);

void runDialogue(Cell program);
void readFileRef(Cell c);
// A String value forced into a buffer of at most 256 characters, or nullptr when
// it fails, holds something other than characters, or is longer.
const char* evalText(Cell s);
// Console input of running programs back to echoing (end of a dialogue, RESET,
// EXIT and BREAK).
void restoreEcho();
// Whether the command under way gave standard input to the program it runs.
bool programTookInput();
