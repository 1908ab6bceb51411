// Translation: checked programs to core, pattern matching, lambda lifting into
// supercombinators, and the "Compiling" phase.
#pragma once

#include "storage/storage.h"

void translateControl(Control code);

void compileDefinitions();
int compileExpression();  // the expression at the prompt; returns the address of its code

// Number of fields a case discriminator binds (also used by the wendc listing).
int discrArity(Cell d);

// ---------------------------------------------------------------------------
// Translation to core (surface forms to LET_IN, IF_THEN_ELSE and GUARD_LIST).

Cell translate(Cell e);
Cell translateRhs(Cell rhs);
Cell translateBindingGroup(Cell group);  // core bindings, in reverse binding order
Cell nestBindingGroups(Cell letIn);
Cell consListOf(Cell xs);
Cell listComprehension(Cell e, Cell qs, Cell tail);
Cell monadComprehension(Cell m, Cell z, Cell e, Cell qs);

// ---------------------------------------------------------------------------
// Pattern matching: rows of patterns to decision trees over frame slots.

Cell match(int co, Cell rows, Cell vars);
Cell rowsBody(int co, Cell rows);
Cell pmcTerm(int co, Cell scope, Cell e);
void pmcLetIn(int co, Cell scope, Cell e);
void pmcLocalFunction(int co, Cell scope, Cell entry);
Cell expandPatternBinding(Cell p, Cell e, Cell bindings);
Cell remPat1(Cell p, Cell e, Cell bindings);
Cell refutePat(Cell p);
Cell withScope(Cell scope, Cell alt);
// The slot cell of number n; a definition with more slots than the OFFSET
// range holds is an error.
Cell slotCell(int n);
Cell offsetList(int hi, int lo, Cell rest);
bool rhsCanFail(Cell rhs);
int discrKind(Cell d);  // 0 constructor, 1 numeric, 2 variable

// ---------------------------------------------------------------------------
// Lambda lifting and supercombinators.

void compileGlobalFunction(Cell binding);
void compileMemberDefinition(Cell n);
Cell lift(int co, Cell env, Cell e);
Cell liftVar(Cell env, Cell v);
void closeFreeVariables(Cell functions);
void compileLocalFunction(int co, Cell env, Cell entry);
void compileSupercombinator(Cell n, int arity, Cell freeList, int topSlot, Cell body);
Cell preComp(Cell e);
int renumberOffset(int n);

// The compilation registers: the pattern matcher's (free-variable collection for
// the local function being compiled) and the renumbering of one supercombinator.
// RESET clears them at the start of every definition and prompt expression.
struct CompilerRegisters {
  Cell freeBoundary = Cell(OFFSET_BASE);  // o(0): slots at or below belong to enclosing scopes
  Cell freeSlots;
  Cell usedFunctions;
  int ownArity = 0;
  Cell freeList;
  int freeCount = 0;
  int topSlot = 0;
};
extern CompilerRegisters compiler;

