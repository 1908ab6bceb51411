// The bracketed test notation for checked trees, and the printer of core,
// matched and lifted trees. What the reader builds stays for the whole test
// (support/kept.h).
#include "trees.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/options.h"
#include "code/primitives.h"
#include "driver/driver.h"
#include "support/kept.h"
#include "translate/translate.h"
#include "types/types.h"

namespace {

// A recursive-descent parser whose whole state is s, the next unread character of a NUL-terminated
// text. A parsing method leaves s just past what it read, so calls follow the order of the
// notation; expect() and word() throw std::runtime_error when the text does not fit.
struct Reader {
  const char* s;

  // These four hide the global functions of the same names inside Reader, so the parsing methods
  // build kept cells with the usual calls. A new method that calls ::pair or ::ap instead would
  // step around that.
  static Cell ap(Cell f, Cell x) { return kept::ap(f, x); }
  static Cell pair(Cell f, Cell x) { return kept::pair(f, x); }
  static Cell cons(Cell x, Cell xs) { return kept::cons(x, xs); }
  static Cell mkInt(int n) { return kept::mkInt(n); }

  void skip() {
    while (std::isspace(static_cast<unsigned char>(*s))) s++;
  }
  // Moves past white space even when the answer is no. at('\0') therefore tells whether anything
  // but spaces is left, which readAlternatives relies on.
  bool at(char c) {
    skip();
    return *s == c;
  }
  void expect(char c) {
    skip();
    if (*s != c) throw std::runtime_error(std::string("expected ") + c + " at: " + s);
    s++;
  }
  // A word ends at white space, a bracket or the end of the text and nowhere else, so n+, <- and
  // :: are single words. An empty word throws, for example when a bracket comes next.
  std::string word() {
    skip();
    const char* start = s;
    while (*s && !std::isspace(static_cast<unsigned char>(*s)) && *s != '(' && *s != ')') s++;
    if (s == start) throw std::runtime_error(std::string("expected a word at: ") + s);
    return std::string(start, s);
  }
  // "( keyword" without consuming anything else: the keyword, or "".
  std::string peekKeyword() {
    skip();
    if (*s != '(') return "";
    const char* save = s;
    s++;
    skip();
    // With a second bracket next there is no keyword, and word() would throw on the empty word, so
    // "((f x) y)" and "()" give "" here.
    std::string w = (*s == '(' || *s == ')') ? "" : word();
    s = save;
    return w;
  }

  // The order of the tests matters: quoted atoms are recognised before a word is cut, and exact
  // words and prefixes before the fallback to a variable. A word starting with #, & or $ never
  // reaches that fallback, so an operator such as && cannot be written as a variable.
  Cell atom() {
    skip();
    if (*s == '"') {
      // The characters up to the next quote go into the text as they stand. No escapes are
      // interpreted, so a string atom cannot contain a quote.
      const char* start = ++s;
      while (*s && *s != '"') s++;
      std::string text(start, s);
      s++;
      return ap(STRING_LIT, textCell(findText(text.c_str())));
    }
    if (*s == '\'') {
      // The notation is exactly quote, one character, quote, hence the fixed step of three. The
      // cast keeps character codes above 127 from turning negative.
      Cell c = mkChar(static_cast<unsigned char>(s[1]));
      s += 3;
      return c;
    }
    std::string w = word();
    if (w == "_") return WILDCARD;
    if (w == "nil") return Cell();
    if (w == "[]") return constructors.nameNil;
    if (w == ":") return constructors.nameCons;
    if (w[0] == '#') return mkTuple(std::atoi(w.c_str() + 1));
    // The number is stored as a raw cell value, not as an integer cell; the printer reads it back
    // through raw.
    if (w[0] == '&') return ap(DICT_REF, Cell(std::atoi(w.c_str() + 1)));
    if (w[0] == '$') return ap(DICT_PARAM, textCell(findText(w.c_str() + 1)));
    // The size test lets a lone minus fall through and become an operator variable, while -3 is
    // read as an integer.
    if (std::isdigit(static_cast<unsigned char>(w[0])) || (w[0] == '-' && w.size() > 1))
      return mkInt(std::atoi(w.c_str()));
    if (std::isupper(static_cast<unsigned char>(w[0]))) {
      // A capitalised word is looked up and never created, so the constructor has to exist before
      // the tree is read. TranslateFixture::SetUp makes Just, Nothing and P for this.
      Cell n = findName(findText(w.c_str()));
      if (n == NIL) throw std::runtime_error("unknown constructor " + w);
      return n;
    }
    Kind tag = std::isalpha(static_cast<unsigned char>(w[0])) ? IDENT_VAR : OPER_VAR;
    return ap(tag, textCell(findText(w.c_str())));
  }

  // Items up to the closing bracket, in order.
  template <typename F>
  Cell listUntilClose(F item) {
    // The caller has already consumed the opening bracket, and the closing one is consumed here. A
    // caller must not expect it again. Items are consed to the front and the list is reversed at
    // the end.
    Cell acc;
    while (!at(')')) {
      Cell x = item();
      acc = cons(x, acc);
    }
    expect(')');
    return rev(acc);
  }

  Cell expr() {
    skip();
    if (*s != '(') return atom();
    // Unit needs its two brackets side by side; with a space between them the text is taken for an
    // application and throws for want of a head.
    if (s[1] == ')') {
      s += 2;
      return UNIT;
    }
    // A keyword counts just after an opening bracket. Otherwise the items form a left-nested
    // application: (f a b) becomes ap(ap(f, a), b), and (f) is simply f.
    std::string k = peekKeyword();
    if (k == "if" || k == "lambda" || k == "case" || k == "list" || k == "lcomp" || k == "mcomp" ||
        k == "let" || k == "::" || k == "@" || k == "~" || k == "n+" || k == "c*")
      return special();
    expect('(');
    Cell f = expr();
    while (!at(')')) {
      Cell x = expr();
      f = ap(f, x);
    }
    expect(')');
    return f;
  }

  // Forms that end in an open list (case, list, lcomp, mcomp) return at once, because
  // listUntilClose has taken their closing bracket. The others set r and share the expect at the
  // end.
  Cell special() {
    expect('(');
    std::string k = word();
    Cell r;
    if (k == "if") {
      // Operands are read in separate statements because C++ does not fix the order in which
      // function arguments are evaluated; nested inside pair() they could be read in the wrong
      // order.
      Cell c = expr();
      Cell t = expr();
      Cell e = expr();
      r = ap(IF_THEN_ELSE, pair(c, pair(t, e)));
    } else if (k == "lambda") {
      expect('(');
      Cell pats = listUntilClose([&] { return expr(); });
      Cell body = rhs();
      r = ap(LAMBDA, pair(pats, body));
    } else if (k == "case") {
      Cell scrutinee = expr();
      Cell alts = listUntilClose([&] {
        expect('(');
        Cell p = expr();
        Cell body = rhs();
        expect(')');
        return pair(p, body);
      });
      return ap(CASE_OF, pair(scrutinee, alts));
    } else if (k == "list") {
      return ap(LIST_LITERAL, listUntilClose([&] { return expr(); }));
    } else if (k == "lcomp") {
      Cell e = expr();
      Cell qs = listUntilClose([&] { return qualifier(); });
      return ap(LIST_COMPREHENSION, pair(e, qs));
    } else if (k == "mcomp") {
      Cell m = expr();
      Cell z = expr();
      Cell e = expr();
      Cell qs = listUntilClose([&] { return qualifier(); });
      return ap(MONAD_COMPREHENSION, pair(pair(m, z), pair(e, qs)));
    } else if (k == "let") {
      Cell gs = groups();
      Cell body = expr();
      r = ap(LET_IN, pair(gs, body));
    } else if (k == "::") {
      Cell e = expr();
      Cell t = expr();
      r = ap(TYPED_EXPR, pair(e, t));
    } else if (k == "@") {
      Cell v = expr();
      Cell p = expr();
      r = ap(AS_PATTERN, pair(v, p));
    } else if (k == "~") {
      r = ap(LAZY_PATTERN, expr());
    } else {  // n+ and c*
      int n = std::atoi(word().c_str());
      Cell p = expr();
      // The number sits beside the tag in the function position: (n+ 1 n) becomes ap(pair(ADDPAT,
      // 1), n), with the 1 as a raw cell value.
      r = ap(pair(k == "n+" ? ADDPAT : MULPAT, Cell(n)), p);
    }
    expect(')');
    return r;
  }

  // Words other than <- and guard are taken as the let form, whose operand is a list of groups.
  Cell qualifier() {
    expect('(');
    std::string k = word();
    Cell q;
    if (k == "<-") {
      Cell p = expr();
      Cell e = expr();
      q = ap(GENERATOR, pair(p, e));
    } else if (k == "guard") {
      q = ap(GUARD_QUALIFIER, expr());
    } else {
      q = ap(LET_QUALIFIER, groups());
    }
    expect(')');
    return q;
  }

  // A plain right side and each guard are paired with an integer, for which the reader puts 1
  // throughout. The where form calls rhs() again, so it may hold guards or a further where.
  Cell rhs() {
    std::string k = peekKeyword();
    if (k == "guards") {
      expect('(');
      word();
      Cell gs = listUntilClose([&] {
        expect('(');
        Cell g = expr();
        Cell e = expr();
        expect(')');
        return pair(mkInt(1), pair(g, e));
      });
      return ap(GUARD_LIST, gs);
    }
    if (k == "where") {
      expect('(');
      word();
      Cell gs = groups();
      Cell inner = rhs();
      expect(')');
      return ap(LET_IN, pair(gs, inner));
    }
    Cell e = expr();
    return pair(mkInt(1), e);
  }

  Cell alternative() {
    expect('(');
    expect('(');
    Cell pats = listUntilClose([&] { return expr(); });
    Cell body = rhs();
    expect(')');
    return pair(pats, body);
  }

  // A function's closing bracket is consumed with its alternatives, so that branch returns early.
  // A pattern binding is told apart by a list in first place; here it is a one-element list
  // holding unit, whichever variables the pattern contains.
  Cell binding() {
    expect('(');
    std::string k = word();
    Cell b;
    if (k == "fun") {
      Cell v = atom();
      Cell alts = listUntilClose([&] { return alternative(); });
      return pair(v, alts);
    }
    Cell p = expr();
    Cell body = rhs();
    expect(')');
    b = pair(cons(UNIT, Cell()), pair(p, body));
    return b;
  }

  Cell group() {
    expect('(');
    return listUntilClose([&] { return binding(); });
  }

  Cell groups() {
    expect('(');
    return listUntilClose([&] { return group(); });
  }
};

// ---------------------------------------------------------------------------

struct Printer {
  // Consulted by letIn alone; other nodes print the same way in the three forms.
  Form form;
  std::string out;

  void text(Text t) {
    out += textToStr(t);
  }

  void list(Cell xs, const char* sep, void (Printer::*item)(Cell)) {
    for (bool first = true; isPair(xs); xs = snd(xs), first = false) {
      if (!first) out += sep;
      (this->*item)(fst(xs));
    }
  }

  void expr(Cell e) {
    switch (cellKind(e)) {
      case NIL:
        out += "nil";
        return;
      case IDENT_VAR:
      case OPER_VAR:
        text(textOf(e));
        return;
      case DICT_PARAM:
        out += "$";
        text(textOf(e));
        return;
      case NAME:
        text(name(e).text);
        return;
      case TUPLE:
        out += "#";
        out += std::to_string(tupleOf(e));
        return;
      case UNIT:
        out += "()";
        return;
      case WILDCARD:
        out += "_";
        return;
      case CHAR_VALUE: {
        int c = charOf(e);
        out += "'";
        // A backslash is doubled, and an unprintable character is written as a backslash and its
        // decimal code: NUL gives '\0' and a newline '\10'.
        if (c == '\\')
          out += "\\\\";
        else if (std::isprint(c))
          out += static_cast<char>(c);
        else {
          out += "\\";
          out += std::to_string(c);
        }
        out += "'";
        return;
      }
      case INTEGER:
        out += std::to_string(intOf(e));
        return;
      case STRING_LIT:
        out += "\"";
        text(textOf(e));
        out += "\"";
        return;
      case DICT_REF:
        out += "&";
        out += std::to_string(snd(e).raw);
        return;
      case SELECTOR:
        out += "sel";
        out += std::to_string(selectorOf(e));
        return;
      case OFFSET:
        out += "%";
        out += std::to_string(offsetOf(e));
        return;
      case ADDPAT:
        // Reached for the tag and number without a pattern, as in a case alternative: +1.
        out += "+";
        out += std::to_string(snd(e).raw);
        return;
      case MULPAT:
        out += "*";
        out += std::to_string(snd(e).raw);
        return;
      case AS_PATTERN:
        out += "(@ ";
        expr(fst(snd(e)));
        out += " ";
        expr(snd(snd(e)));
        out += ")";
        return;
      case LAZY_PATTERN:
        out += "(~ ";
        expr(snd(e));
        out += ")";
        return;
      case LIST_LITERAL:
        out += "(list ";
        list(snd(e), " ", &Printer::expr);
        out += ")";
        return;
      case IF_THEN_ELSE:
        out += "(if ";
        expr(fst(snd(e)));
        out += " ";
        expr(fst(snd(snd(e))));
        out += " ";
        expr(snd(snd(snd(e))));
        out += ")";
        return;
      case FATBAR:
        out += "(fatbar ";
        expr(fst(snd(e)));
        out += " ";
        expr(snd(snd(e)));
        out += ")";
        return;
      case GUARD_LIST:
        out += "(guards ";
        list(snd(e), ", ", &Printer::guarded);
        out += ")";
        return;
      case CASE_OF:
        out += "(case ";
        expr(fst(snd(e)));
        out += " of ";
        list(snd(snd(e)), "; ", &Printer::caseAlt);
        out += ")";
        return;
      case LET_IN:
        letIn(e);
        return;
      case APPLICATION:
        out += "(";
        spine(e);
        out += ")";
        return;
      default:
        // Kinds without a case, such as LAMBDA or TYPED_EXPR, show up as <? and their number, so
        // the printer still returns a string to compare.
        out += "<?";
        out += std::to_string(cellKind(e));
        out += ">";
    }
  }

  // An application spine without its brackets; printing allocates nothing.
  void spine(Cell e) {
    if (cellKind(e) != APPLICATION) {
      expr(e);
      return;
    }
    // The head of an n+k or c*k pattern is the pair of tag and number, so (n+ 1 n) prints as (+1
    // n). For other applications the recursion goes to the head first, which prints ((f a) b) as f
    // a b; arguments go through expr and keep their own brackets.
    if (isTagged(fst(e), ADDPAT) || isTagged(fst(e), MULPAT))
      expr(fst(e));
    else
      spine(fst(e));
    out += " ";
    expr(snd(e));
  }

  // Expects the guard paired directly with its result. The trees from rhs() still have an integer
  // in front of that pair.
  void guarded(Cell g) {
    expr(fst(g));
    out += " -> ";
    expr(snd(g));
  }

  void caseAlt(Cell alt) {
    expr(fst(alt));
    out += " -> ";
    expr(snd(alt));
  }

  void alternative(Cell alt) {
    list(fst(alt), " ", &Printer::expr);
    // Without patterns there is no leading space: f{-> e} against f{x -> e}.
    out += isPair(fst(alt)) ? " -> " : "-> ";
    expr(snd(alt));
  }

  void binding(Cell b) {
    expr(fst(b));
    out += "{";
    list(snd(b), "; ", &Printer::alternative);
    out += "}";
  }

  // An entry is nested to the right: name, arity, free slots, used functions, body. It prints as
  // v0/1 free[%1] used[] = body.
  void entry(Cell en) {
    expr(fst(en));
    out += "/";
    out += std::to_string(intOf(fst(snd(en))));
    Cell rest = snd(snd(en));
    out += " free[";
    list(fst(rest), " ", &Printer::expr);
    out += "] used[";
    // The elements of this list are pairs whose first part is the function, so list() with expr
    // would print too much. The separator is left out at the first list cell, found by comparing
    // cells.
    for (Cell us = fst(snd(rest)); isPair(us); us = snd(us)) {
      if (us != fst(snd(rest))) out += " ";
      expr(fst(fst(us)));
    }
    out += "] = ";
    expr(snd(snd(rest)));
  }

  // The part before the body has another shape in each form: one flat list of bindings in Core
  // (not the list of groups that groups() reads), a pair of values and function entries in
  // Matched, and the values alone in Lifted. The form passed to show() must fit the tree.
  void letIn(Cell e) {
    Cell parts = snd(e);
    out += "(let ";
    switch (form) {
      case Form::Core:
        list(fst(parts), " ", &Printer::binding);
        break;
      case Form::Matched:
        out += "[";
        list(fst(fst(parts)), "; ", &Printer::expr);
        out += "] [";
        list(snd(fst(parts)), "; ", &Printer::entry);
        out += "]";
        break;
      case Form::Lifted:
        out += "[";
        list(fst(parts), "; ", &Printer::expr);
        out += "]";
        break;
    }
    out += " in ";
    expr(snd(parts));
    out += ")";
  }
};

}  // namespace

Cell readTree(const char* text) {
  Reader r{text};
  return r.expr();
}

Cell readRhs(const char* text) {
  Reader r{text};
  return r.rhs();
}

Cell readGroup(const char* text) {
  Reader r{text};
  return r.group();
}

// Runs to the end of the text, unlike readTree, which stops after one expression. An empty text
// gives the empty list.
Cell readAlternatives(const char* text) {
  Reader r{text};
  Cell acc;
  while (!r.at('\0')) {
    Cell alt = r.alternative();
    acc = kept::cons(alt, acc);
  }
  return rev(acc);
}

std::string show(Cell e, Form form) {
  Printer p{form, ""};
  p.expr(e);
  return p.out;
}

std::string showBindings(Cell bindings) {
  Printer p{Form::Core, ""};
  p.list(bindings, " ", &Printer::binding);
  return p.out;
}

// ---------------------------------------------------------------------------

std::vector<Supercombinator> TranslateFixture::generated;

// Static because it is installed as a plain host function with no fixture at hand, which is also
// why generated is static. The body is printed right away, so the record does not depend on the
// cells later. The result is the new count: 1 for the first supercombinator, then 2, and so on. An
// unnamed one is recorded as "".
int TranslateFixture::capture(Cell n, int arity, Cell body) {
  generated.push_back({n == NIL ? "" : textToStr(name(n).text), arity, show(body, Form::Lifted)});
  return static_cast<int>(generated.size());
}

void TranslateFixture::SetUp() {
  Installed::SetUp();  // makes the built-in constructors and the internal names
  nameNothing = addPrimCfun("Nothing", 0, 0, Cell());
  nameJust = addPrimCfun("Just", 1, 1, Cell());
  namePair = addPrimCfun("P", 2, 0, Cell());
  builtins.nameResult = newName(findText("result"));
  builtins.nameBind = newName(findText("bind"));
  builtins.nameZero = newName(findText("zero"));
  toggles.conformality = 1;
  // The vector is static and outlives a test, so what the previous test generated has to be
  // dropped here.
  generated.clear();
  saved = host();
  // A copy with one function replaced: the rest of the host keeps working, and saved stays as it
  // was for TearDown.
  Host capturing = saved;
  capturing.generateCode = capture;
  installHost(capturing);
}

// Host, toggles and builtins are global; without this reset the next test would start with the
// capturing host and with names from this one.
void TranslateFixture::TearDown() {
  installHost(saved);
  toggles = Toggles{};
  builtins = Builtins{};
}
