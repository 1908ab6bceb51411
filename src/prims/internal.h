// What the files of the primitives share: the module state, the routines the
// primitive table points at, and the helpers that build results in the graph.
#pragma once

#include <termios.h>

#include <bitset>
#include <cstdio>

#include "code/primitives.h"
#include "machine/machine.h"
#include "prims/prims.h"
#include "types/types.h"

struct PrimsState {
  struct Tables {  // made at INSTALL, kept across resets
    Text beforeRequest;  // the placeholder response's message
    Text stdinInUse, repeatedEcho;
  } tables;
  struct Work {  // cleared by RESET
    std::FILE* outputFile = nullptr;  // open for a WriteFile or AppendFile request
    bool stdinUsed = false;
    bool inputTaken = false;  // the running program has been given standard input
    bool echoDone = false;
    // While the text of a failing expression is forced: the pairs shown so far,
    // so that a shared or cyclic part is shown once.
    bool showingFailure = false;
    std::bitset<32768> shown;
    // The position of each string being written (a report's text may be written
    // while another string is): the only roots of what is left to write.
    Cell writerPositions[4];
    int writers = 0;
    // The dialogue being run: the requests not yet carried out, the one being
    // carried out, the unfilled end of the responses, and the name of the file
    // or channel a request writes to. They are roots kept off the control
    // stack, which the program's evaluation has to itself.
    Cell requests, request, pending, target;
  } work;
  struct Console {  // the terminal as a program reading without echo left it
    bool echoOff = false;
    bool termChanged = false;  // saved holds the settings to restore
    termios saved{};
  } console;
};
extern PrimsState prims;

// Arguments of the redex whose frame starts at base: arg(base, 1) is the last.
inline Cell& frameArg(int base, int i) { return stackAt(base + i); }

// The redex root becomes an indirection to the result.
inline void updateRoot(int base, Cell result) {
  Cell root = stackAt(base);
  setFst(root, INDIRECTION);
  setSnd(root, result);
}
// The redex root becomes the application f x, which the evaluator goes on with.
inline void updateRootAp(int base, Cell f, Cell x) {
  Cell root = stackAt(base);
  setFst(root, f);
  setSnd(root, x);
}

// A character, or a C string, in front of a string.
inline Cell consChar(int c, Cell rest) { return ap(charCells[c & 0xFF], rest); }
Cell consChars(const char* s, Cell rest);

// The routines of the table, by family.
void primFatbar(int base);
void primFail(int base);
void primSel(int base);
void primIf(int base);
void primStrict(int base);
void primCompare(int base);
void primPlusInt(int base);
void primMinusInt(int base);
void primMulInt(int base);
void primDivInt(int base);
void primQuotInt(int base);
void primModInt(int base);
void primRemInt(int base);
void primNegInt(int base);
void primPlusFloat(int base);
void primMinusFloat(int base);
void primMulFloat(int base);
void primDivFloat(int base);
void primNegFloat(int base);
void primSinFloat(int base);
void primCosFloat(int base);
void primTanFloat(int base);
void primAsinFloat(int base);
void primAcosFloat(int base);
void primAtanFloat(int base);
void primAtan2Float(int base);
void primExpFloat(int base);
void primLogFloat(int base);
void primLog10Float(int base);
void primSqrtFloat(int base);
void primFloatToInt(int base);
void primIntToChar(int base);
void primCharToInt(int base);
void primIntToFloat(int base);
void primEqInt(int base);
void primLeInt(int base);
void primEqChar(int base);
void primLeChar(int base);
void primEqFloat(int base);
void primLeFloat(int base);
void primGenericEq(int base);
void primGenericNe(int base);
void primGenericGt(int base);
void primGenericLe(int base);
void primGenericGe(int base);
void primGenericLt(int base);

void primPrint(int base);
void primNprint(int base);
void primLprint(int base);
void primNlprint(int base);
void primSprint(int base);
void primNsprint(int base);

void primInput(int base);
void primFopen(int base);
