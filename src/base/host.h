// The contract between the shared front end and the program built on it: the
// routines each program supplies, gathered in one Host that its main installs
// before anything else runs. The front end reaches the program only through them.
#pragma once

#include "base/control.h"

struct Cell;
struct ToggleEntry;

// A primitive's routine, called with the frame base of its redex.
using Primitive = void (*)(int base);

inline constexpr int CONTROL_ENTRIES = 8;

struct Host {
  // Every module's control entry in the fixed order of the broadcast: driver,
  // storage, input, static analysis, type checker, translation, abstract
  // machine, primitives. The driver, machine and primitives are the program's.
  ControlEntry controls[CONTROL_ENTRIES];

  // ERROR: the header (for the file being read and the line, 0 for none); the
  // caller prints the message and calls errorAbort, which ends the report and
  // abandons the command (or the program). errorAbort must not return.
  void (*errorHeader)(int line);
  void (*errorAbort)();
  // INTERNAL ERROR naming the routine whose check failed, and FATAL ERROR;
  // neither returns.
  void (*internalError)(const char* routine);
  void (*fatalError)(const char* message);
  // Acts on a recorded keyboard interrupt when the break mode is immediate
  // (abandons the command, so it returns only while the mode is deferred).
  void (*handleInterrupt)();

  // The routine run for entry `index` of the primitive table (code/primitives.h).
  Primitive (*primitiveRoutine)(int index);
  // Generates the code of one supercombinator (name NIL: the expression at the
  // prompt) after the instructions of its body have been chosen, and returns its
  // code address.
  int (*generateCode)(Cell name, int arity, Cell body);

  // The program's toggles, in the order of its help listing; ended by a NUL letter.
  const ToggleEntry* toggleTable;
};

// Copies the program's routines; later calls replace them (tests do).
void installHost(const Host& program);
const Host& host();
