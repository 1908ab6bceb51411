// Instances and dictionaries: one-way matching of predicates, the instance order
// of each class with its overlap check, and the dictionaries built for closed
// predicates, found again through each class's index trie.
#include <cstdio>
#include <vector>

#include "code/primitives.h"
#include "output/output.h"
#include "static/static.h"
#include "types/infer.h"

namespace {

TypeChecker::Work& work() { return checker.work; }

// Follows a synonym's parameter to the pattern argument it stands for.
void followParameter(Cell& pat, int& po) {
  if (cellKind(pat) != OFFSET) return;
  const TypeVar& v = typeVar(po + offsetOf(pat));
  if (v.bound == Cell()) return;
  pat = v.bound;
  po = v.offset;
}

// The key path of a type: its head constructor, then its arguments from the last
// to the first, each in the same prefix order. Each key of a path takes an index
// entry of its own, so a path longer than the index table is in no trie and can
// join none: collecting stops there, as the type behind a chain of bindings can
// be exponentially larger than the bindings.
constexpr std::size_t LONGEST_KEY_PATH = NUM_INDEX;

void indexType(Cell t, int o, std::vector<Cell>& keys) {
  for (;;) {
    if (keys.size() > LONGEST_KEY_PATH) return;
    if (derefType(t, o) != NO_VAR) internalError("indexType");
    Cell h = typeHead(t, o);
    if (isSynonymApplication(h)) {
      expandSynonym(h, t, o);
      continue;
    }
    keys.push_back(h);
    for (; cellKind(t) == APPLICATION; derefType(t, o)) {
      indexType(snd(t), o, keys);
      t = fst(t);
    }
    return;
  }
}

std::vector<Cell> keyPath(Cell pred, int o) {
  std::vector<Cell> keys;
  for (; cellKind(pred) == APPLICATION; pred = fst(pred)) indexType(snd(pred), o, keys);
  return keys;
}

// A level's first node is kept in the class (the root) or in the previous node.
// A link beyond the index table's end is left from before a script was dropped.
int levelStart(Cell cls, int prev) {
  int n = prev < 0 ? cclass(cls).dictIndex : indexEntry(prev).nextLevel;
  return n < symbols.indexCount ? n : -1;
}

void setLevelStart(Cell cls, int prev, int node) {
  if (prev < 0) cclass(cls).dictIndex = static_cast<std::int16_t>(node);
  else indexEntry(prev).nextLevel = static_cast<std::int16_t>(node);
}

int findInLevel(int node, Cell key) {
  for (; node >= 0; node = indexEntry(node).nextAlt)
    if (indexEntry(node).key == key) return node;
  return -1;
}

// A dictionary number still in use: its slot 0 refers to itself.
bool isDict(int d) {
  return d >= 0 && d < symbols.dictCount && isTagged(dict(d), DICT_REF) && snd(dict(d)).raw == d;
}

// Finds the dictionary of a key path: returns its number, or -1 with the length
// of the path's prefix that exists and the last node of that prefix.
int lookupIndex(Cell cls, const std::vector<Cell>& keys, std::size_t& found, int& last) {
  last = -1;
  for (found = 0; found < keys.size(); found++) {
    int node = findInLevel(levelStart(cls, last), keys[found]);
    if (node < 0) return -1;
    last = node;
  }
  if (last < 0) return -1;
  int d = indexEntry(last).nextLevel;
  return isDict(d) ? d : -1;
}

int extendIndex(Cell cls, const std::vector<Cell>& keys, std::size_t found, int last) {
  for (std::size_t i = found; i < keys.size(); i++) {
    int node = newIdx(keys[i]);
    int first = levelStart(cls, last);
    if (first < 0) {
      setLevelStart(cls, last, node);
    } else {
      while (indexEntry(first).nextAlt >= 0) first = indexEntry(first).nextAlt;
      indexEntry(first).nextAlt = static_cast<std::int16_t>(node);
    }
    last = node;
  }
  return last;
}

Cell nthOrNil(Cell xs, int n) {
  for (; isPair(xs) && n > 0; n--) xs = snd(xs);
  return isPair(xs) ? fst(xs) : Cell();
}

[[noreturn]] void noInstance(Cell pred, int o) {
  TypeChecker::Work& w = work();
  unmarkAll();
  errorHeader(w.dictLine);
  std::printf("Cannot derive instance in %s", w.dictContext ? w.dictContext : "");
  std::printf("\n*** Expression        : ");
  printExpr(stdout, w.dictExpr);
  std::printf("\n*** Required instance : ");
  printPred(stdout, extractPred(w.dictPred, w.dictPredOffset));
  if (w.dictDepth > 0) {
    std::printf("\n*** No subdictionary  : ");
    printPred(stdout, extractPred(pred, o));
  }
  std::printf("\n");
  errorAbort();
}

}  // namespace

bool matchPred(Cell pattern, int po, Cell pred, int o) {
  for (; cellKind(pattern) == APPLICATION && cellKind(pred) == APPLICATION;
       pattern = fst(pattern), pred = fst(pred))
    if (!matchType(snd(pattern), po, snd(pred), o)) return false;
  return true;
}

bool matchType(Cell pat, int po, Cell t, int to) {
  Cell h1;
  for (;;) {
    h1 = typeHead(pat, po);
    if (!isSynonymApplication(h1)) break;
    expandSynonym(h1, pat, po);
    followParameter(pat, po);
  }
  int a1 = argCount;
  Cell h2;
  for (;;) {
    derefType(t, to);
    h2 = typeHead(t, to);
    if (!isSynonymApplication(h2)) break;
    expandSynonym(h2, t, to);
  }
  int a2 = argCount;

  if (a1 > a2) return false;
  if (cellKind(h1) != OFFSET && (a1 != a2 || h1 != h2)) return false;
  while (cellKind(pat) == APPLICATION) {
    if (!matchType(snd(pat), po, snd(t), to)) return false;
    pat = fst(pat);
    t = fst(t);
    derefType(t, to);
  }
  if (cellKind(pat) != OFFSET) return true;
  TypeVar& v = typeVar(po + offsetOf(pat));
  if (v.bound != Cell()) return identicalTypes(v.bound, v.offset, t, to);
  if (!sameKind(v.kind, getKind(t, to))) return false;
  bindTypeVar(po + offsetOf(pat), t, to);
  return true;
}

// The instance is found before any index node is made, so a failed request
// leaves no half-built path whose end a later script would fill in.
Cell makeDict(Cell pred, int o) {
  Cell c = predClass(pred);
  std::vector<Cell> keys = keyPath(pred, o);
  std::size_t found = 0;
  int last = -1;
  int existing = lookupIndex(c, keys, found, last);
  if (existing >= 0) return dict(existing);

  TypeChecker::Work& w = work();
  const ClassRecord& cls = cclass(c);
  Cell instance;
  int io = 0;
  for (Cell is = cls.instances; isPair(is); is = snd(is)) {
    io = allocKindedVars(inst(fst(is)).kinds);
    if (matchPred(inst(fst(is)).head, io, pred, o)) {
      instance = fst(is);
      break;
    }
    w.typeVarCount = io;
  }
  if (instance == Cell()) noInstance(pred, o);

  int co = allocKindedVars(cls.kinds);
  if (!matchPred(cls.head, co, pred, o)) internalError("makeDict");
  const InstanceRecord& in = inst(instance);
  int members = cls.memberCount;
  int supers = cls.superCount;
  int size = 1 + members + supers + in.contextCount;
  if (keys.size() > LONGEST_KEY_PATH) errorAt(0, "Index storage space exhausted");
  int d = allocDicts(size);
  int node = extendIndex(c, keys, found, last);
  indexEntry(node).nextLevel = static_cast<std::int16_t>(d);

  Cell self = pair(DICT_REF, Cell(d));
  dict(d) = self;
  int slot = d + members + 1;
  w.dictDepth++;
  for (Cell ss = cls.supers; isPair(ss); ss = snd(ss)) {
    Cell sub = makeDict(fst(ss), co);
    dict(slot++) = sub;
  }
  for (Cell qs = in.context; isPair(qs); qs = snd(qs)) {
    Cell sub = makeDict(fst(qs), io);
    dict(slot++) = sub;
  }
  w.dictDepth--;
  Cell m = cls.members;
  for (int k = 1; k <= members; k++, m = snd(m)) {
    Cell impl = nthOrNil(in.members, k - 1);
    if (impl == Cell()) impl = nthOrNil(cls.defaults, k - 1);
    Cell entry = impl != Cell() ? ap(impl, self) : ap(internals.undefinedMember, fst(m));
    dict(d + k) = entry;
  }
  return self;
}

void addInstance(int line, Cell cls, Cell instance) {
  TypeChecker::Work& w = work();
  const InstanceRecord& in = inst(instance);
  Cell prev;
  for (Cell js = cclass(cls).instances; isPair(js); prev = js, js = snd(js)) {
    const InstanceRecord& other = inst(fst(js));
    emptyTypeVars();
    w.bindingForbidden = false;
    int oi = allocKindedVars(in.kinds);
    int oj = allocKindedVars(other.kinds);
    bool overlap = true;
    Cell hi = in.head;
    for (Cell hj = other.head; overlap && cellKind(hi) == APPLICATION && cellKind(hj) == APPLICATION;
         hi = fst(hi), hj = fst(hj))
      overlap = unify(snd(hi), oi, snd(hj), oj);
    if (!overlap) continue;

    unmarkAll();
    Roots roots;
    Cell& common = roots.hold(extractPred(in.head, oi));
    emptyTypeVars();
    int pj = allocKindedVars(other.kinds);
    int ti = allocKindedVars(in.kinds);
    bool moreGeneral = matchPred(other.head, pj, in.head, ti);  // J at least as general as I
    emptyTypeVars();
    int pi = allocKindedVars(in.kinds);
    int tj = allocKindedVars(other.kinds);
    bool lessGeneral = matchPred(in.head, pi, other.head, tj);
    emptyTypeVars();
    if (moreGeneral == lessGeneral) {
      errorHeader(line);
      std::printf("Overlapping instances for class \"%s\"", textToStr(cclass(cls).text));
      std::printf("\n*** This instance   : ");
      printPred(stdout, in.head);
      std::printf("\n*** Overlaps with   : ");
      printPred(stdout, other.head);
      std::printf("\n*** Common instance : ");
      printPred(stdout, common);
      std::printf("\n");
      errorAbort();
    }
    if (moreGeneral) {
      Cell cell = cons(instance, js);
      if (prev == Cell()) cclass(cls).instances = cell;
      else setSnd(prev, cell);
      return;
    }
  }
  emptyTypeVars();
  cclass(cls).instances = appendOnto(cclass(cls).instances, cons(instance, Cell()));
}

int listMonadDict() {
  Cell monad = builtins.classMonad;
  if (monad == Cell() || !monadSupport()) return -1;
  int node = findInLevel(levelStart(monad, -1), LIST);
  if (node < 0) return -1;
  int d = indexEntry(node).nextLevel;
  return isDict(d) ? d : -1;
}
