// Static analysis of type definitions: checking and converting the right sides
// of data and type declarations, expanding synonyms, ordering the definitions by
// dependency, entering constructors, and the visibility of restricted synonyms.
#include "static/internal.h"

#include "input/input.h"

namespace {

const char* tyconName(Cell tc) { return textToStr(tycon(tc).text); }

// The copy of a synonym's right side with its parameters replaced by the
// arguments of an application; the arguments themselves are shared.
Cell instantiateSynonym(Cell body, Cell application) {
  switch (cellKind(body)) {
    case OFFSET:
      return nthArg(offsetOf(body), application);
    case APPLICATION: {
      Roots roots;
      Cell& f = roots.hold(instantiateSynonym(fst(body), application));
      Cell a = instantiateSynonym(snd(body), application);
      return ap(f, a);
    }
    default:
      return body;
  }
}

// Expands the synonym t after the synonyms it names; path holds the synonyms
// whose expansion is waiting for t, so meeting one again closes a cycle.
Cell expandInOrder(Cell path, Cell t, Cell pending) {
  if (isMember(t, path) != NIL)
    errorAt(tycon(t).line, "Type synonyms \"%s\" and \"%s\" are mutually recursive",
            tyconName(t), tyconName(fst(path)));
  Roots roots;
  Cell& waiting = roots.hold(path);
  Cell& rest = roots.hold(pending);
  for (Cell us = tycon(t).kind; us != NIL; us = snd(us)) {
    Cell u = fst(us);
    if (isMember(u, rest) != NIL) rest = expandInOrder(cons(t, waiting), u, rest);
  }
  tycon(t).defn = expandSynonyms(tycon(t).defn);
  return removeFirst(t, rest);
}

}  // namespace

// The left side's variables are numbered by position; the constructors of each
// data type are converted argument by argument, the constructor itself later.
void checkTyconDefn(Cell tc) {
  TyconRecord& t = tycon(tc);
  int line = t.line;
  Cell lhs = fst(t.defn);
  Cell rhs = snd(t.defn);
  Roots roots;
  Cell& tyvars = roots.hold(argsOf(lhs));
  for (Cell vs = tyvars; vs != NIL; vs = snd(vs))
    for (Cell ws = snd(vs); ws != NIL; ws = snd(ws))
      if (textOf(fst(vs)) == textOf(fst(ws)))
        errorAt(line, "Repeated type variable \"%s\" on left hand side", textToStr(textOf(fst(vs))));

  StaticWork& w = staticState.work;
  w.typeDeps = Cell();
  if (t.what == DATA_DEFN) {
    for (Cell cs = rhs; cs != NIL; cs = snd(cs))
      for (Cell c = fst(cs); cellKind(c) == APPLICATION; c = fst(c))
        setSnd(c, depTypeExp(line, tyvars, snd(c)));
  } else if (t.what == SYNONYM_DEFN || t.what == RESTRICTED_SYNONYM_DEFN) {
    rhs = depTypeExp(line, tyvars, rhs);
    if (isMember(tc, w.typeDeps) != NIL) errorAt(line, "Recursive type synonym \"%s\"", tyconName(tc));
  } else {
    internalError("checkTyconDefn");
  }
  t.defn = rhs;
  t.kind = w.typeDeps;
  w.typeDeps = Cell();
}

Cell depTypeExp(int line, Cell tyvars, Cell type) {
  switch (cellKind(type)) {
    case IDENT_VAR: {
      int i = 0;
      for (Cell vs = tyvars; vs != NIL; vs = snd(vs), i++)
        if (textOf(fst(vs)) == textOf(type)) return mkOffset(i);
      errorAt(line, "Undefined type variable \"%s\"", textToStr(textOf(type)));
    }
    case IDENT_CON: {
      Cell tc = findTycon(textOf(type));
      if (tc == NIL) errorAt(line, "Undefined type constructor \"%s\"", textToStr(textOf(type)));
      StaticWork& w = staticState.work;
      if (isMember(tc, scriptLists.tyconDefns) != NIL && isMember(tc, w.typeDeps) == NIL)
        w.typeDeps = cons(tc, w.typeDeps);
      return tc;
    }
    case UNIT:
    case LIST:
    case ARROW:
    case TUPLE:
      return type;
    case APPLICATION:
      setFst(type, depTypeExp(line, tyvars, fst(type)));
      setSnd(type, depTypeExp(line, tyvars, snd(type)));
      return type;
    default:
      internalError("depTypeExp");
  }
}

// A synonym applied to too few or too many arguments stays as it is: the kind
// checker reports it. Restricted synonyms are never seen through here.
Cell expandSynonyms(Cell type) {
  Cell h = type;
  int args = 0;
  for (; cellKind(h) == APPLICATION; h = fst(h), args++) setSnd(h, expandSynonyms(snd(h)));
  if (isTycon(h) && tycon(h).what == SYNONYM_DEFN && tycon(h).arity == args)
    return instantiateSynonym(tycon(h).defn, type);
  return type;
}

void checkSynonyms(Cell tycons) {
  Cell pending;
  for (Cell ts = tycons; ts != NIL; ts = snd(ts))
    if (tycon(fst(ts)).what != DATA_DEFN) pending = cons(fst(ts), pending);
  while (pending != NIL) pending = expandInOrder(Cell(), fst(pending), pending);
}

Cell sccTycons(Cell tycons) {
  return sccWalk(tycons, [](Cell tc) -> Cell& { return tycon(tc).kind; });
}

// Each constructor type C t1 .. tn is turned, reusing its application pairs, into
// t1 -> .. -> tn -> r, r being the data type applied to its parameters.
void addConstructors(Cell tc) {
  TyconRecord& t = tycon(tc);
  Roots roots;
  Cell& result = roots.hold(tc);
  for (int i = 0; i < t.arity; i++) result = ap(result, mkOffset(i));
  Cell& c = roots.hold(NIL);     // the part of the constructor's type not yet turned
  Cell& type = roots.hold(NIL);  // the part turned
  int number = 0;
  for (Cell cs = t.defn; cs != NIL; cs = snd(cs), number++) {
    c = fst(cs);
    type = result;
    int arity = 0;
    while (cellKind(c) == APPLICATION) {
      Cell fun = fst(c);
      Cell argument = ap(ARROW, snd(c));
      setFst(c, argument);
      setSnd(c, type);
      type = c;
      c = fun;
      arity++;
    }
    if (t.arity > 0) type = ap(TYPE_SCHEME, pair(t.kind, type));
    Text text = textOf(c);
    Cell n = findName(text);
    if (n == NIL) {
      n = newName(text);
    } else if (name(n).defn != RESERVED_DEFN) {
      errorAt(t.line, "Repeated definition for constructor function \"%s\"", textToStr(text));
    }
    NameRecord& r = name(n);
    r.line = t.line;
    r.arity = static_cast<std::int16_t>(arity);
    r.number = static_cast<std::int16_t>(number);
    r.type = type;
    r.defn = CONSTRUCTOR_DEFN;
    setFst(cs, n);
  }
}

// The signatures given in a restricted synonym's list are ordinary top-level
// signatures; the list keeps only the variables that may see through it.
void moveRestrictedSignatures() {
  for (Cell rs = scriptLists.restrictedSynonyms; rs != NIL; rs = snd(rs))
    for (Cell items = snd(fst(rs)); items != NIL; items = snd(items)) {
      Cell item = fst(items);
      if (isPair(item) && fst(item) == TYPE_SIG_ITEM) {
        scriptLists.valDefns = cons(item, scriptLists.valDefns);
        setFst(items, fst(fst(snd(snd(item)))));
      }
    }
}

void checkRestrictedBindings() {
  for (Cell rs = scriptLists.restrictedSynonyms; rs != NIL; rs = snd(rs)) {
    Cell tc = fst(fst(rs));
    for (Cell vs = snd(fst(rs)); vs != NIL; vs = snd(vs))
      if (findName(textOf(fst(vs))) == NIL)
        errorAt(tycon(tc).line, "No top level binding of \"%s\" for restricted synonym \"%s\"",
                textToStr(textOf(fst(vs))), tyconName(tc));
  }
}

void hideRestrictedSynonyms() {
  for (; scriptLists.restrictedSynonyms != NIL;
       scriptLists.restrictedSynonyms = snd(scriptLists.restrictedSynonyms))
    tycon(fst(fst(scriptLists.restrictedSynonyms))).what = RESTRICTED_SYNONYM_DEFN;
}

void revealRestrictedSynonyms(Cell group) {
  for (Cell rs = scriptLists.restrictedSynonyms; rs != NIL; rs = snd(rs)) {
    TyconRecord& t = tycon(fst(fst(rs)));
    t.what = RESTRICTED_SYNONYM_DEFN;
    for (Cell vs = snd(fst(rs)); vs != NIL; vs = snd(vs))
      if (findBinding(group, textOf(fst(vs))) != NIL) {
        t.what = SYNONYM_DEFN;
        break;
      }
  }
}
