// Loading scripts and project files, shared by both programs: the script list is
// brought up to date in order, and script marks let a changed script and all
// later ones be dropped and read again.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "load/load.h"

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "input/input.h"
#include "static/static.h"
#include "storage/storage.h"
#include "translate/translate.h"
#include "types/types.h"

ScriptList scripts;

namespace {

struct LoaderState {
  const char* currentFile = nullptr;  // borrowed: a script list entry or the project name
  char* lastFile = nullptr;           // owned copy
  int lastLine = 0;
};
LoaderState loader;

struct FileInfo {
  long time = 0;
  long size = 0;
};

// Nanoseconds are included so that a change within the same second is seen. A
// file that cannot be examined gets time 0; reading it then reports the failure.
FileInfo fileInfo(const char* name) {
  FileInfo info;
  struct stat st {};
  if (stat(name, &st) == 0) {
    info.time = static_cast<long>(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec;
    info.size = static_cast<long>(st.st_size);
  }
  return info;
}

}  // namespace

void setCurrentFile(const char* name) { loader.currentFile = name; }
const char* currentFile() { return loader.currentFile; }

void setLastFile(const char* name, int line) {
  if (name == nullptr) {
    std::free(loader.lastFile);
    loader.lastFile = nullptr;
  } else if (name != loader.lastFile) {
    setText(loader.lastFile, name);
  }
  loader.lastLine = line;
}

void addScriptName(const char* s) {
  if (s[0] == '-' || s[0] == '+') {
    processOption(s);
    return;
  }
  if (scripts.namesCount >= MAX_SCRIPTS) errorAt(0, "Too many script files (maximum of %d allowed)", MAX_SCRIPTS);
  scripts.names[scripts.namesCount] = copyString(s);
  scripts.namesCount++;
}

const char* lastFileName() { return loader.lastFile; }
int lastFileLine() { return loader.lastLine; }

void readScript(const char* name, long size) {
  setCurrentFile(name);
  std::printf("Reading script file \"%s\":\n", name);
  std::fflush(stdout);
  setLastFile(name, 0);
  parseScript(name, size);
  checkDefns();
  // The type checker looks up the prelude's classes and names before it checks
  // the prelude itself.
  if (scripts.scriptsLoaded == 0) controlBroadcast(Control::PRELUDE);
  typeChecking();
  compileDefinitions();
  setCurrentFile(nullptr);
}

// Mark i - 1 holds the state after scripts 0 .. i - 1, so restoring it drops
// script i and everything after it; the prelude has no mark of its own.
void loadScripts(int start) {
  for (int i = start; i < scripts.namesCount; i++) {
    FileInfo info = fileInfo(scripts.names[i]);
    if (i < scripts.scriptsLoaded && info.time != scripts.times[i]) {
      restoreScriptMark(i - 1);
      scripts.scriptsLoaded = i;
    }
    if (i >= scripts.scriptsLoaded) {
      scripts.times[i] = info.time;
      // A command's temporary mark may sit where mark i - 1 belongs (:find
      // takes one before it reloads); it is replaced, or later commands would
      // restore a mark taken before script i and lose that script.
      if (i >= 1) {
        restoreScriptMark(i - 1);
        startScriptMark();
      }
      readScript(scripts.names[i], info.size);
      scripts.scriptsLoaded = i + 1;
    }
  }
}

void readScripts(int start) {
  loadScripts(start);
  if (toggles.listFiles) listLoadedScripts();
  if (scripts.scriptsLoaded <= 1) setLastFile(nullptr, 0);
}

void listLoadedScripts() {
  std::printf("\nWendle session for:");
  if (scripts.projectLoaded) std::printf(" (project: %s)", scripts.projectName);
  for (int i = 0; i < scripts.scriptsLoaded; i++) std::printf("\n%s", scripts.names[i]);
  std::printf("\n");
  std::fflush(stdout);
}

void dropScripts(int start) {
  for (int i = start; i < scripts.namesCount; i++) {
    std::free(scripts.names[i]);
    scripts.names[i] = nullptr;
  }
  restoreScriptMark(start - 1);
  scripts.namesCount = start;
  if (scripts.scriptsLoaded > 0) scripts.scriptsLoaded = start;
}

void forgetProject() {
  std::free(scripts.projectName);
  scripts.projectName = nullptr;
  scripts.projectLoaded = false;
}

void useProject(const char* name) {
  char* copy = copyString(name);  // name may be the project name that forgetProject frees
  forgetProject();
  scripts.projectName = copy;
  openProjectFile(scripts.projectName);
  setCurrentFile(scripts.projectName);
  dropScripts(1);
  while (const char* word = readFilename()) addScriptName(word);
  if (scripts.namesCount <= 1) errorAt(0, "Empty project file");
  setCurrentFile(nullptr);
  scripts.projectLoaded = true;
}
