// Runtime primitives of the interpreter: printing values and Dialogue I/O.
#pragma once

#include <cstdio>

#include "storage/storage.h"

// Writes the characters of a string as they are computed. With showFailures a
// failing part is shown in braces; without, its message is returned (NIL: none).
Cell writeString(std::FILE* out, Cell s, bool showFailures);
Cell showError(Cell failed, Cell rest);
void runDialogue(Cell program);
void readFileRef(Cell c);
