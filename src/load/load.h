// Start-up and loading, shared by both programs: the command line, the script
// list, loading the prelude and the scripts (again when they change), project
// files, and the file being read for error reports.
#pragma once

inline constexpr int MAX_SCRIPTS = 64;

// The prelude (entry 0) and the scripts after it.
struct ScriptList {
  char* names[MAX_SCRIPTS] = {};
  long times[MAX_SCRIPTS] = {};
  int namesCount = 1;
  int scriptsLoaded = 0;
  char* projectName = nullptr;
  bool projectLoaded = false;
};
extern ScriptList scripts;

// The prelude (WENDLE, else "standard.prelude"), the options and script names
// of the command line and a project file after "+"; broadcasts INSTALL once the
// options are read (they may set the heap size).
void readCommandLine(int argc, char** argv);

void addScriptName(const char* s);  // an option string when it starts with + or -
void loadScripts(int start);   // brings the loaded scripts up to date from entry start on
void readScripts(int start);   // loadScripts, then the listing of toggle w
void readScript(const char* name, long size);
void dropScripts(int start);  // forgets entries from start on and what they produced
void useProject(const char* name);
void forgetProject();
void listLoadedScripts();  // "Wendle session for:" and the loaded scripts

// The name of the file being read (for error headers), or nullptr.
void setCurrentFile(const char* name);
const char* currentFile();
// The place that :edit opens; set when a script is read and by errors while reading.
void setLastFile(const char* name, int line);
const char* lastFileName();  // nullptr when none
int lastFileLine();
