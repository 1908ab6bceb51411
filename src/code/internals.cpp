// The internal names the compiler refers to, and the cached character cells.
#include "code/primitives.h"

// Builds the fixed names and character cells that generated code and primitives share. Internal
// names are bound to table entries through addPrim, whereas reserved names only get a marker
// definition. makeInternalNames fills both globals, and markInternalNames keeps the character
// cells alive during collection.
InternalNames internals;
Cell charCells[256];

namespace {

Cell internalName(const char* s, const char* prim) {
  Cell n = newName(findText(s));
  addPrim(0, n, prim, Cell());
  return n;
}

Cell reservedName(const char* s) {
  Cell n = newName(findText(s));
  name(n).defn = RESERVED_DEFN;
  return n;
}

}  // namespace

void makeInternalNames(bool interpreter) {
  // The list constructor must already exist here. Each cell lacks only its tail, so a string cell
  // needs one further application.
  for (int c = 0; c < 256; c++) charCells[c] = ap(constructors.nameCons, mkChar(c));
  // Clearing first means that names skipped for the compiler to C hold no value from an earlier
  // call.
  internals = InternalNames{};
  internals.fatbar = internalName("_FATBAR", "primFatbar");
  internals.fail = internalName("_FAIL", "primFail");
  internals.ifName = internalName("_IF", "primIf");
  internals.sel = internalName("_SEL", "primSel");
  internals.minus = internalName("_minus", "primMinusInt");
  internals.divide = internalName("_divide", "primDivInt");
  if (interpreter) {
    internals.compare = internalName("_compare", "primCompare");
    internals.print = internalName("_print", "primPrint");
    internals.nprint = internalName("_nprint", "primNprint");
    internals.lprint = internalName("_lprint", "primLprint");
    internals.nlprint = internalName("_nlprint", "primNlprint");
    internals.sprint = internalName("_sprint", "primSprint");
    internals.nsprint = internalName("_nsprint", "primNsprint");
    internals.input = internalName("_input", "primInput");
  }
  internals.undefinedMember = internalName("_undefined_member", "primUndefMem");
  // The interpreter's collector leaves it where a cycle of indirections was.
  if (interpreter) heap.blackHole = internalName("Gc Black Hole", "primGCBhole");
  internals.andName = reservedName("&&");
  internals.orName = reservedName("||");
  internals.otherwise = reservedName("otherwise");
  internals.error = reservedName("error");
}

void markInternalNames() {
  // This array is a root of its own, so its cells must be marked here.
  for (Cell& c : charCells) mark(c);
}
