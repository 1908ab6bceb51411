// Printing of types, type schemes, contexts, predicates and kinds.
#include "output/printer.h"

namespace {

// Writes types, contexts, predicates and kinds as text by recursing over their cells. Each print
// function first stores its stream in the shared output state, which the helpers then write to;
// putType and putVarName set no stream and use the one already there. The level passed down
// through typeAt decides where parentheses are needed.
void put(const char* s) { std::fputs(s, output.out); }

// Function types associate to the right: an arrow on the left of an arrow sits
// at level 9 and is parenthesised, one on the right sits at -4 and is not.
void typeAt(Cell t, int level) {
  switch (cellKind(t)) {
    case INTEGER: std::fprintf(output.out, "_%d", intOf(t)); return;
    case OFFSET: putVarName(offsetOf(t)); return;
    case UNIT: put("()"); return;
    case LIST: put("[]"); return;
    case ARROW: put("(->)"); return;
    case TYCON: put(textToStr(tycon(t).text)); return;
    case TUPLE:
      put("(");
      for (int i = 1; i < tupleOf(t); i++) put(",");
      put(")");
      return;
    case APPLICATION: break;
    default: put("(bad type)"); return;
  }

  int args = 0;
  Cell h = t;
  while (cellKind(h) == APPLICATION) {
    h = fst(h);
    args++;
  }
  if (h == Cell(LIST) && args == 1) {
    put("[");
    typeAt(snd(t), -4);
    put("]");
  } else if (h == Cell(ARROW) && args == 2) {
    if (level > 8) put("(");
    typeAt(snd(fst(t)), 9);
    put(" -> ");
    typeAt(snd(t), -4);
    if (level > 8) put(")");
  } else if (cellKind(h) == TUPLE && tupleOf(h) == args) {
    // The components lie along the spine, last first: print them from the head out.
    put("(");
    for (int i = 0; i < args; i++) {
      Cell c = t;
      // Argument i lies args - 1 - i steps down the spine: of three components, the first takes
      // two steps and the last none.
      for (int j = args - 1; j > i; j--) c = fst(c);
      if (i > 0) put(",");
      typeAt(snd(c), -4);
    }
    put(")");
  } else {
    // Partial applications of the arrow and of tuples also end here, in prefix form: the arrow
    // applied to a alone gives (->) a. Arguments print at level 11, so one that is itself such an
    // application gets parentheses.
    if (level > 10) put("(");
    typeAt(h, 11);
    for (int i = 0; i < args; i++) {
      Cell c = t;
      for (int j = args - 1; j > i; j--) c = fst(c);
      put(" ");
      typeAt(snd(c), 11);
    }
    if (level > 10) put(")");
  }
}

void predAt(Cell p) {
  switch (cellKind(p)) {
    case APPLICATION:
      // Recursing into the head first puts the class name before its arguments and keeps those in
      // order.
      predAt(fst(p));
      put(" ");
      typeAt(snd(p), 11);
      return;
    case CLASS: put(textToStr(cclass(p).text)); return;
    case IDENT_CON:
    case OPER_CON: put(textToStr(textOf(p))); return;
    default: put("<unknownPredicate>"); return;
  }
}

void contextAt(Cell preds) {
  if (preds == Cell()) {
    put("()");
    return;
  }
  bool several = snd(preds) != Cell();
  if (several) put("(");
  for (Cell ps = preds; ps != Cell(); ps = snd(ps)) {
    if (ps != preds) put(", ");
    predAt(fst(ps));
  }
  if (several) put(")");
}

void kindAt(Cell k) {
  switch (cellKind(k)) {
    case INTEGER: std::fprintf(output.out, "_%d", intOf(k)); return;
    case STAR: put("*"); return;
    case OFFSET: putVarName(offsetOf(k)); return;
    case APPLICATION: {
      // Kind arrows associate to the right, so only an arrow on the left needs parentheses, as in
      // (* -> *) -> *.
      bool nested = cellKind(fst(k)) == APPLICATION;
      if (nested) put("(");
      kindAt(fst(k));
      if (nested) put(")");
      put(" -> ");
      kindAt(snd(k));
      return;
    }
    default: put("(bad kind)"); return;
  }
}

}  // namespace

void putVarName(int n) {
  // 0 gives a, 25 gives z, 26 gives a1 and 53 gives b2.
  std::fputc("abcdefghijklmnopqrstuvwxyz"[n % 26], output.out);
  if (n / 26 != 0) std::fprintf(output.out, "%d", n / 26);
}

void putType(Cell scheme) {
  // The scheme comes off first, since a context may lie directly inside it.
  if (isTagged(scheme, TYPE_SCHEME)) scheme = snd(snd(scheme));
  if (isTagged(scheme, CONTEXT_TYPE)) {
    contextAt(fst(snd(scheme)));
    put(" => ");
    scheme = snd(snd(scheme));
  }
  typeAt(scheme, -4);
}

void printType(std::FILE* out, Cell scheme) {
  output.out = out;
  putType(scheme);
}

void printContext(std::FILE* out, Cell preds) {
  output.out = out;
  contextAt(preds);
}

void printPred(std::FILE* out, Cell pred) {
  output.out = out;
  predAt(pred);
}

void printKind(std::FILE* out, Cell kind) {
  output.out = out;
  kindAt(kind);
}

void printKinds(std::FILE* out, Cell kinds) {
  output.out = out;
  put("(");
  for (Cell ks = kinds; ks != Cell(); ks = snd(ks)) {
    if (ks != kinds) put(", ");
    kindAt(fst(ks));
  }
  put(")");
}
