// The commands that change the loaded program or leave the interpreter for a
// while: :load, :also, :reload, :project, :edit, :find, :cd and the shell escape.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"
#include "load/load.h"
#include "storage/storage.h"

namespace {

void addWordsOfLine() {
  while (const char* word = readFilename()) addScriptName(word);
}

int runSystem(const std::string& command) {
  std::fflush(stdout);
  return std::system(command.c_str());
}

// A file name as one word of a shell command. A script's name can come from a
// project file, so a name with characters the shell would act on is quoted; an
// ordinary name stays as it is, also inside quotes an EDITLINE may put round it.
std::string shellWord(const char* file) {
  const char* p = file;
  while (*p != '\0' && (std::isalnum(static_cast<unsigned char>(*p)) || std::strchr("_./+-,:@%~", *p) != nullptr)) p++;
  if (*p == '\0' && *file != '\0') return file;
  std::string word = "'";
  for (p = file; *p != '\0'; p++) {
    if (*p == '\'')
      word += "'\\''";
    else
      word += *p;
  }
  return word + "'";
}

// The editor command for a file and line: the first "%d" of the template takes
// the line and the first "%s" the file name, whatever their order; every other
// character is copied as it stands, so a stray '%' cannot misread the arguments.
std::string editLineCommand(const char* editLine, const char* file, int line) {
  const char* d = std::strstr(editLine, "%d");
  const char* s = std::strstr(editLine, "%s");
  if (d == nullptr || s == nullptr) return {};
  std::string command;
  for (const char* p = editLine; *p != '\0';) {
    if (p == d) {
      command += std::to_string(line);
      p += 2;
    } else if (p == s) {
      command += shellWord(file);
      p += 2;
    } else {
      command += *p++;
    }
  }
  return command;
}

}  // namespace

void loadCommand() {
  forgetProject();
  dropScripts(1);
  addWordsOfLine();
  readScripts(1);
}

void alsoCommand() {
  forgetProject();
  dropScripts(scripts.scriptsLoaded);  // entries listed but not loaded
  addWordsOfLine();
  readScripts(1);
}

void reloadCommand() { readScripts(1); }

void projectCommand() {
  const char* word = readFilename();
  std::string name;
  if (word == nullptr) {
    if (scripts.projectName == nullptr) errorAt(0, "No project filename specified");
    name = scripts.projectName;
  } else {
    name = word;
    if (readFilename() != nullptr) errorAt(0, "Too many project files");
  }
  useProject(name.c_str());
  readScripts(1);
}

void runEditor() {
  const char* editor = std::getenv("EDITOR");
  if (editor == nullptr) editor = "vi";
  const char* editLine = std::getenv("EDITLINE");
  if (editLine == nullptr) editLine = "vi +%d %s";
  const char* file = lastFileName();
  std::string command;
  if (file != nullptr && lastFileLine() != 0) command = editLineCommand(editLine, file, lastFileLine());
  if (command.empty()) command = file != nullptr ? std::string(editor) + " " + shellWord(file) : std::string(editor);
  if (runSystem(command) != 0) errorAt(0, "Editor terminated abnormally");
}

void editCommand() {
  if (const char* word = readFilename()) {
    setLastFile(word, 0);
    if (readFilename() != nullptr) errorAt(0, "Multiple filenames not permitted");
  }
  runEditor();
  readScripts(1);
}

void findCommand() {
  const char* word = readFilename();
  if (word == nullptr) errorAt(0, "No name specified");
  std::string text = word;
  if (readFilename() != nullptr) errorAt(0, "Multiple names not permitted");
  startScriptMark();  // findText may enter the word; the mark also bounds the last script
  Cell n = findName(findText(text.c_str()));
  if (n == Cell()) errorAt(0, "No current definition for name \"%s\"", text.c_str());
  setLastFile(scripts.names[moduleThisName(n)], name(n).line);
  runEditor();
  readScripts(1);
}

void changeDirectory() {
  const char* dir = readFilename();
  if (dir == nullptr) return;
  if (chdir(dir) != 0) errorAt(0, "Unable to change to directory \"%s\"", dir);
}

void shellEscape() {
  int status = runSystem(readLine());
  (void)status;  // the command's result is of no concern
}
