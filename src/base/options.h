// Settings, toggles, option strings and the script list, shared by both programs.
#pragma once

#include <cstdint>

struct Toggles {
  std::int16_t showStats = 1;          // s
  std::int16_t showType = 0;           // t
  std::int16_t showDicts = 0;          // d
  std::int16_t failOnError = 1;        // f
  std::int16_t gcMessages = 0;         // g
  std::int16_t conformality = 1;       // c
  std::int16_t literate = 0;           // l
  std::int16_t literateErrors = 1;     // e
  std::int16_t fromIntegerLits = 0;    // i
  std::int16_t optimiseAndOr = 1;      // o
  std::int16_t catchAmbiguous = 0;     // u
  std::int16_t progressDots = 0;       // .
  std::int16_t listFiles = 1;          // w
  std::int16_t overloadSingleton = 1;  // 1
  std::int16_t fullKindErrors = 0;     // k
  std::int16_t anyEvidence = 1;        // a (wendc only; always on in wendle)
  std::int16_t failSilently = 1;       // E (wendc only; always on in wendle)
  std::int16_t debugListing = 0;       // D (wendc only)
};
extern Toggles toggles;

struct ToggleEntry {
  char letter;  // NUL ends the table
  const char* description;
  std::int16_t* flag;
};
// Each program defines its own table; its order is that of the help listing.
extern const ToggleEntry toggleTable[];

inline constexpr int DEFAULT_HEAP = 28000;
inline constexpr int MIN_HEAP = 7500;
inline constexpr int MAX_HEAP = 32765;
inline constexpr int MAX_SCRIPTS = 64;

struct Settings {
  int heapSize = DEFAULT_HEAP;
  char* prompt = nullptr;
  char* repeatString = nullptr;
  char* outputName = nullptr;
};
extern Settings settings;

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

char* copyString(const char* s);  // owned copy; "String storage space exhausted"
void setText(char*& slot, const char* s);  // replaces an owned text, freeing the old one
void processOption(const char* s);
void addScriptName(const char* s);
void optionHelp();

// Loading: both programs read the prelude, the scripts and project files alike.
void readScripts(int start);  // brings the loaded scripts up to date from entry start on
void readScript(const char* name, long size);
void dropScripts(int start);  // forgets entries from start on and what they produced
void useProject(const char* name);
void forgetProject();
void listLoadedScripts();  // "Wendle session for:" and the loaded scripts
const char* lastFileName();  // the place :edit opens, nullptr when none
int lastFileLine();
