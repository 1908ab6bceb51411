// The primitive table (names and arities), and binding a name to one of its
// entries with the program's routine for it.
#include "code/primitives.h"

#include <cstring>

#include "base/host.h"
#include "code/primitivelist.h"

#define TABLE_ENTRY(name, arity, routine) {name, arity},
const PrimitiveEntry primitiveTable[] = {PRIMITIVE_LIST(TABLE_ENTRY){nullptr, 0}};
#undef TABLE_ENTRY

int findPrimitive(const char* s) {
  for (int i = 0; primitiveTable[i].name; i++)
    if (std::strcmp(primitiveTable[i].name, s) == 0) return i;
  return -1;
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
