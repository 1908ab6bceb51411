// What the C program holds: the supercombinators reachable from main through
// the names their code uses and the dictionaries it pushes, the dictionary
// slots in use, and a distinct C name for each supercombinator.
#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <set>

#include "code/primitives.h"
#include "wendc/cgen.h"

ProgramUses uses;

namespace {

// A visited name's definition field holds this marker instead of its used names.
constexpr Cell VISITED = Cell(126);

// Primitives the run-time library of compiled programs does not have: the
// interpreter's printers and input, its comparison and its collector's hole.
const char* const unsupportedPrimitives[] = {
    "primGCBhole", "primCompare", "primInput",  "primPrint",   "primNprint",
    "primLprint",  "primNlprint", "primSprint", "primNsprint", nullptr,
};

bool isPrimitive(Cell n) { return name(n).primitive != nullptr; }

void checkSupported(Cell user, Cell used) {
  if (!isName(used) || !isPrimitive(used) || runtimeSupports(name(used).number)) return;
  errorHeader(0);
  std::printf("Primitive function %s is not supported by the wendc runtime system\n",
              primitiveTable[name(used).number].name);
  std::printf("(used in the definition of %s)", textToStr(name(user).text));
  errorAbort();
}

bool plainText(const char* s) {
  std::size_t n = std::strlen(s);
  if (n >= 96) return false;
  for (const char* p = s; *p; p++) {
    char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// sc_<text> for a name of letters and digits, unless an earlier one has it
// (a lifted function's invented text can equal a script's name); else sc_<number>.
void nameSupercombinators() {
  std::set<std::string> taken;
  uses.cNames.clear();
  for (std::size_t i = 0; i < uses.supercombinators.size(); i++) {
    const char* text = textToStr(name(uses.supercombinators[i]).text);
    std::string c = std::string("sc_") + text;
    if (!plainText(text) || taken.count(c)) c = "sc_" + std::to_string(i);
    taken.insert(c);
    uses.cNames.push_back(c);
  }
}

struct Walk {
  std::deque<Cell> work;
  std::vector<Cell> visited;  // in order of visit

  void visitName(Cell n) {
    NameRecord& r = name(n);
    if (r.primitive || r.defn == VISITED || r.defn == CONSTRUCTOR_DEFN || r.defn == MEMBER_DEFN) return;
    std::vector<Cell> usedNames;
    for (Cell us = r.defn; isPair(us); us = snd(us)) {
      checkSupported(n, fst(us));
      usedNames.push_back(fst(us));
    }
    work.insert(work.begin(), usedNames.begin(), usedNames.end());
    r.defn = VISITED;
    visited.push_back(n);
  }

  // Marks the slots of the dictionary starting at slot i and queues what its
  // members, superclass and context slots refer to.
  void visitDictionary(int i) {
    std::vector<int>& use = uses.dictNumber;
    if (i < 0 || i >= symbols.dictCount) internalError("bad dict ap");
    if (use[static_cast<std::size_t>(i)] >= 0) return;
    use[static_cast<std::size_t>(i)] = 0;
    for (int k = i + 1; k < symbols.dictCount; k++) {
      Cell x = dict(k);
      if (isTagged(x, DICT_REF) && snd(x).raw == k) break;
      use[static_cast<std::size_t>(k)] = 0;
      if (cellKind(x) != APPLICATION) {
        work.push_back(x);
      } else if (isName(fst(x)) && isTagged(snd(x), DICT_REF)) {
        work.push_back(fst(x));
      } else if (fst(x) != internals.undefinedMember) {
        internalError("bad dict ap");
      }
    }
  }
};

}  // namespace

bool runtimeSupports(int primitiveIndex) {
  const char* s = primitiveTable[primitiveIndex].name;
  for (const char* const* u = unsupportedPrimitives; *u; u++)
    if (std::strcmp(s, *u) == 0) return false;
  return true;
}

void analyseUses(Cell mainName) {
  uses = ProgramUses{};
  try {
    uses.dictNumber.assign(static_cast<std::size_t>(symbols.dictCount), -1);
  } catch (const std::bad_alloc&) {
    errorAt(0, "Cannot allocate dictionary use table");
  }
  Walk walk;
  walk.work.push_back(mainName);
  while (!walk.work.empty()) {
    Cell item = walk.work.front();
    walk.work.pop_front();
    if (isName(item))
      walk.visitName(item);
    else if (isTagged(item, DICT_REF))
      walk.visitDictionary(snd(item).raw);
  }
  uses.supercombinators.assign(walk.visited.rbegin(), walk.visited.rend());
  for (std::size_t i = 0; i < uses.supercombinators.size(); i++)
    name(uses.supercombinators[i]).number = static_cast<std::int16_t>(i);
  for (int& d : uses.dictNumber)
    if (d >= 0) d = uses.dictsUsed++;
  nameSupercombinators();
}
