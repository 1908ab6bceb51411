// The text store with its hash index, invented names, the fixity table, the code
// store counter and the expression kept for the repeat token.
#include <cstring>

#include "storage/internal.h"

TextStore texts;
FixityTable fixities;
int codeCount = 0;

namespace {

// The bucket of a text is part of the store's observable order: eight times
// its first byte plus the sum of its bytes, each signed and times three more
// than its index. Only the low bits count, so the sum may be taken in int.
int bucketOfSum(const char* s, int sum) {
  return (8 * static_cast<signed char>(s[0]) + sum) & (TEXT_BUCKETS - 1);
}

int bucketOf(const char* s) {
  int sum = 0;
  for (int k = 0; s[k]; k++) sum += static_cast<signed char>(s[k]) * (3 + k);
  return bucketOfSum(s, sum);
}

// The strings compared are a token's few characters: a loop costs less than a
// call of strcmp.
bool sameString(const char* a, const char* b) {
  for (; *a == *b; a++, b++)
    if (*a == 0) return true;
  return false;
}

Text storeText(const char* s, int bucket) {
  int len = static_cast<int>(std::strlen(s));
  if (texts.textHw + len + 1 > texts.textTop) errorAt(0, "Character string storage space exhausted");
  Text t(texts.textHw);
  std::memcpy(texts.chars + texts.textHw, s, static_cast<std::size_t>(len) + 1);
  texts.textHw += len + 1;
  if (texts.slots[bucket] < 0) texts.slots[bucket] = t.raw;
  texts.olderInBucket[t.raw] = texts.newestInBucket[bucket];
  texts.newestInBucket[bucket] = t.raw;
  return t;
}

}  // namespace

void installTexts() {
  texts.textHw = 0;
  texts.textTop = TEXT_STORE_SIZE;
  texts.nextInventedVar = INVENTED_VAR_BASE;
  texts.nextInventedDict = -1;
  texts.savedExpr = Cell();
  texts.exprSaved = false;
  for (auto& slot : texts.slots) slot = -1;
  for (auto& newest : texts.newestInBucket) newest = -1;
  fixities.count = 0;
  codeCount = 0;
}

namespace {

// Every string is stored once, so walking the bucket's own chain finds the same
// text as scanning the store from the bucket's earliest text onwards.
Text findInBucket(const char* s, int bucket) {
  for (int t = texts.newestInBucket[bucket]; t >= 0; t = texts.olderInBucket[t])
    if (sameString(texts.chars + t, s)) return Text(t);
  return storeText(s, bucket);
}

}  // namespace

Text findText(const char* s) { return findInBucket(s, bucketOf(s)); }

Text findTextWithSum(const char* s, int sum) { return findInBucket(s, bucketOfSum(s, sum)); }

const char* textToStr(Text t) {
  static char invented[16];
  if (t.raw < 0) {
    std::snprintf(invented, sizeof invented, "d%d", -t.raw);
    return invented;
  }
  if (t.raw >= INVENTED_VAR_BASE) {
    std::snprintf(invented, sizeof invented, "v%d", t.raw - INVENTED_VAR_BASE);
    return invented;
  }
  return texts.chars + t.raw;
}

bool isInventedText(Text t) { return t.raw < 0 || t.raw >= INVENTED_VAR_BASE; }

Text inventText() { return Text(texts.nextInventedVar++); }
Text inventDictText() { return Text(texts.nextInventedDict--); }

Text saveText(Text t) {
  const char* s = textToStr(t);
  int len = static_cast<int>(std::strlen(s));
  if (texts.textHw + len + 1 > texts.textTop) errorAt(0, "Character string storage space exhausted");
  texts.textTop -= len + 1;
  std::memmove(texts.chars + texts.textTop, s, static_cast<std::size_t>(len) + 1);
  return Text(texts.textTop);
}

void restoreTextHw(int hw) {
  texts.textHw = hw;
  for (auto& slot : texts.slots)
    if (slot >= hw) slot = -1;
  for (auto& newest : texts.newestInBucket)
    while (newest >= hw) newest = texts.olderInBucket[newest];
}

void resetTextTop() {
  if (!texts.exprSaved) texts.textTop = TEXT_STORE_SIZE;
}

// --- Fixities ------------------------------------------------------------------

void addSyntax(int line, Text t, int syntax) {
  for (int i = 0; i < fixities.count; i++)
    if (fixities.texts[i] == t) errorAt(line, "Attempt to redefine syntax of operator \"%s\"", textToStr(t));
  if (fixities.count >= NUM_FIXITIES) errorAt(line, "Too many fixity declarations");
  fixities.texts[fixities.count] = t;
  fixities.syntax[fixities.count] = static_cast<std::int16_t>(syntax);
  fixities.count++;
}

int syntaxOf(Text t) {
  for (int i = 0; i < fixities.count; i++)
    if (fixities.texts[i] == t) return fixities.syntax[i];
  const char* s = textToStr(t);
  bool letter = (s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z') || s[0] == '_';
  return (letter || std::strcmp(s, "[]") == 0) ? 0 : DEFAULT_SYNTAX;
}

// --- Code store counter ----------------------------------------------------------

int allocCode(int n) {
  int start = codeCount;
  if (start + n > CODE_STORE_SIZE - 1) errorAt(0, "Program code storage space exhausted");
  codeCount = start + n;
  return start;
}

int codeCounter() { return codeCount; }

// --- The kept expression -----------------------------------------------------------

namespace {

// Copies an expression into a slot of a copy that is already a root; saving
// turns its texts into strings of the downward region, restoring turns them
// back into interned texts. Each new pair is linked into the copy before its
// fields are copied, so the copy needs no roots of its own, however deep.
void copyInto(Cell e, bool saving, Cell& slot) {
  Cell* into = &slot;
  for (;;) {
    if (!isPair(e)) {
      *into = e;
      return;
    }
    Cell f = fst(e);
    if (isBoxTag(f)) {
      Cell s = snd(e);
      if (f.raw >= IDENT_VAR && f.raw <= STRING_LIT) {
        Text t(s.raw);
        s = textCell(saving ? saveText(t) : findText(texts.chars + t.raw));
      }
      *into = makePair(f, s);
      return;
    }
    Cell c = makePair(Cell(), Cell());
    *into = c;
    copyInto(f, saving, fstRef(c));
    into = &sndRef(c);
    e = snd(e);
  }
}

Cell copyExpr(Cell e, bool saving) {
  Roots roots;
  Cell& copy = roots.hold(Cell());
  copyInto(e, saving, copy);
  return copy;
}

}  // namespace

void saveExpr(Cell e) {
  texts.savedExpr = Cell();
  texts.exprSaved = false;
  texts.textTop = TEXT_STORE_SIZE;
  Cell copy = copyExpr(e, true);
  texts.savedExpr = copy;
  texts.exprSaved = true;
}

Cell restoreExpr() {
  if (!texts.exprSaved) return Cell();
  return copyExpr(texts.savedExpr, false);
}

void markSavedExpr() { mark(texts.savedExpr); }
