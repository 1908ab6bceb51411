// Static analysis of classes, instances and signatures: class headers, superclass
// order, member functions and their numbering, default and instance member
// definitions, class constraints, and the checker every type signature goes through.
#include "static/internal.h"

#include <cstdio>
#include <vector>

#include "input/input.h"
#include "output/output.h"

namespace {

// Matches by text, since each occurrence of a variable is a cell of its own. Gives the null cell,
// which compares equal to NIL, when there is no match.
Cell varWithText(Cell vars, Text t) {
  for (; vars != NIL; vars = snd(vars))
    if (textOf(fst(vars)) == t) return fst(vars);
  return Cell();
}

// Appends to vars the type variables of type not yet in it, in order of first
// occurrence (the function part of an application before its argument). The
// caller holds vars.
Cell collectTyvars(Cell type, Cell vars) {
  switch (cellKind(type)) {
    case IDENT_VAR:
      if (varWithText(vars, textOf(type)) == NIL) vars = appendOnto(vars, cons(type, Cell()));
      return vars;
    case APPLICATION: {
      Roots roots;
      // When vars comes in empty, the list grown from the function part is a new one that the
      // caller does not hold, so it is held here while the argument is searched.
      Cell& found = roots.hold(collectTyvars(fst(type), vars));
      return collectTyvars(snd(type), found);
    }
    default:
      return vars;
  }
}

// Looks for one generic variable in a type by walking both halves of every application.
bool occursIn(Cell offset, Cell type) {
  switch (cellKind(type)) {
    case OFFSET:
      return type == offset;
    case APPLICATION:
      return occursIn(offset, fst(type)) || occursIn(offset, snd(type));
    default:
      return false;
  }
}

// True when some generic variable of pred is missing from the type.
bool mentionsOtherOffset(Cell pred, Cell type) {
  switch (cellKind(pred)) {
    case OFFSET:
      return !occursIn(pred, type);
    case APPLICATION:
      return mentionsOtherOffset(fst(pred), type) || mentionsOtherOffset(snd(pred), type);
    default:
      return false;
  }
}

bool isSignature(Cell decl) { return isPair(decl) && fst(decl) == TYPE_SIG_ITEM; }

}  // namespace

// Takes a bare context type or one already wrapped in a scheme; a type without a context is never
// ambiguous. Only OFFSET cells are compared, so the variables must have been replaced before this
// is called. With a context C on offset 0 and body Int, offset 0 is missing from the body and the
// answer is true.
bool isAmbiguous(Cell type) {
  if (isTagged(type, TYPE_SCHEME)) type = snd(snd(type));
  if (!isTagged(type, CONTEXT_TYPE)) return false;
  Cell body = snd(snd(type));
  for (Cell ps = fst(snd(type)); ps != NIL; ps = snd(ps))
    if (mentionsOtherOffset(fst(ps), body)) return true;
  return false;
}

void ambiguityError(int line, const char* what, Cell e, Cell type) {
  errorHeader(line);
  std::printf("Ambiguous type signature in %s", what);
  std::printf("\n*** ambiguous type : ");
  printType(stdout, type);
  std::printf("\n*** assigned to    : ");
  printExpr(stdout, e);
  std::printf("\n");
  errorAbort();
}

// Rewrites the predicate's arguments in place, from the last to the first, and puts the class in
// place of its name. A predicate without arguments has no pair to change and yields the class
// itself, so callers must store the result.
Cell depPredExp(int line, Cell tyvars, Cell pred) {
  int count = 0;
  Cell inner;  // the application pair whose function part is the class name
  Cell h = pred;
  for (; cellKind(h) == APPLICATION; h = fst(h), count++) {
    setSnd(h, depTypeExp(line, tyvars, snd(h)));
    inner = h;
  }
  // The head may already be a class cell, in which case there is no name to look up.
  Cell cls = isClass(h) ? h : findClass(textOf(h));
  if (cls == NIL) errorAt(line, "Undefined class \"%s\"", textToStr(textOf(h)));
  if (count != cclass(cls).arity)
    errorAt(line, "Wrong number of arguments for class \"%s\"", textToStr(cclass(cls).text));
  if (inner == NIL) return cls;
  setFst(inner, cls);
  return pred;
}

Cell checkSigType(int line, const char* what, Cell e, Cell type) {
  Roots roots;
  Cell& tyvars = roots.hold(NIL);
  bool qualified = isTagged(type, CONTEXT_TYPE);
  if (qualified) {
    // The context is searched before the body, so its variables come first: a context on b with
    // body a -> b gives the list b, a. All are collected before depTypeExp rewrites any part.
    for (Cell ps = fst(snd(type)); ps != NIL; ps = snd(ps)) tyvars = collectTyvars(fst(ps), tyvars);
    tyvars = collectTyvars(snd(snd(type)), tyvars);
  } else {
    tyvars = collectTyvars(type, tyvars);
  }
  int n = length(tyvars);
  if (qualified) {
    for (Cell ps = fst(snd(type)); ps != NIL; ps = snd(ps)) setFst(ps, depPredExp(line, tyvars, fst(ps)));
    setSnd(snd(type), depTypeExp(line, tyvars, snd(snd(type))));
    if (isAmbiguous(type)) ambiguityError(line, what, e, type);
  } else {
    type = depTypeExp(line, tyvars, type);
  }
  // A type without variables stays unwrapped. The scheme carries the number of its variables,
  // which must stay below NUM_OFFSETS.
  if (n > 0) {
    if (n >= NUM_OFFSETS) errorAt(line, "Too many type variables in %s\n", what);
    type = ap(TYPE_SCHEME, pair(mkSelector(n), type));
  }
  Cell& checked = roots.hold(type);
  kindSignature(line, checked);
  return checked;
}

void checkClassDefn(Cell cls) {
  ClassRecord& k = cclass(cls);
  int line = k.line;

  // The header's arguments, read from the last, must be distinct variables.
  Roots roots;
  // Consing from the last argument to the first leaves the list in header order: for C a b it is
  // a, b.
  Cell& tyvars = roots.hold(NIL);
  int n = 0;
  for (Cell h = k.head; cellKind(h) == APPLICATION; h = fst(h), n++) {
    Cell v = snd(h);
    if (!isPair(v) || (fst(v) != IDENT_VAR && fst(v) != OPER_VAR))
      errorAt(line, "Type variable required in class header");
    if (varWithText(tyvars, textOf(v)) != NIL)
      errorAt(line, "Repeated type variable \"%s\" in class header", textToStr(textOf(v)));
    tyvars = cons(v, tyvars);
  }
  if (cellKind(k.head) == APPLICATION) {
    Cell h = k.head;
    // Each argument becomes the offset of its place in tyvars: with two arguments the outer pair
    // gets 1 and the inner one 0. The loop stops at the innermost pair, whose function part is the
    // class name.
    for (int i = n - 1;; i--) {
      setSnd(h, mkOffset(i));
      if (cellKind(fst(h)) != APPLICATION) break;
      h = fst(h);
    }
    setFst(h, cls);
  } else {
    k.head = cls;
  }

  // Only superclasses declared by this script take part in the ordering.
  k.kinds = Cell();
  for (Cell ps = k.supers; ps != NIL; ps = snd(ps)) {
    setFst(ps, depPredExp(line, tyvars, fst(ps)));
    Cell super = headOf(fst(ps));
    // The kinds field serves here as the list of classes this one depends on, which sccClasses
    // follows later. The class itself and repeated superclasses are left out.
    if (super != cls && isMember(super, scriptLists.classDefns) != NIL && isMember(super, k.kinds) == NIL)
      k.kinds = cons(super, k.kinds);
  }
  k.superCount = static_cast<std::int16_t>(length(k.supers));

  // The body is held apart because k.members is replaced by the signatures before getBindings
  // reads the whole body.
  Cell& body = roots.hold(k.members);
  Cell sigs;
  for (Cell ds = body; ds != NIL; ds = snd(ds))
    if (isSignature(fst(ds))) sigs = cons(snd(fst(ds)), sigs);
  k.members = sigs;
  k.defaults = getBindings(body);

  // A member's own type variables follow the class variables, which are cut
  // back off the shared list after each signature.
  for (Cell ms = k.members; ms != NIL; ms = snd(ms)) {
    Cell sig = fst(ms);
    int sigLine = intOf(fst(sig));
    // With class variable a and signature a -> b, the list becomes a, b and count is 2. After the
    // cut back to a, a variable c of the next signature takes b's place in the list.
    Cell vars = collectTyvars(snd(snd(sig)), tyvars);
    int count = length(vars);
    Cell type = depTypeExp(sigLine, vars, snd(snd(sig)));
    takeFirst(n, vars);
    // The class header, already in offsets, is the only predicate here, so the ambiguity test
    // demands that every class variable occur in the member's type.
    Cell scheme = ap(TYPE_SCHEME, pair(mkSelector(count), ap(CONTEXT_TYPE, pair(cons(k.head, Cell()), type))));
    if (isAmbiguous(scheme)) ambiguityError(sigLine, "class declaration", fst(fst(snd(sig))), scheme);
    setSnd(snd(sig), scheme);
  }
}

// Needs the dependency lists that checkClassDefn leaves in kinds.
Cell sccClasses(Cell classes) {
  return sccWalk(classes, [](Cell c) -> Cell& { return cclass(c).kinds; });
}

// Turns the checked signatures into numbered names. It must follow checkClassDefn, which puts the
// scheme where the signature's type was.
void addMembers(Cell cls) {
  ClassRecord& k = cclass(cls);
  int number = 1;
  Cell names;
  for (Cell ms = k.members; ms != NIL; ms = snd(ms)) {
    Cell sig = fst(ms);
    int sigLine = intOf(fst(sig));
    Cell scheme = snd(snd(sig));
    // The signature lists its variables last first.
    std::vector<Cell> vars;
    for (Cell vs = fst(snd(sig)); vs != NIL; vs = snd(vs)) vars.push_back(fst(vs));
    // Going backwards numbers x, y :: T as written: x gets 1 and y gets 2, and both share one
    // scheme cell.
    for (auto v = vars.rbegin(); v != vars.rend(); ++v) {
      Text t = textOf(*v);
      Cell m = findName(t);
      if (m == NIL) {
        m = newName(t);
      } else if (name(m).defn != RESERVED_DEFN) {
        errorAt(sigLine, "Repeated definition for member function \"%s\"", textToStr(t));
      }
      NameRecord& r = name(m);
      r.line = static_cast<std::int16_t>(sigLine);
      r.arity = 1;
      r.number = static_cast<std::int16_t>(number++);
      r.type = scheme;
      r.defn = MEMBER_DEFN;
      names = cons(m, names);
    }
  }
  // From here on members holds names in number order instead of signatures. memberBindings
  // searches that list, so this comes before the defaults are placed.
  k.members = rev(names);
  k.memberCount = static_cast<std::int16_t>(length(k.members));
  k.defaults = memberBindings("class", cls, k.defaults);
}

// The definitions of a class or instance body, placed by member number.
Cell memberBindings(const char* what, Cell cls, Cell bindings) {
  Roots roots;
  Cell& rest = roots.hold(bindings);
  Cell& result = roots.hold(NIL);
  int filled = 0;
  for (; rest != NIL; rest = snd(rest)) {
    Cell b = fst(rest);
    Cell n = newName(inventText());
    if (!isFunctionBinding(b))
      errorAt(rhsLine(snd(snd(snd(b)))), "Pattern binding illegal in %s declaration", what);
    Text t = textOf(fst(b));
    Cell alts = snd(snd(b));
    Cell member;
    for (Cell ms = cclass(cls).members; ms != NIL && member == NIL; ms = snd(ms))
      if (name(fst(ms)).text == t) member = fst(ms);
    if (member == NIL)
      errorAt(rhsLine(snd(fst(alts))), "No member \"%s\" in class \"%s\"", textToStr(t),
              textToStr(cclass(cls).text));
    name(n).defn = alts;
    // The list grows only as far as the highest member bound. If member 3 comes first, three empty
    // slots are added and the third is filled; member 1 then takes the first slot without growth.
    // Unbound members below the highest keep a null cell, and those above it have no slot.
    int position = name(member).number - 1;
    if (position >= filled) {
      result = appendOnto(result, repeatCell(position + 1 - filled, Cell()));
      filled = position + 1;
    }
    Cell slot = result;
    for (int i = 0; i < position; i++) slot = snd(slot);
    setFst(slot, n);
  }
  return result;
}

void checkInstDefn(Cell in) {
  InstanceRecord& r = inst(in);
  int line = r.line;
  Roots roots;
  // The variables come from the head alone, and the context is resolved against that same list.
  Cell& tyvars = roots.hold(collectTyvars(r.head, Cell()));
  r.head = depPredExp(line, tyvars, r.head);
  for (Cell ps = r.context; ps != NIL; ps = snd(ps)) setFst(ps, depPredExp(line, tyvars, fst(ps)));
  Cell cls = headOf(r.head);
  r.cls = cls;
  kindInstance(in, length(tyvars));
  // Synonyms in the arguments are expanded in place before addInstance receives the instance.
  for (Cell h = r.head; cellKind(h) == APPLICATION; h = fst(h)) setSnd(h, expandSynonyms(snd(h)));
  addInstance(line, cls, in);
  r.contextCount = static_cast<std::int16_t>(length(r.context));
  for (Cell ds = r.members; ds != NIL; ds = snd(ds))
    if (isSignature(fst(ds))) errorAt(line, "Type signature decls not permitted in instance decl");
  // The class's members must already be names with numbers, so addMembers has to run for the class
  // first.
  r.members = memberBindings("instance", cls, getBindings(r.members));
}
