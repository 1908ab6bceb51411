// The primitive table (names and arities), and binding a name to one of its
// entries with the program's routine for it.
#include "code/primitives.h"

#include <array>
#include <cstring>
#include <string_view>

#include "base/host.h"
#include "code/primitivelist.h"

#define TABLE_ENTRY(name, arity, routine) {name, arity},
const PrimitiveEntry primitiveTable[] = {PRIMITIVE_LIST(TABLE_ENTRY){nullptr, 0}};
#undef TABLE_ENTRY

namespace {

#define NAME_ENTRY(name, arity, routine) name,
constexpr const char* primitiveNames[] = {PRIMITIVE_LIST(NAME_ENTRY)};
#undef NAME_ENTRY

// The table's indices ordered by name, equal names by index, for a binary search.
constexpr auto indicesByName = [] {
  std::array<std::int16_t, NUM_PRIMITIVES> order{};
  for (int i = 0; i < NUM_PRIMITIVES; i++) {
    int j = i;
    for (; j > 0 && std::string_view(primitiveNames[i]) < std::string_view(primitiveNames[order[j - 1]]); j--)
      order[j] = order[j - 1];
    order[j] = static_cast<std::int16_t>(i);
  }
  return order;
}();

}  // namespace

int findPrimitive(const char* s) {
  const std::int16_t* first = indicesByName.data();
  int count = NUM_PRIMITIVES;
  while (count > 0) {
    int half = count / 2;
    if (std::strcmp(primitiveNames[first[half]], s) < 0) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  bool found = first != indicesByName.data() + NUM_PRIMITIVES && std::strcmp(primitiveNames[*first], s) == 0;
  return found ? *first : -1;
}

Primitive primitiveRoutine(int index) { return host().primitiveRoutine(index); }

void addPrim(int line, Cell n, const char* primName, Cell type) {
  int index = findPrimitive(primName);
  if (index < 0) errorAt(line, "Unknown primitive reference \"%s\"", primName);
  NameRecord& r = name(n);
  r.line = static_cast<std::int16_t>(line);
  r.arity = primitiveTable[index].arity;
  r.number = static_cast<std::int16_t>(index);
  r.type = type;
  r.defn = Cell();
  r.primitive = primitiveRoutine(index);
}
