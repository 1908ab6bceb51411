// The commands of the loop itself: :set and :?.
#include <cstdio>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"

// Words before a failing one keep their effect.
void setCommand() {
  // The first word is read ahead of the loop to tell a bare :set, which prints the help, from one
  // with options.
  const char* word = readFilename();
  if (word == nullptr) {
    optionHelp();
    return;
  }
  for (; word != nullptr; word = readFilename()) {
    // The check runs word by word, just before the word is processed, so in ":set +t foo" the +t
    // has taken effect by the time foo is rejected. An empty word fails here too.
    if (word[0] != '+' && word[0] != '-') errorAt(0, "Option string must begin with `+' or `-'");
    processOption(word);
  }
}

// The text is fixed and not derived from commandTable, so a command added to or renamed in that
// table must also be changed here by hand. Printing has no effect on the interpreter's state.
void listCommands() {
  std::printf("LIST OF COMMANDS:  Any command may be abbreviated to :c where\n");
  std::printf("c is the first character in the full name.\n\n");
  std::printf(":load <filenames>   load scripts from specified files\n");
  std::printf(":load               clear all files except prelude\n");
  std::printf(":also <filenames>   read additional script files\n");
  std::printf(":reload             repeat last load command\n");
  std::printf(":project <filename> use project file\n");
  std::printf(":edit <filename>    edit file\n");
  std::printf(":edit               edit last file\n");
  std::printf("<expr>              evaluate expression\n");
  std::printf(":type <expr>        print type of expression\n");
  std::printf(":?                  display this list of commands\n");
  std::printf(":set <options>      set command line options\n");
  std::printf(":set                help on command line options\n");
  std::printf(":names [pat]        list names currently in scope\n");
  std::printf(":info <names>       describe named objects\n");
  std::printf(":find <name>        edit file containing definition of name\n");
  std::printf(":!command           shell escape\n");
  std::printf(":cd dir             change directory\n");
  std::printf(":quit               exit Wendle interpreter\n");
}
