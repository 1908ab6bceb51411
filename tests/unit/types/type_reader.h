// Test support: types, kinds and predicates read from a compact notation, and
// the printed form of anything a printer writes.
//
//   a .. z      OFFSET 0 .. 25          _7       INTEGER 7 (absolute variable)
//   Int, Eq     a TYCON or CLASS registered with the reader
//   t u         application             t -> u   function type (right-assoc.)
//   [t]  []     list type, list constructor
//   (t, u)  (,) tuple type, tuple constructor
//   ()  (->)    unit, the function constructor
// In kind mode, * is STAR and k -> l is the kind arrow pair (k, l).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "storage/storage.h"
#include "support/kept.h"

class TypeReader {
 public:
  std::map<std::string, Cell> constants;

  Cell type(const std::string& s) { return start(s, false); }
  Cell kind(const std::string& s) { return start(s, true); }

  // A predicate list from "Eq a, Ord b" (empty string: NIL).
  Cell context(const std::string& s) {
    Cell preds;
    std::size_t end = s.size();
    while (end > 0) {
      std::size_t comma = s.rfind(',', end - 1);
      std::size_t from = comma == std::string::npos ? 0 : comma + 1;
      preds = pair(type(s.substr(from, end - from)), preds);
      end = comma == std::string::npos ? 0 : comma;
    }
    return preds;
  }

 private:
  std::string text;
  std::size_t pos = 0;
  bool kinds = false;

  // What is read stays for the whole test (support/kept.h).
  static Cell ap(Cell f, Cell x) { return kept::ap(f, x); }
  static Cell pair(Cell f, Cell s) { return kept::pair(f, s); }
  static Cell mkInt(int n) { return kept::mkInt(n); }

  Cell start(const std::string& s, bool kindMode) {
    text = s;
    pos = 0;
    kinds = kindMode;
    Cell t = arrow();
    skip();
    if (pos != text.size()) fail("trailing text");
    return t;
  }

  [[noreturn]] void fail(const char* why) {
    throw std::runtime_error(std::string(why) + " in \"" + text + "\"");
  }

  void skip() {
    while (pos < text.size() && text[pos] == ' ') pos++;
  }

  bool accept(const char* tok) {
    skip();
    std::string t(tok);
    if (text.compare(pos, t.size(), t) != 0) return false;
    pos += t.size();
    return true;
  }

  void expect(const char* tok) {
    if (!accept(tok)) fail("expected token");
  }

  Cell arrow() {
    Cell l = application();
    if (!accept("->")) return l;
    Cell r = arrow();
    return kinds ? pair(l, r) : ap(ap(ARROW, l), r);
  }

  bool atAtom() {
    skip();
    if (pos >= text.size()) return false;
    char c = text[pos];
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '(' || c == '[' || c == '*';
  }

  Cell application() {
    Cell t = atom();
    while (atAtom()) t = ap(t, atom());
    return t;
  }

  Cell atom() {
    skip();
    char c = text[pos];
    if (c == '*') {
      pos++;
      return STAR;
    }
    if (c == '_') {
      pos++;
      std::size_t from = pos;
      while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) pos++;
      return mkInt(std::atoi(text.substr(from, pos - from).c_str()));
    }
    if (std::islower(static_cast<unsigned char>(c))) {
      pos++;
      return mkOffset(c - 'a');
    }
    if (std::isupper(static_cast<unsigned char>(c))) {
      std::size_t from = pos;
      while (pos < text.size() && std::isalnum(static_cast<unsigned char>(text[pos]))) pos++;
      auto it = constants.find(text.substr(from, pos - from));
      if (it == constants.end()) fail("unknown constant");
      return it->second;
    }
    if (accept("[")) {
      if (accept("]")) return LIST;
      Cell t = arrow();
      expect("]");
      return ap(LIST, t);
    }
    expect("(");
    if (accept(")")) return UNIT;
    if (accept("->")) {
      expect(")");
      return ARROW;
    }
    if (accept(",")) {
      int n = 2;
      while (accept(",")) n++;
      expect(")");
      return mkTuple(n);
    }
    Cell first = arrow();
    if (accept(")")) return first;
    Cell parts[20];
    int n = 0;
    parts[n++] = first;
    while (accept(",")) parts[n++] = arrow();
    expect(")");
    Cell t = mkTuple(n);
    for (int i = 0; i < n; i++) t = ap(t, parts[i]);
    return t;
  }
};

// What a printer writes on its stream.
template <class Print>
std::string printed(Print print) {
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&buf, &size);
  print(f);
  std::fclose(f);
  std::string s(buf, size);
  std::free(buf);
  return s;
}
