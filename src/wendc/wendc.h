// The compiler to C: its driver, its error routines, the listing of
// supercombinators and the generation of C.
#pragma once

#include <cstdio>

#include "base/host.h"
#include "base/options.h"
#include "storage/storage.h"

inline constexpr const char* WENDC_VERSION = "1.01 (2.28b)";

// wendc's side of the front end's contract, installed by main.
extern const Host wendcHost;

// Its routines in that contract (base/host.h explains them): every error ends
// the program, no primitive is ever run, and the code store has no interpreter.
namespace wendc {
void driverControl(Control code);
void machineControl(Control code);
void primsControl(Control code);
void errorHeader(int line);
[[noreturn]] void errorAbort();
[[noreturn]] void internalError(const char* routine);
[[noreturn]] void fatalError(const char* message);
void handleInterrupt();
Primitive primitiveRoutine(int index);
int generateCode(Cell name, int arity, Cell body);
extern const ToggleEntry toggleTable[];
}  // namespace wendc

// Opens the output file with the extension (".c" or ".wsc"), writes its header
// comment and returns it; the output name is derived when it is not set.
std::FILE* setOutputName(const char* extension);
std::FILE* outputFile();
// Closes the output file; false, the file removed, when it could not be
// written completely.
bool closeOutputFile();
// Closes and removes the output file of an abandoned compilation.
void discardOutputFile();

// The listing of one supercombinator (toggle D).
void writeListingEntry(Cell name, int arity, Cell body);

// The C program for main: the supercombinators and dictionaries it uses.
void writeC(std::FILE* file, Cell mainName);
