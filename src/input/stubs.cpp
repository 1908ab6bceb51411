// Temporary definitions until the input module exists.
#include "input/input.h"

ScriptLists scriptLists;
void inputControl(Control) {}
void promptLine(const char*) {}
int readCommand(const CommandEntry*, char, char) { return 12; }
const char* readFilename() { return nullptr; }
const char* readLine() { return ""; }
void openProjectFile(const char*) {}
void closeInput() {}
void parseScript(const char*, long) {}
void parseExpression() {}
const char* unlexChar(int, char) { return ""; }
