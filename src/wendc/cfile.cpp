// The C program: the include line, the supercombinator declarations and
// table, the dictionaries, and each used supercombinator as its statements
// between the run-time library's opening and closing macros.
#include <cstring>
#include <string>

#include "base/report.h"
#include "code/primitives.h"
#include "wendc/cgen.h"
#include "wendc/wendc.h"

namespace {

constexpr int LIST_WIDTH = 72;

// A list of items separated by ", ", wrapped before an item that would make
// the line longer than 72 characters.
class ListWriter {
 public:
  ListWriter(std::FILE* file, const char* first, const char* wrap, const char* last)
      : file_(file), first_(first), wrap_(wrap), last_(last) {}

  // The first item always goes out after the opening text, however long it is. Later ones need
  // room for the separator too: after "extern Super " (13 characters), two 20-character names
  // bring the line to 55, and a third would make 77, so it starts a new line.
  void item(const std::string& text) {
    int width = static_cast<int>(text.size());
    if (count_ == 0) {
      std::fputs(first_, file_);
      length_ = static_cast<int>(std::strlen(first_));
    } else if (length_ + 2 + width > LIST_WIDTH) {
      std::fprintf(file_, "%s\n%s", wrap_, first_);
      length_ = static_cast<int>(std::strlen(first_));
    } else {
      std::fputs(", ", file_);
      length_ += 2;
    }
    std::fputs(text.c_str(), file_);
    length_ += width;
    count_++;
  }

  // An empty list prints nothing at all, since the opening text is only written with the first
  // item.
  void end() {
    if (count_ > 0) std::fputs(last_, file_);
  }

 private:
  std::FILE* file_;
  const char* first_;
  const char* wrap_;
  const char* last_;
  int length_ = 0;
  int count_ = 0;
};

std::string withoutCommentEnd(const char* s) {
  std::string out;
  for (const char* p = s; *p; p++) {
    out += *p;
    if (*p == '*' && p[1] == '/') out += ' ';
  }
  return out;
}

void writeDeclarations(std::FILE* out) {
  std::size_t n = uses.supercombinators.size();
  // Each wrap ends the declaration with ";" and the next line repeats "extern Super ", so every
  // line is a complete declaration.
  ListWriter externs(out, "extern Super ", ";", ";\n");
  for (const std::string& c : uses.cNames) externs.item(c);
  externs.end();
  std::fprintf(out, "\nint   num_scs = %zu;\nCell  sc[%zu];", n, n);
  std::fprintf(out, "\nSuper *scNames[] = {\n");
  ListWriter table(out, "  ", ", ", "\n");
  for (const std::string& c : uses.cNames) table.item(c);
  table.end();
  std::fprintf(out, "};\n\n");
}

// Translates the dictionary slot held in the reference to its output number; the slot must be one
// that analyseUses numbered, as unused slots hold -1.
std::string dictNumberOf(Cell dictRef) { return std::to_string(uses.dictNumber[static_cast<std::size_t>(snd(dictRef).raw)]); }

// A used slot holds a dictionary (its own first slot, or a superclass or
// context dictionary), a member's implementation applied to the dictionary,
// or an undefined member.
void writeDictionaries(std::FILE* out) {
  std::fprintf(out, "int  num_dicts = %d;\n", uses.dictsUsed);
  // C has no empty initialiser lists here, so both arrays get one element.
  if (uses.dictsUsed == 0) {
    std::fprintf(out, "Cell dict[]     = {0}; /* dummy entries */\n");
    std::fprintf(out, "int  dictImps[] = {0};\n\n");
    return;
  }
  std::vector<std::string> values, imps;
  for (int k = 0; k < static_cast<int>(uses.dictNumber.size()); k++) {
    // Skipping unused slots in slot order keeps each entry's index equal to its output number:
    // with dictNumber {0, -1, 1}, slot 2 is written at index 1.
    if (uses.dictNumber[static_cast<std::size_t>(k)] < 0) continue;
    Cell x = dict(k);
    if (isTagged(x, DICT_REF)) {
      // The -1 marks an entry that is a dictionary itself, with no implementation to apply.
      values.push_back("mkDict(" + dictNumberOf(x) + ")");
      imps.push_back("-1");
    } else if (fst(x) == internals.undefinedMember) {
      // An undefined member takes no dictionary, so the value is 0, but its supercombinator number
      // is still recorded.
      values.push_back("0");
      imps.push_back(std::to_string(name(fst(x)).number));
    } else {
      values.push_back("mkDict(" + dictNumberOf(snd(x)) + ")");
      imps.push_back(std::to_string(name(fst(x)).number));
    }
  }
  std::fprintf(out, "Cell dict[] = {\n");
  ListWriter dictList(out, "  ", ",", "\n");
  for (const std::string& v : values) dictList.item(v);
  dictList.end();
  std::fprintf(out, "};\nint dictImps[] = {\n");
  ListWriter impList(out, "  ", ",", "\n");
  for (const std::string& v : imps) impList.item(v);
  impList.end();
  std::fprintf(out, "};\n\n");
}

// A label is written in front of the statement after it, on its line.
void writeStatements(std::FILE* out, const std::vector<Statement>& statements) {
  std::string line;
  for (const Statement& s : statements) {
    if (s.kind == Stmt::LABEL) {
      // Consecutive labels pile up here and all land before the next statement.
      line += labelName(s.label) + ":";
      continue;
    }
    std::fprintf(out, "%s  %s;\n", line.c_str(), printStatement(s).c_str());
    line.clear();
  }
  // A C label must be followed by a statement, so none may be left over.
  if (!line.empty()) internalError("no instr for label");
}

void writeSupercombinator(std::FILE* out, Cell n) {
  const NameRecord& r = name(n);
  const std::string& c = uses.cNames[static_cast<std::size_t>(r.number)];
  if (r.arity <= 9)
    std::fprintf(out, "comb%d(%s)", r.arity, c.c_str());
  else
    std::fprintf(out, "comb(%s,%d)", c.c_str(), r.arity);
  std::fprintf(out, "  /* %s */\n", withoutCommentEnd(textToStr(r.text)).c_str());
  CompiledBody body = symbolicRun(r.arity, r.code);
  heapAnalyse(body.statements);
  // The arguments already occupy the first arity positions, so only the excess is requested:
  // deepest 5 with arity 2 gives needStack(3).
  if (body.pushes > 0 && body.deepest > r.arity) std::fprintf(out, "  needStack(%d);\n", body.deepest - r.arity);
  writeStatements(out, body.statements);
  std::fprintf(out, "End\n\n");
}

}  // namespace

void writeC(std::FILE* out, Cell mainName) {
  // Must come first: everything written below reads the numbering and names it leaves in uses.
  analyseUses(mainName);
  std::fprintf(out, "#include %s\n\nint argcheck=ARGCHECK;\n\n", "\"/wendle/wendc/wendc.h\"");
  writeDeclarations(out);
  writeDictionaries(out);
  long total = static_cast<long>(uses.supercombinators.size());
  progressStart("Compiling to C", total);
  long done = 0;
  for (Cell n : uses.supercombinators) {
    writeSupercombinator(out, n);
    progressStep(++done);
  }
  progressEnd();
}
