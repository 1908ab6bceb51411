// The generation of C inside wendc: which supercombinators and dictionaries
// the program uses, the statements of each supercombinator (a symbolic run of
// its code over a model of the run-time stack), and their C text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/storage.h"

// ---------------------------------------------------------------------------
// Uses: the supercombinators reachable from main, in output order (main
// last), each numbered by its position in its name's number field, and the
// dictionary slots they use, numbered in slot order.

struct ProgramUses {
  std::vector<Cell> supercombinators;
  std::vector<std::string> cNames;   // by number: sc_<text>, or sc_<number>
  std::vector<int> dictNumber;       // by dictionary slot: output number, -1 unused
  int dictsUsed = 0;
};
extern ProgramUses uses;

void analyseUses(Cell mainName);
// Whether the run-time library of compiled programs has the primitive.
bool runtimeSupports(int primitiveIndex);

// ---------------------------------------------------------------------------
// Statements

enum class Stmt : std::uint8_t {
  PUSH_STR,  // x: the literal's text as stored
  PUSH_INT,  // n
  PUSH_FLOAT,  // x: the float's C text
  TOPARG,    // x
  TOPFUN,    // x: the function
  SETSTK,    // n
  EVAL,      // x
  ONTO,      // x
  UPDAP2,    // n: the slot
  HEAP,      // n: cells
  PUSHPAIR,  // x the function, y the argument
  UPDATE,    // n the slot, x
  SLIDE,     // n the count, x
  INTEQ,     // n, label
  TEST,      // x the constructor, label
  UPDAP,     // n the slot, x the function, y the argument
  INTGE,     // n heap cells, k, label
  INTDV,     // n heap cells, k (the c of c*n), label
  JUMP,      // label
  MKAP,
  ALLOC,
  RET,
  LABEL,     // label
};

struct Statement {
  Stmt kind;
  int n = 0;
  std::string x, y;
  int k = 0;
  int label = 0;

  explicit Statement(Stmt s, int number = 0, std::string first = {}, std::string second = {})
      : kind(s), n(number), x(std::move(first)), y(std::move(second)) {}
  // A test or jump: its number operands and its label.
  static Statement jump(Stmt s, int number, int constant, int to, std::string first = {}) {
    Statement st(s, number, std::move(first));
    st.k = constant;
    st.label = to;
    return st;
  }
};

struct CompiledBody {
  std::vector<Statement> statements;
  int deepest = 0;  // highest run-time stack position reached, from the frame base
  int pushes = 0;   // statements that push onto the run-time stack
};

CompiledBody symbolicRun(int arity, int address);
// Reserves the heap cells of each straight-line block in front of it.
void heapAnalyse(std::vector<Statement>& statements);

// ---------------------------------------------------------------------------
// C text

std::string printStatement(const Statement& s);
// The C expression of a constant cell: a name, constructor, tuple, unit or
// dictionary.
std::string printExpression(Cell c);
std::string dictExpression(int slot);
std::string labelName(int label);
std::string cStringLiteral(const char* stored);
std::string cFloatText(float x);
