// The tables of type constructors, names, classes, instances, index entries and
// dictionaries, and the table of files opened for reading by programs.
#include <cstdlib>

#include "storage/internal.h"

// Hands out table entries by raising a counter per table, so an entry's Cell is its range's base
// plus its position, and entries are dropped only from the top, by lowering the counter. Type
// constructors and names are also chained by text in hash buckets, while classes are searched in
// order. The collector's marking stops at the same counters. installTables must run before
// instances, index entries or dictionaries are used, since their arrays are allocated there. File
// slots, in contrast, are freed one by one and reused.
SymbolTables symbols;
BuiltinConstructors constructors;
std::FILE* openFiles[NUM_FILES];

// Can run again: the old arrays are freed first, and on the first run the pointers are null, which
// free accepts. Old tycon, name and class records stay in place, but the lowered counters and
// emptied buckets hide them.
void installTables() {
  std::free(symbols.instances);
  std::free(symbols.index);
  std::free(symbols.dicts);
  for (auto& b : symbols.tyconBuckets) b = Cell();
  for (auto& b : symbols.nameBuckets) b = Cell();
  symbols.tyconHw = TYCON_BASE;
  symbols.nameHw = NAME_BASE;
  symbols.classHw = CLASS_BASE;
  symbols.instHw = INSTANCE_BASE;
  symbols.indexCount = 0;
  symbols.dictCount = 0;
  // calloc runs no member initializers, so an untouched index entry holds 0 in its links, not -1;
  // newInst and newIdx write the whole record when they hand it out.
  symbols.instances = static_cast<InstanceRecord*>(std::calloc(NUM_INSTANCES, sizeof(InstanceRecord)));
  symbols.index = static_cast<IndexEntry*>(std::calloc(NUM_INDEX, sizeof(IndexEntry)));
  symbols.dicts = static_cast<Cell*>(std::calloc(NUM_DICTS, sizeof(Cell)));
  if (!symbols.instances || !symbols.index || !symbols.dicts) errorAt(0, "Cannot allocate instance tables");
}

// --- Type constructors -----------------------------------------------------------

Cell newTycon(Text t) {
  if (symbols.tyconHw - TYCON_BASE >= NUM_TYCONS) errorAt(0, "Type constructor storage space exhausted");
  Cell tc(symbols.tyconHw++);
  // The cast keeps the bucket in range for invented dictionary texts, which are negative: -1
  // becomes 65535 and falls in bucket 255, where a signed remainder would give -1.
  int bucket = static_cast<std::uint16_t>(t.raw) % NUM_BUCKETS;
  tycon(tc) = TyconRecord{};
  tycon(tc).text = t;
  // Linking at the head makes findTycon return the newest entry of a text, and dropNewerEntries
  // depends on this order.
  tycon(tc).nextInBucket = symbols.tyconBuckets[bucket];
  symbols.tyconBuckets[bucket] = tc;
  return tc;
}

Cell findTycon(Text t) {
  int bucket = static_cast<std::uint16_t>(t.raw) % NUM_BUCKETS;
  for (Cell tc = symbols.tyconBuckets[bucket]; tc.raw != 0; tc = tycon(tc).nextInBucket)
    if (tycon(tc).text == t) return tc;
  return Cell();
}

Cell addPrimTycon(const char* s, Cell kind, Cell what, Cell defn) {
  Cell tc = newTycon(findText(s));
  tycon(tc).line = 0;
  tycon(tc).kind = kind;
  tycon(tc).what = what;
  tycon(tc).defn = defn;
  int arity = 0;
  // Counts the argument kinds along the snd chain: (STAR, (STAR, STAR)) gives 2. STAR is 102,
  // above LAST_TAG, so it does not count as a tag; a tagged pair ends the walk.
  for (Cell k = kind; isPair(k) && !isTag(fst(k)); k = snd(k)) arity++;
  tycon(tc).arity = static_cast<std::int16_t>(arity);
  return tc;
}

// --- Names -----------------------------------------------------------------------

Cell newName(Text t) {
  if (symbols.nameHw - NAME_BASE >= NUM_NAMES) errorAt(0, "Name storage space exhausted");
  Cell n(symbols.nameHw++);
  int bucket = static_cast<std::uint16_t>(t.raw) % NUM_BUCKETS;
  std::int16_t code = name(n).code;  // the code address is not set at creation
  name(n) = NameRecord{};
  name(n).code = code;
  name(n).text = t;
  name(n).nextInBucket = symbols.nameBuckets[bucket];
  symbols.nameBuckets[bucket] = n;
  return n;
}

Cell findName(Text t) {
  int bucket = static_cast<std::uint16_t>(t.raw) % NUM_BUCKETS;
  for (Cell n = symbols.nameBuckets[bucket]; n.raw != 0; n = name(n).nextInBucket)
    if (name(n).text == t) return n;
  return Cell();
}

Cell addPrimCfun(const char* s, int arity, int number, Cell type) {
  Cell n = newName(findText(s));
  name(n).arity = static_cast<std::int16_t>(arity);
  name(n).number = static_cast<std::int16_t>(number);
  name(n).type = type;
  name(n).defn = CONSTRUCTOR_DEFN;
  return n;
}

// --- Classes, instances, index entries, dictionaries --------------------------------

Cell newClass(Text t) {
  if (symbols.classHw - CLASS_BASE >= NUM_CLASSES) errorAt(0, "Class storage space exhausted");
  Cell c(symbols.classHw++);
  cclass(c) = ClassRecord{};
  cclass(c).text = t;
  return c;
}

Cell findClass(Text t) {
  // Takes the oldest match, unlike the bucket searches. With no chains to mend, dropping classes
  // needs only a lower classHw.
  for (int c = CLASS_BASE; c < symbols.classHw; c++)
    if (cclass(Cell(c)).text == t) return Cell(c);
  return Cell();
}

Cell newInst() {
  if (symbols.instHw - INSTANCE_BASE >= NUM_INSTANCES) errorAt(0, "Instance storage space exhausted");
  Cell i(symbols.instHw++);
  inst(i) = InstanceRecord{};
  return i;
}

int newIdx(Cell key) {
  if (symbols.indexCount >= NUM_INDEX) errorAt(0, "Index storage space exhausted");
  int i = symbols.indexCount++;
  symbols.index[i] = IndexEntry{key, -1, -1};
  return i;
}

// Reserves n consecutive entries and returns the index of the first. With 390 in use, n = 10 just
// fits and returns 390; n = 11 is an error and leaves the count unchanged.
int allocDicts(int n) {
  if (symbols.dictCount + n > NUM_DICTS) errorAt(0, "Dictionary storage space exhausted");
  int start = symbols.dictCount;
  symbols.dictCount += n;
  // The new entries are roots from now on; what a dropped script left there is not.
  for (int i = start; i < symbols.dictCount; i++) symbols.dicts[i] = Cell();
  return start;
}

// mark stores back the Cell that markCell returns, so every field is passed by reference. Bucket
// links are left out because they hold table entries, not pairs. Entries above the counters are no
// longer roots.
void markTables() {
  mark(constructors.nameNil);
  mark(constructors.nameCons);
  mark(constructors.nameFalse);
  mark(constructors.nameTrue);
  for (int t = TYCON_BASE; t < symbols.tyconHw; t++) {
    TyconRecord& r = tycon(Cell(t));
    mark(r.defn);
    mark(r.kind);
    mark(r.what);
  }
  for (int n = NAME_BASE; n < symbols.nameHw; n++) {
    NameRecord& r = name(Cell(n));
    mark(r.type);
    mark(r.defn);
  }
  for (int c = CLASS_BASE; c < symbols.classHw; c++) {
    ClassRecord& r = cclass(Cell(c));
    mark(r.kinds);
    mark(r.head);
    mark(r.supers);
    mark(r.members);
    mark(r.defaults);
    mark(r.instances);
  }
  for (int i = INSTANCE_BASE; i < symbols.instHw; i++) {
    InstanceRecord& r = inst(Cell(i));
    mark(r.kinds);
    mark(r.head);
    mark(r.context);
    mark(r.members);
  }
}

void markDicts() {
  for (int i = 0; i < symbols.dictCount; i++) mark(symbols.dicts[i]);
}

// --- Open files ---------------------------------------------------------------------

Cell openFile(const char* path) {
  int slot = 0;
  while (slot < NUM_FILES && openFiles[slot]) slot++;
  if (slot == NUM_FILES) {
    garbageCollect();  // closes the files of unreachable file references
    // The collection may have emptied any slot, so the search starts over.
    slot = 0;
    while (slot < NUM_FILES && openFiles[slot]) slot++;
    if (slot == NUM_FILES) errorAt(0, "Too many files open; cannot open %s", path);
  }
  openFiles[slot] = std::fopen(path, "r");
  // A failed open has stored null, so the slot is still free.
  if (!openFiles[slot]) return Cell();
  // FILE_REF is a box tag: the snd is a plain slot number and must not be followed as a Cell.
  Cell ref = makePair(FILE_REF, Cell(slot));
  heap.fileRefsMayExist = true;  // after the allocation, whose collection would not see it
  return ref;
}

// An empty or out-of-range slot is ignored, which lets closeAllFiles pass every slot. Setting the
// entry to null frees the slot and prevents a second fclose.
void closeFile(int slot) {
  if (slot < 0 || slot >= NUM_FILES || !openFiles[slot]) return;
  std::fclose(openFiles[slot]);
  openFiles[slot] = nullptr;
}

std::FILE* fileInSlot(int slot) { return slot >= 0 && slot < NUM_FILES ? openFiles[slot] : nullptr; }

void closeAllFiles() {
  for (int slot = 0; slot < NUM_FILES; slot++) closeFile(slot);
}
