// Shared fixture of the input tests: a fresh installation, typed lines read from
// memory, scripts in temporary files, and a compact printed form of parse trees.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "input/internal.h"
#include "load/load.h"
#include "storage/storage.h"
#include "support/fixture.h"

// Trees print as: texts for variables and constructors, numbers, 'c' for
// characters, "s" for strings, (f a b) for an application spine (lists are
// right-nested pairs, so [a, b] prints as (a (b []))), and TAG{..} for records.
inline std::string show(Cell c) {
  if (c == Cell(NIL)) return "[]";
  if (!isPair(c)) {
    switch (cellKind(c)) {
      case INTEGER: return std::to_string(intOf(c));
      case CHAR_VALUE: return std::string("'") + static_cast<char>(charOf(c)) + "'";
      case TUPLE: return "(," + std::to_string(tupleOf(c)) + ")";
      case UNIT: return "()";
      case LIST: return "List";
      case ARROW: return "->";
      case WILDCARD: return "_";
      case TYPE_SIG_ITEM: return "SIG";
      case STAR: return "*";
      case OFFSET: return "o" + std::to_string(offsetOf(c));
      case NAME: return std::string("name:") + textToStr(name(c).text);
      default: return "#" + std::to_string(c.raw);
    }
  }
  switch (cellKind(c)) {
    case IDENT_VAR:
    case OPER_VAR:
    case IDENT_CON:
    case OPER_CON: return textToStr(textOf(c));
    case STRING_LIT: return std::string("\"") + textToStr(textOf(c)) + "\"";
    case INTEGER: return std::to_string(intOf(c));
    case FLOAT_VALUE: return floatToText(floatOf(c));
    case APPLICATION: {
      std::string args;
      Cell h = c;
      while (isPair(h) && cellKind(h) == APPLICATION) {
        args = " " + show(snd(h)) + args;
        h = fst(h);
      }
      return "(" + show(h) + args + ")";
    }
    default: break;
  }
  static const struct {
    Kind tag;
    const char* name;
  } names[] = {
      {LET_IN, "LET"},        {IF_THEN_ELSE, "IF"},      {LAMBDA, "LAMBDA"},
      {LIST_LITERAL, "LIST"}, {COMPREHENSION, "COMP"},   {AS_PATTERN, "AS"},
      {TYPED_EXPR, "TYPED"},  {CASE_OF, "CASE"},         {LAZY_PATTERN, "LAZY"},
      {CONTEXT_TYPE, "CTX"},  {GUARD_QUALIFIER, "GUARD"}, {LET_QUALIFIER, "LETQ"},
      {GENERATOR, "GEN"},     {GUARD_LIST, "GUARDS"},    {TYPE_SCHEME, "SCHEME"},
  };
  for (const auto& n : names)
    if (cellKind(c) == n.tag) return std::string(n.name) + "{" + show(snd(c)) + "}";
  return "TAG" + std::to_string(fst(c).raw) + "{" + show(snd(c)) + "}";
}

// The elements of a list, separated by "; ".
inline std::string showList(Cell xs) {
  std::string s;
  for (; xs != Cell(NIL); xs = snd(xs)) s += (s.empty() ? "" : "; ") + show(fst(xs));
  return "[" + s + "]";
}

class InputTest : public Installed {
 protected:
  void SetUp() override {
    Installed::SetUp();
    static char repeat[] = "$$";
    settings.repeatString = repeat;
    saved = toggles;
  }
  void TearDown() override {
    toggles = saved;
    controlBroadcast(Control::RESET);
    for (const std::string& p : files) unlink(p.c_str());
  }

  // Runs f; returns what an error printed (without the trailing newline), or "".
  template <class F>
  std::string errorOf(F f) {
    testing::internal::CaptureStdout();
    try {
      f();
    } catch (const CommandAbort&) {
      clearStack();  // as the command loop's RESET does after an error
      std::string out = testing::internal::GetCapturedStdout();
      while (!out.empty() && out.back() == '\n') out.pop_back();
      std::size_t at = out.find("ERROR");
      return at == std::string::npos ? out : out.substr(at);
    }
    testing::internal::GetCapturedStdout();
    return "";
  }

  // The tree of an expression typed at the prompt, or its error.
  std::string expr(const char* text) {
    std::string tree;
    std::string error = errorOf([&] {
      openKeyboardText(text);
      parseExpression();
      tree = show(scriptLists.inputExpr);
    });
    return error.empty() ? tree : error;
  }

  std::string writeFile(const std::string& text, const char* extension = ".ws") {
    char pattern[] = "/tmp/wendle-input-XXXXXX";
    int fd = mkstemp(pattern);
    close(fd);
    unlink(pattern);
    std::string path = std::string(pattern) + extension;
    std::ofstream(path) << text;
    files.push_back(path);
    return path;
  }

  // Parses a script from a temporary file; returns the error report or "".
  std::string script(const std::string& text, const char* extension = ".ws") {
    std::string path = writeFile(text, extension);
    return errorOf([&] {
      setCurrentFile("s");
      parseScript(path.c_str(), static_cast<long>(text.size()));
      setCurrentFile(nullptr);
    });
  }

  Toggles saved;
  std::vector<std::string> files;
};
