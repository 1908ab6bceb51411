// Input: reading scripts, project files and the prompt line, literate scripts,
// layout, lexical analysis, the grammar and the construction of parse trees.
#pragma once

#include "storage/storage.h"

// The script-wide result lists of a parse (reset by RESET and by parseScript).
struct ScriptLists {
  Cell tyconDefns;
  Cell restrictedSynonyms;
  Cell valDefns;
  Cell opDefns;
  Cell classDefns;
  Cell instDefns;
  Cell memberImplementations;
  Cell inputExpr;
};
extern ScriptLists scriptLists;

// One entry of the command table: the command word and its code; an entry with
// an empty word ends the table and stands for "evaluate an expression".
struct CommandEntry {
  const char* word;
  int code;
};

void inputControl(Control code);

// Prompt line: promptLine prints the prompt and reads the line from standard
// input as it is typed; editedPromptLine reads one that the interpreter's line
// editor has already read (up to its newline; empty at end of input).
void promptLine(const char* prompt);
void editedPromptLine(const char* text);
int readCommand(const CommandEntry* table, char commandChar, char shellChar);
const char* readFilename();  // next word, or nullptr at end of line (or project file)
const char* readLine();      // rest of the line, spaces and tabs skipped

// Files.
void openProjectFile(const char* path);
void closeInput();

// The file name extensions the system knows: those of scripts, which tell
// whether a script is literate (any other follows toggle l), and of project files.
enum class FileKind { SCRIPT, LITERATE_SCRIPT, PROJECT };
struct KnownExtension {
  const char* extension;
  FileKind kind;
};
// The entry for the extension of the name (from its last '.'), or nullptr.
const KnownExtension* knownExtension(const char* fileName);

// Parsing.
void parseScript(const char* name, long size);
void parseExpression();  // the keyboard line; keeps the expression for the repeat token

// What the parser hands on as soon as it has read a declaration of a type, a
// class, an instance or a primitive; static analysis defines them.
void tyconDefn(int line, Cell lhs, Cell rhs, Cell what);
void classDefn(int line, Cell head, Cell body);
void instDefn(int line, Cell head, Cell body);
void primDefn(int line, Cell prims, Cell type);

// The printed form of one character inside a literal delimited by quote.
const char* unlexChar(int c, char quote);
