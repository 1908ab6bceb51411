// The interpreter's own driver interface: the command loop, the command
// handlers and the end of an evaluation's output.
#pragma once

#include "input/input.h"

// Set while the value of an expression is printed; the next report or
// finishEvalOutput closes the output with the statistics line.
extern bool evalInProgress;
void finishEvalOutput();
// After a program error has been printed: ends the output and the command.
[[noreturn]] void abandonEvaluation();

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
void showType();          // :type
void infoCommand();       // :info
void namesCommand();      // :names

void runEditor();  // the editor on the last file

// Whole-string glob match for :names ('*', '?', [classes], backslash); a
// malformed pattern is reported when the match reaches the fault.
bool globMatch(const char* pattern, const char* string);
