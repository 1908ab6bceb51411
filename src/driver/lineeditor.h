// The line editor of the prompt (libedit): used only when standard input and
// output are both terminals; everywhere else the prompt line is read as typed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Shows the prompt (and a space) and reads one line with the editor: the line
// with its newline, or "" at the end of input (Ctrl-D on an empty line). Returns
// nullptr when the line is not to be edited (not a terminal at both ends, or
// TERM unset or dumb); the caller then reads it as typed. Ctrl-C abandons the
// line typed so far and is answered as at any poll point.
const char* editLine(const char* prompt);

// At EXIT: the terminal is left as the editor found it.
void closeLineEditor();

// What Tab offers for the text before the cursor: the word being completed and
// the words it may become, in order. After :load, :also, :project, :edit and :cd
// they are file names, a folder's ending in '/' (only folders for :cd); in the
// command word, the commands; elsewhere, the names that :names lists.
struct Completions {
  std::string word;
  std::vector<std::string> choices;
  std::size_t shownFrom = 0;  // a listing shows each choice from here on (past its folder)
};
Completions completionsFor(const std::string& beforeCursor);
