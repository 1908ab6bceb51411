// Settings, toggles and option strings, shared by both programs.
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
// Each program's host has its own table (base/host.h), in the order of its help
// listing. The entries both programs have are these:
namespace sharedToggles {
inline constexpr ToggleEntry showDicts{'d', "Show dictionary values in output exprs", &toggles.showDicts};
inline constexpr ToggleEntry gcMessages{'g', "Print no. cells recovered after gc", &toggles.gcMessages};
inline constexpr ToggleEntry conformality{'c', "Test conformality for pattern bindings", &toggles.conformality};
inline constexpr ToggleEntry literateErrors{'e', "Warn about errors in literate scripts", &toggles.literateErrors};
inline constexpr ToggleEntry fromIntegerLits{'i', "Apply fromInteger to integer literals", &toggles.fromIntegerLits};
inline constexpr ToggleEntry optimiseAndOr{'o', "Optimise use of (&&) and (||)", &toggles.optimiseAndOr};
inline constexpr ToggleEntry catchAmbiguous{'u', "Catch ambiguously typed top-level vars", &toggles.catchAmbiguous};
inline constexpr ToggleEntry progressDots{'.', "Print dots to show progress", &toggles.progressDots};
inline constexpr ToggleEntry overloadSingleton{'1', "Overload singleton list notation", &toggles.overloadSingleton};
inline constexpr ToggleEntry endOfTable{'\0', nullptr, nullptr};
}  // namespace sharedToggles

inline constexpr int DEFAULT_HEAP = 28000;
inline constexpr int MIN_HEAP = 7500;
inline constexpr int MAX_HEAP = 32765;

struct Settings {
  int heapSize = DEFAULT_HEAP;
  char* prompt = nullptr;
  char* repeatString = nullptr;
  char* outputName = nullptr;
  bool heapSizeFixed = false;  // the heap exists: -h is refused
};
extern Settings settings;

char* copyString(const char* s);  // owned copy; "String storage space exhausted"
void setText(char*& slot, const char* s);  // replaces an owned text, freeing the old one
void processOption(const char* s);
void optionHelp();
