// State of the storage module that its files share but other modules do not see.
#pragma once

#include "storage/storage.h"

inline constexpr int TEXT_BUCKETS = 512;

struct TextStore {
  char chars[TEXT_STORE_SIZE];
  int textHw = 0;                     // texts grow upwards from 0
  int textTop = TEXT_STORE_SIZE;      // saved strings grow downwards from here
  std::int16_t slots[TEXT_BUCKETS];   // earliest text of each bucket, or -1
  std::int16_t newestInBucket[TEXT_BUCKETS];    // search chains, newest first
  std::int16_t olderInBucket[TEXT_STORE_SIZE];
  int nextInventedVar = INVENTED_VAR_BASE;
  int nextInventedDict = -1;
  Cell savedExpr;
  bool exprSaved = false;
};
extern TextStore texts;

struct FixityTable {
  Text texts[NUM_FIXITIES];
  std::int16_t syntax[NUM_FIXITIES];
  int count = 0;
};
extern FixityTable fixities;

extern int codeCount;                   // the program code store counter
extern std::FILE* openFiles[NUM_FILES];

// The collector's marks: one byte a pair, markBase[c] for pair c, at a fixed
// address like the pairs' words, so that a test or a mark is one instruction.
// The 64 bytes past the last pair are always set: they end the last run of
// free pairs the allocator lists.
inline constexpr int MARK_TAIL = 64;
inline constexpr std::uint8_t MARKED = 0xFF;
struct MarkBytes {
  std::uint8_t bytes[HEAP_WORDS + MARK_TAIL];
};
extern MarkBytes markBytes;
inline constexpr std::uint8_t* markBase = markBytes.bytes + HEAP_WORDS;
inline std::uint8_t& markByte(Cell c) {
  return *reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(markBase) +
                                          static_cast<std::intptr_t>(c.raw));
}

void installHeap();
void clearMarks();
#ifdef WENDLE_ROOT_CHECK
void collectForRootCheck();  // a collection that leaves no visible trace
#else
int startWindows();          // after marking: the windows from the lowest pair, and how many pairs are free
#endif
void installTexts();
void installTables();
void markTables();
void markDicts();
void markSavedExpr();
void clearScriptMarks();
void closeAllFiles();
void resetTextTop();
void restoreTextHw(int hw);  // RESET: the downward region is free unless an expression is saved
