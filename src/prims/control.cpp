// The interpreter's side of the primitive table (the routine of each entry), the
// module state and its answers to the control broadcast.
#include <cstdlib>

#include "prims/internal.h"

PrimsState prims;

namespace {

// In the order of primitiveTable; entries that share a routine repeat it.
constexpr Primitive routines[] = {
    primFatbar,     primFail,       primFail,        primFail,       primFail,
    primSel,        primIf,         primCompare,     primInput,      primPrint,
    primNprint,     primLprint,     primNlprint,     primSprint,     primNsprint,
    primPlusInt,    primMinusInt,   primMulInt,      primDivInt,     primQuotInt,
    primModInt,     primRemInt,     primNegInt,      primPlusFloat,  primMinusFloat,
    primMulFloat,   primDivFloat,   primNegFloat,    primSinFloat,   primCosFloat,
    primTanFloat,   primAsinFloat,  primAcosFloat,   primAtanFloat,  primAtan2Float,
    primExpFloat,   primLogFloat,   primLog10Float,  primSqrtFloat,  primFloatToInt,
    primIntToChar,  primCharToInt,  primIntToFloat,  primEqInt,      primLeInt,
    primEqChar,     primLeChar,     primEqFloat,     primLeFloat,    primGenericEq,
    primGenericNe,  primGenericGt,  primGenericLe,   primGenericGe,  primGenericLt,
    primPrint,      primPrint,      primPrint,       primStrict,     primFopen,
};
constexpr int routineCount = sizeof routines / sizeof routines[0];

void closeOutputFile() {
  if (prims.work.outputFile) std::fclose(prims.work.outputFile);
  prims.work.outputFile = nullptr;
}

}  // namespace

Primitive wendle::primitiveRoutine(int index) {
  if (index < 0 || index >= routineCount || !primitiveTable[index].name) internalError("primitiveRoutine");
  return routines[index];
}

Cell consChars(const char* s, Cell rest) {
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
      break;
    case Control::RESET:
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
