// The interpreter's side of the primitive table (the routine of each entry), the
// module state and its answers to the control broadcast.
#include <cstdlib>

#include "code/primitivelist.h"
#include "prims/internal.h"

// Holds the primitives' shared state and keeps it in step with the control broadcast: INSTALL
// builds the texts that later dialogues report with, MARK keeps held cells alive, and RESET drops
// one run's work.
PrimsState prims;

namespace {

#define ROUTINE(name, arity, routine) routine,
constexpr Primitive routines[] = {PRIMITIVE_LIST(ROUTINE)};
#undef ROUTINE
constexpr int routineCount = sizeof routines / sizeof routines[0];

void closeOutputFile() {
  if (prims.work.outputFile) std::fclose(prims.work.outputFile);
  // Cleared so that a second RESET does not close the same stream again.
  prims.work.outputFile = nullptr;
}

}  // namespace

Primitive wendle::primitiveRoutine(int index) {
  if (index < 0 || index >= routineCount || !primitiveTable[index].name) internalError("primitiveRoutine");
  return routines[index];
}

Cell consChars(const char* s, Cell rest) {
  // The list is built from its last character: for "ab", b goes in front of rest first, then a.
  const char* end = s;
  while (*end) end++;
  while (end != s) rest = consChar(static_cast<unsigned char>(*--end), rest);
  return rest;
}

void primsControl(Control code) {
  switch (code) {
    case Control::INSTALL:
      prims = PrimsState{};
      makeInternalNames(true);
      prims.tables.beforeRequest = findText("Attempt to read response before request complete");
      prims.tables.stdinInUse = findText("stdin already in use");
      prims.tables.repeatedEcho = findText("repeated Echo request");
      break;
    case Control::MARK:
      markInternalNames();
      // Slots from writers upward are left over from finished writers and must not keep their
      // strings alive.
      for (int i = 0; i < prims.work.writers; i++) mark(prims.work.writerPositions[i]);
      for (Cell c : {prims.work.requests, prims.work.request, prims.work.pending, prims.work.target})
        markHeldCell(c);
      break;
    case Control::RESET:
      // Must come before work is reset below, which would lose the record of the open stream.
      closeOutputFile();
      restoreEcho();
      prims.work = PrimsState::Work{};
      break;
    case Control::EXIT:
    case Control::BREAK:
      restoreEcho();
      break;
    case Control::PRELUDE:
      break;
  }
}
