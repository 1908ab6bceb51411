// Parse-tree construction outside the grammar file: the parse entry points, the
// syntax-error report, operator chains resolved by fixity, tuples, contexts and
// fixity declarations.
#include "base/report.h"
#include "input/internal.h"

namespace {

InputState::Work& in = input.work;

Cell opOf(Cell node) { return fst(fst(node)); }
Cell leftOf(Cell node) { return snd(fst(node)); }
void setLeft(Cell node, Cell e) { setSnd(fst(node), e); }
Cell rightOf(Cell node) { return snd(node); }
void setRight(Cell node, Cell e) { setSnd(node, e); }

// An operator without a declaration is non-associative with precedence 9.
int fixityOf(Cell op) {
  int s = syntaxOf(textOf(op));
  return s == 0 ? DEFAULT_SYNTAX : s;
}

unsigned precedence(int syntax) { return static_cast<unsigned>(precOf(syntax)); }

}  // namespace

void parseInput(int startToken) {
  in.parseStarting = true;
  in.startToken = startToken;
  in.stackBase = stack.sp;
  if (yyparse() != 0) errorAt(in.line, "Parser overflow");
  drop(1);
  if (stack.sp != in.stackBase) internalError("parseInput");
}

void parseScript(const char* name, long size) {
  inputControl(Control::RESET);
  openScript(name, size);
  parseInput(tokens::START_SCRIPT);
}

void parseExpression() {
  parseInput(tokens::START_EXPR);
  saveExpr(scriptLists.inputExpr);
}

void syntaxError(const char* context) {
  const char* unexpected = yychar >= 0 ? tokenDescription(yychar) : "token";
  errorAt(in.line, "Syntax error in %s (unexpected %s)", context, unexpected);
}

// The chain e1 op1 e2 .. op(n-1) en arrives as nested nodes ap(ap(op, left), e)
// whose innermost left is pair(e1, NIL). The nodes are regrouped in place; the
// stack of pending nodes is linked through their left fields, so no cell is made.
Cell resolveOps(Cell chain) {
  Cell stacked = NIL;  // top of the pending nodes
  Cell node = chain;
  int f = 0, g = 0;
  bool haveF = false, haveG = false;
  while (rightOf(node) != Cell(NIL)) {
    if (stacked == Cell(NIL)) {
      Cell next = leftOf(node);
      setLeft(node, NIL);
      stacked = node;
      haveG = false;
      node = next;
      haveF = false;
      continue;
    }
    if (!haveF) f = fixityOf(opOf(node)), haveF = true;
    if (!haveG) g = fixityOf(opOf(stacked)), haveG = true;
    if (precedence(f) == precedence(g) && (assocOf(f) != assocOf(g) || assocOf(f) == NON_ASS))
      errorAt(in.line, "Ambiguous use of operator \"%s\" with \"%s\"", textToStr(textOf(opOf(node))),
              textToStr(textOf(opOf(stacked))));
    if (precedence(f) > precedence(g) || (precedence(f) == precedence(g) && assocOf(f) == LEFT_ASS)) {
      Cell next = leftOf(node);
      setLeft(node, stacked);
      stacked = node;
      g = f;
      node = next;
      haveF = false;
    } else {
      Cell t = stacked;
      stacked = leftOf(t);
      haveG = false;
      setLeft(t, rightOf(node));
      setRight(node, t);
    }
  }
  Cell e = fst(node);
  while (stacked != Cell(NIL)) {
    Cell t = stacked;
    stacked = leftOf(t);
    setLeft(t, e);
    e = t;
  }
  return e;
}

// [xn, .., x1] becomes the tuple constructor applied to x1 .. xn, in place.
// Beyond the tuple constructors' range the code would name an offset, a type
// constructor or a name, so a larger tuple is refused.
void checkTupleSize(int n) {
  if (n > MAX_TUPLE) errorAt(in.line, "Too many components in tuple (maximum of %d allowed)", MAX_TUPLE);
}

Cell buildTuple(Cell components) {
  int n = length(components);
  checkTupleSize(n);
  Cell tuple = mkTuple(n);
  for (Cell p = components; p != Cell(NIL);) {
    Cell next = snd(p);
    setSnd(p, fst(p));
    setFst(p, next == Cell(NIL) ? tuple : next);
    p = next;
  }
  return components;
}

// A context is parsed as a type: () is none, a tuple lists its components in
// source order (reusing its application pairs), anything else is one predicate.
Cell checkContext(Cell type) {
  if (type == Cell(UNIT)) return NIL;
  if (cellKind(headOf(type)) == TUPLE) {
    Cell list = NIL;
    Cell p = type;
    while (isPair(p)) {
      Cell fun = fst(p);
      Cell component = snd(p);
      checkClass(component);
      setFst(p, component);
      setSnd(p, list);
      list = p;
      p = fun;
    }
    return list;
  }
  return cons(checkClass(type), NIL);
}

Cell checkClass(Cell type) {
  Cell head = headOf(type);
  if (!isConCell(head)) syntaxError("class expression");
  if (argCount == 0) errorAt(in.line, "Class \"%s\" must have at least one argument", textToStr(textOf(head)));
  return type;
}

Cell checkPrec(Cell literal) {
  if (!isInt(literal) || intOf(literal) < 0 || intOf(literal) > 9)
    errorAt(in.line, "Precedence value must be an integer in the range [%d..%d]", 0, 9);
  return literal;
}

// The operators come in reverse source order, and are entered in that order.
void fixityDefn(Cell line, int assoc, Cell prec, Cell ops) {
  for (Cell p = ops; p != Cell(NIL); p = snd(p)) {
    Cell op = fst(p);
    addSyntax(intOf(line), textOf(op), assoc + intOf(prec));
    scriptLists.opDefns = cons(op, scriptLists.opDefns);
  }
}
