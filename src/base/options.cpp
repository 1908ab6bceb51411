// Settings, toggles and option strings, shared by both programs. Each program
// supplies its own toggle table through its host; everything here only walks it.
#include "base/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/host.h"
#include "base/report.h"

Toggles toggles;
Settings settings;

char* copyString(const char* s) {
  char* copy = static_cast<char*>(std::malloc(std::strlen(s) + 1));
  if (copy == nullptr) errorAt(0, "String storage space exhausted");
  return std::strcpy(copy, s);
}

void setText(char*& slot, const char* s) {
  char* copy = copyString(s);  // before the free: s may be the old text itself
  std::free(slot);
  slot = copy;
}

namespace {

const ToggleEntry* findToggle(char letter) {
  for (const ToggleEntry* t = host().toggleTable; t->letter != '\0'; t++)
    if (t->letter == letter) return t;
  return nullptr;
}

// Reads the digits of an 'h' option and returns the first character after them.
const char* readHeapSize(const char* p) {
  long n = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (n <= MAX_HEAP) n = n * 10 + (*p - '0');  // stays bounded however long the digits run
    p++;
  }
  if (n < MIN_HEAP) n = MIN_HEAP;
  if (n > MAX_HEAP) n = MAX_HEAP;
  settings.heapSize = static_cast<int>(n);
  return p;
}

}  // namespace

// Within one word every toggle gets the value of its leading sign; 'h' reads
// digits and goes on, while 'p', 'r' and 'n' take the rest of the word.
void processOption(const char* s) {
  std::int16_t value = s[0] == '+' ? 1 : 0;
  const char* p = s + 1;
  while (*p != '\0') {
    char c = *p++;
    switch (c) {
      case 'h':
        if (settings.heapSizeFixed) errorAt(0, "Cannot change heap size");
        p = readHeapSize(p);
        break;
      case 'p':
      case 'r':
      case 'n':
        if (*p != '\0') setText(c == 'p' ? settings.prompt : c == 'r' ? settings.repeatString : settings.outputName, p);
        return;
      default: {
        const ToggleEntry* t = findToggle(c);
        if (t == nullptr) errorAt(0, "Unknown toggle `%c'", c);
        *t->flag = value;
      }
    }
  }
}

void optionHelp() {
  std::printf("TOGGLES: groups begin with +/- to turn options on/off resp.\n");
  const ToggleEntry* table = host().toggleTable;
  for (const ToggleEntry* t = table; t->letter != '\0'; t++) std::printf("%-5c%s\n", t->letter, t->description);
  std::printf("\nOTHER OPTIONS: (leading + or - makes no difference)\n");
  std::printf("%-5s%s\n", "hnum", "Set heap size (cannot be changed within Wendle)");
  std::printf("%-5s%s\n", "pstr", "Set prompt string to str");
  std::printf("%-5s%s\n", "rstr", "Set repeat last expression string to str");
  std::printf("\nCurrent settings: ");
  for (int on = 1; on >= 0; on--) {
    bool any = false;
    for (const ToggleEntry* t = table; t->letter != '\0'; t++) {
      if ((*t->flag != 0) != (on == 1)) continue;
      if (!any) std::putchar(on ? '+' : '-');
      any = true;
      std::putchar(t->letter);
    }
    if (any) std::putchar(' ');
  }
  std::printf("-h%d -p%s -r%s\n", settings.heapSize, settings.prompt ? settings.prompt : "",
              settings.repeatString ? settings.repeatString : "");
}
