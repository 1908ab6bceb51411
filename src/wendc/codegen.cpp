// wendc's code generation. With toggle D each supercombinator is listed instead
// of compiled; the generation of C comes later.
#include "base/options.h"
#include "code/instructions.h"
#include "wendc/wendc.h"

int wendc::generateCode(Cell n, int arity, Cell body) {
  if (toggles.debugListing) writeListingEntry(n, arity, body);
  name(n).defn = NIL;  // the names the code uses are recorded here
  return codeCounter();
}

void writeC(std::FILE*, Cell) {}
