// The interpreter's own driver interface: the command loop, the command
// handlers, the end of an evaluation's output and the routines the interpreter
// supplies to the front end.
#pragma once

#include "base/host.h"
#include "base/options.h"
#include "input/input.h"

// The interpreter's side of the front end's contract, installed by main (and by
// the unit tests, which run on the interpreter).
extern const Host interpreterHost;

// Its routines in that contract (base/host.h explains them).
void driverControl(Control code);
namespace wendle {
void errorHeader(int line);
[[noreturn]] void errorAbort();
[[noreturn]] void internalError(const char* routine);
[[noreturn]] void fatalError(const char* message);
void handleInterrupt();
extern const ToggleEntry toggleTable[];
}  // namespace wendle

void initialise(int argc, char** argv);
void interpreter(int argc, char** argv);  // returns for :quit and end of input

// The command words and their codes, searched in order; the empty word ends it.
extern const CommandEntry commandTable[];

// Command handlers, one per command code.
void setCommand();        // :set
void listCommands();      // :?
void loadCommand();       // :load
void alsoCommand();       // :also
void reloadCommand();     // :reload
void projectCommand();    // :project
void editCommand();       // :edit
void findCommand();       // :find
void changeDirectory();   // :cd
void shellEscape();       // :! and !
void evaluateExpression();  // an expression
void evaluationControl(Control code);  // the type of the expression being evaluated
void showType();          // :type
void infoCommand();       // :info
void namesCommand();      // :names

void runEditor();  // the editor on the last file

// Whether :names lists the name (those that have a type); Tab completes the same.
bool listedByNames(Cell name);

// Whole-string glob match for :names ('*', '?', [classes], backslash); a
// malformed pattern is reported when the match reaches the fault.
bool globMatch(const char* pattern, const char* string);
