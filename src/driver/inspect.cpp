// The inspection commands: :info describes named type constructors, classes and
// values; :names lists the names in scope that match glob patterns.
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"
#include "load/load.h"
#include "output/output.h"
#include "storage/storage.h"

namespace {

inline constexpr int SCREEN_WIDTH = 80;

void describeTycon(Cell tc) {
  const TyconRecord& r = tycon(tc);
  Cell e = tc;
  for (int i = 0; i < r.arity; i++) e = ap(e, mkOffset(i));
  std::printf("-- type constructor");
  if (toggles.fullKindErrors) {
    std::printf(" with kind ");
    printKind(stdout, r.kind);
  }
  std::printf("\n");
  if (r.what == DATA_DEFN) {
    std::printf("data ");
    printType(stdout, e);
    if (isPair(r.defn)) {
      std::printf("\n\n-- constructors:");
      for (Cell cs = r.defn; isPair(cs); cs = snd(cs)) {
        std::printf("\n");
        printExpr(stdout, fst(cs));
        std::printf(" :: ");
        printType(stdout, name(fst(cs)).type);
      }
    }
  } else if (r.what == SYNONYM_DEFN) {
    std::printf("type ");
    printType(stdout, e);
    std::printf(" = ");
    printType(stdout, r.defn);
  } else if (r.what == RESTRICTED_SYNONYM_DEFN) {
    std::printf("type ");
    printType(stdout, e);
    std::printf(" = <restricted>");
  }
  std::printf("\n\n");
}

void describeClass(Cell c) {
  const ClassRecord& r = cclass(c);
  if (r.arity == 1 && isPair(r.kinds) && fst(r.kinds) == STAR) {
    std::printf("-- type class");
  } else {
    std::printf("-- constructor class");
    if (toggles.fullKindErrors) {
      std::printf(" with arity ");
      printKinds(stdout, r.kinds);
    }
  }
  std::printf("\nclass ");
  if (isPair(r.supers)) {
    printContext(stdout, r.supers);
    std::printf(" => ");
  }
  printPred(stdout, r.head);
  if (isPair(r.members)) {
    std::printf(" where");
    for (Cell ms = r.members; isPair(ms); ms = snd(ms)) {
      std::printf("\n    ");
      printExpr(stdout, fst(ms));
      std::printf(" :: ");
      printType(stdout, name(fst(ms)).type);
    }
  }
  std::printf("\n");
  if (isPair(r.instances)) {
    std::printf("\n-- instances:\n");
    for (Cell is = r.instances; isPair(is); is = snd(is)) {
      const InstanceRecord& in = inst(fst(is));
      std::printf("instance ");
      if (isPair(in.context)) {
        printContext(stdout, in.context);
        std::printf(" => ");
      }
      printPred(stdout, in.head);
      std::printf("\n");
    }
  }
  std::printf("\n");
}

void describeName(Cell n) {
  const NameRecord& r = name(n);
  printExpr(stdout, n);
  std::printf(" :: ");
  if (r.type == NIL)
    std::printf("<unknown type>");
  else
    printType(stdout, r.type);
  if (r.defn == CONSTRUCTOR_DEFN) std::printf("   -- data constructor");
  if (r.defn == MEMBER_DEFN) std::printf("   -- class member");
  if (r.primitive) std::printf("   -- primitive");
  std::printf("\n\n");
}

void describe(Text t) {
  Cell tc = findTycon(t);
  Cell c = findClass(t);
  Cell n = findName(t);
  if (tc != NIL) describeTycon(tc);
  if (c != NIL) describeClass(c);
  if (n != NIL) describeName(n);
  if (tc == NIL && c == NIL && n == NIL) std::printf("Unknown reference `%s'\n", textToStr(t));
}

[[noreturn]] void patternError(const char* what) { errorAt(0, "%s in pattern", what); }

}  // namespace

bool listedByNames(Cell n) { return name(n).type != NIL; }

namespace {

// Adds every typed name matching the pattern to the list, which is kept in
// alphabetical order and without duplicates (held by the caller, a root).
void namesMatching(const char* pattern, Cell& names) {
  for (int i = NAME_BASE; i < symbols.nameHw; i++) {
    Cell n(i);
    const char* s = textToStr(name(n).text);
    if (!listedByNames(n) || (pattern && !globMatch(pattern, s))) continue;
    Cell prev;
    Cell at = names;
    bool present = false;
    for (; isPair(at); prev = at, at = snd(at)) {
      if (fst(at) == n) {
        present = true;
        break;
      }
      if (std::strcmp(s, textToStr(name(fst(at)).text)) < 0) break;
    }
    if (present) continue;
    Cell node = cons(n, at);
    if (isPair(prev))
      setSnd(prev, node);
    else
      names = node;
  }
}

}  // namespace

namespace {

// One element of a pattern (not '*') against one character: whether it matches,
// and where the pattern goes on. A malformed class or escape is reported here.
bool matchElement(const char*& p, char c) {
  switch (*p) {
    case '?':
      p++;
      return c != '\0';
    case '[': {
      bool found = false;
      p++;
      while (*p != ']') {
        if (*p == '\0') patternError("missing `]'");
        if (p[1] == '-' && p[2] != ']' && p[2] != '\0') {
          found = found || (c >= p[0] && c <= p[2]);
          p += 3;
        } else {
          found = found || c == *p;
          p++;
        }
      }
      p++;
      return c != '\0' && found;
    }
    case '\\':
      if (*++p == '\0') patternError("extra trailing `\\'");
      return c == *p++;
    default:
      return c == *p++;
  }
}

}  // namespace

// Matches the whole string. A '*' first takes nothing, then one more character
// each time the rest fails; only the last '*' is ever taken back, since what the
// earlier ones took can only leave the rest less to match, so a pattern of many
// stars costs no more than the length of the string for each.
bool globMatch(const char* p, const char* s) {
  const char* starP = nullptr;  // the pattern after the last '*'
  const char* starS = nullptr;  // where the string resumed after it
  for (;;) {
    if (*p == '*') {
      while (*p == '*') p++;
      starP = p;
      starS = s;
      continue;
    }
    if (*p == '\0' && *s == '\0') return true;
    const char* rest = p;
    if (*p != '\0' && matchElement(rest, *s)) {
      p = rest;
      s++;
      continue;
    }
    if (starP == nullptr || *starS == '\0') return false;
    p = starP;
    s = ++starS;
  }
}

void infoCommand() {
  startScriptMark();
  const char* word = readFilename();
  if (word == nullptr) {
    listLoadedScripts();
    return;
  }
  for (; word; word = readFilename()) describe(findText(word));
  std::fflush(stdout);
}

void namesCommand() {
  Roots roots;
  Cell& names = roots.hold(NIL);
  const char* word = readFilename();
  if (word == nullptr) namesMatching(nullptr, names);
  for (; word; word = readFilename()) namesMatching(word, names);
  if (!isPair(names)) errorAt(0, "No names selected");
  int count = 0;
  int column = 0;
  for (Cell ns = names; isPair(ns); ns = snd(ns), count++) {
    const char* s = textToStr(name(fst(ns)).text);
    int len = static_cast<int>(std::strlen(s));
    if (count > 0) {
      if (column + 1 + len > SCREEN_WIDTH - 1) {
        std::printf("\n");
        column = 0;
      } else {
        std::printf(" ");
        column++;
      }
    }
    std::printf("%s", s);
    column += len;
  }
  std::printf("\n(%d names listed)\n", count);
  std::fflush(stdout);
}
