// Script marks: the high-water marks of every table and store, recorded before
// each script and each command, so that what came after can be dropped.
#include "storage/internal.h"

namespace {

// Scripts nest like a stack: startScriptMark pushes the current counters of the stores and tables,
// and restoreScriptMark(k) puts mark k's counters back, which drops whatever was added since.
// Lowering a counter is not enough where older entries link to newer ones, so the restore also
// repairs hash chains, instance lists and index links.
inline constexpr int MAX_MARKS = 64;

struct ScriptMark {
  std::int16_t textHw, nextInventedVar, nextInventedDict, fixityCount, codeCount;
  std::int16_t tyconHw, nameHw, classHw, instHw, indexCount, dictCount;
};

struct MarkTable {
  ScriptMark marks[MAX_MARKS];
  int count = 0;
} markTable;

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

// New entries go in at the head of a chain and have the highest Cells, so the dropped ones come
// first and the loop may stop at the first Cell below hw. NIL, being 0, stops it too.
void dropNewerEntries(Cell* buckets, int hw, bool names) {
  for (int b = 0; b < NUM_BUCKETS; b++)
    while (buckets[b].raw >= hw) buckets[b] = names ? name(buckets[b]).nextInBucket : tycon(buckets[b]).nextInBucket;
}

}  // namespace

void clearScriptMarks() { markTable.count = 0; }
int scriptMarkCount() { return markTable.count; }

void startScriptMark() {
  if (markTable.count >= MAX_MARKS) errorAt(0, "Too many script/module files in use");
  markTable.marks[markTable.count++] = ScriptMark{
      s16(texts.textHw),      s16(texts.nextInventedVar), s16(texts.nextInventedDict), s16(fixities.count),
      s16(codeCount),         s16(symbols.tyconHw),       s16(symbols.nameHw),         s16(symbols.classHw),
      s16(symbols.instHw),    s16(symbols.indexCount),    s16(symbols.dictCount)};
}

// Mark k itself goes as well: with three marks, k = 1 leaves only mark 0. A k out of range changes
// nothing.
void restoreScriptMark(int k) {
  if (k < 0 || k >= markTable.count) return;
  const ScriptMark& m = markTable.marks[k];
  restoreTextHw(m.textHw);
  texts.nextInventedVar = m.nextInventedVar;
  texts.nextInventedDict = m.nextInventedDict;
  fixities.count = m.fixityCount;
  codeCount = m.codeCount;
  symbols.tyconHw = m.tyconHw;
  symbols.nameHw = m.nameHw;
  symbols.classHw = m.classHw;
  symbols.instHw = m.instHw;
  symbols.indexCount = m.indexCount;
  symbols.dictCount = m.dictCount;
  dropNewerEntries(symbols.tyconBuckets, m.tyconHw, false);
  dropNewerEntries(symbols.nameBuckets, m.nameHw, true);
  // classHw is already lowered, so only surviving classes are visited; a later script may have
  // given them instances.
  for (int c = CLASS_BASE; c < symbols.classHw; c++) {
    ClassRecord& r = cclass(Cell(c));
    if (r.dictIndex >= symbols.indexCount) r.dictIndex = -1;
    Cell kept;
    Cell last;
    // Relinks the surviving list cells in place and in order, without allocating: with instHw
    // 2113, the list 2112, 2115, 2111 becomes 2112, 2111.
    for (Cell is = r.instances; isPair(is); is = snd(is)) {
      if (fst(is).raw >= symbols.instHw) continue;
      if (isPair(last))
        setSnd(last, is);
      else
        kept = is;
      last = is;
    }
    // Cuts off dropped instances that followed the last one kept.
    if (isPair(last)) setSnd(last, Cell());
    r.instances = kept;
  }
  for (int i = 0; i < symbols.indexCount; i++)
    if (symbols.index[i].nextAlt >= symbols.indexCount) symbols.index[i].nextAlt = -1;
  markTable.count = k;
}

bool isInCurrentScript(Cell n) {
  return markTable.count == 0 || n.raw >= markTable.marks[markTable.count - 1].nameHw;
}

// Returns the first mark set after n was made: with nameHw 1400 and 1450 in two marks, name 1390
// gives 0 and 1420 gives 1. A name newer than the last mark is an internal error.
int moduleThisName(Cell n) {
  for (int i = 0; i < markTable.count; i++)
    if (n.raw < markTable.marks[i].nameHw) return i;
  internalError("moduleThisName");
}
