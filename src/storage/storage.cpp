// The storage module's answers to the control broadcast.
#include "storage/internal.h"

// Sets up the whole module on INSTALL, empties the control stack and the pending allocation roots
// on RESET, and marks the symbol tables on MARK; other codes do nothing.
void storageControl(Control code) {
  switch (code) {
    case Control::INSTALL:
      clearStack();
      closeAllFiles();
      installHeap();
      installTexts();
      installTables();
      clearScriptMarks();
      break;
    case Control::RESET:
      clearStack();
      heap.pendingFst = heap.pendingSnd = heap.pendingHeld = Cell();
      resetTextTop();
      break;
    case Control::MARK:
      markTables();
      break;
    default:
      break;
  }
}
