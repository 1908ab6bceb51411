/* The grammar of scripts and of expressions typed at the prompt, with the
   action of every production. The rules keep their numbers in comments and stay
   in numbered order: the one reduce/reduce conflict is settled by that order.

   Every value the parser holds is also an entry of the control stack, so that a
   collection during a reduction sees it: readToken pushes one entry per token,
   and KEEP replaces the entries of a rule's right side by the one of its result,
   under the lookahead's entry when a lookahead has been read. The start tokens,
   the error token, beginBlock, topDecl and start itself have no entry.

   Bison finds 14 shift/reduce and 5 reduce/reduce conflicts, all settled by its
   default rules: an operator after exp10, opChain or `exp10 op exp10' is
   shifted (three states, four tokens each), so operators form one chain; `::'
   after opExp is shifted; `->' after btype is shifted; and after `error' where
   a data constructor may start, P64 is chosen over P77 on five tokens. Bison
   takes no count of expected reduce/reduce conflicts for an LALR parser (and
   %expect alone turns any of them into an error), so the counts are checked by
   a unit test instead of %expect. */

%{
#include <array>

#include "base/report.h"
#include "input/internal.h"

// A parse needing more than 150 states is a "Parser overflow".
#define YYINITDEPTH 150
#define YYMAXDEPTH 150

void yyerror(const char*) {}  // errors are reported by the error productions
int yylex();

namespace {
template <class State>
Cell keepEntries(Cell value, const State* rhsTop, int rhsLength, int rule, int lhs);
template <class State, class Value>
Cell rebuildEntries(Cell value, bool hasEntry, const State* bottom, const State* below,
                    const Value* values);
}  // namespace

#define KEEP(v) (yyval = keepEntries((v), yyssp, yylen, yyn, yyr1[yyn]))
// After error recovery popped states and discarded tokens, the control stack is
// rebuilt from the parser's own stacks.
#define resync(v, hasEntry) (yyval = rebuildEntries((v), (hasEntry), yyss, yyssp - yylen, yyvs))
%}

%define api.value.type {Cell}

%token START_EXPR 257 START_SCRIPT 258 DCOLON 259
%token KW_INFIXL 260 KW_INFIXR 261 KW_INFIX 262 RARROW 263 DOTDOT 264
%token KW_CASE 265 KW_OF 266 KW_IF 267 KW_THEN 268 KW_ELSE 269 KW_WHERE 270
%token KW_TYPE 271 KW_DATA 272 LARROW 273 KW_LET 274 KW_IN 275
%token VARSYM 276 VARID 277 NUMLIT 278 CHARLIT 279 STRINGLIT 280 REPEAT 281
%token CONSYM 282 CONID 283 KW_CLASS 284 DARROW 285 KW_INSTANCE 286 KW_PRIMITIVE 287
%token KW_DEFAULT 288 KW_DERIVING 289 KW_HIDING 290 KW_IMPORT 291 KW_INTERFACE 292
%token KW_MODULE 293 KW_RENAMING 294 KW_TO 295

%start start

%%

start
  : START_EXPR exp { scriptLists.inputExpr = $2; KEEP(NIL); }  /* P1 */
  | START_EXPR exp whereClause  /* P2 */
      { scriptLists.inputExpr = ap(LET_IN, pair($3, $2)); KEEP(NIL); }
  | START_SCRIPT scriptBody { scriptLists.valDefns = $2; KEEP(NIL); }  /* P3 */
  | error { syntaxError("input"); }  /* P4 */
  ;
scriptBody
  : beginBlock topDecls close { KEEP($2); }  /* P5 */
  | modules  /* P6 */
  ;
/* Unless a script starts with `module', its first token cannot be shifted here;
   the error opens the top-level layout block at that token, and parsing goes on. */
beginBlock
  : error { yyerrok; pushLayout(input.work.tokenColumn); resync(NIL, false); }  /* P7 */
  ;
topDecls
  : topDecls ';' topDecl { KEEP($1); }  /* P8 */
  | topDecls ';' decl { KEEP(cons($3, $1)); }  /* P9 */
  | topDecl { KEEP(NIL); }  /* P10 */
  | decl { KEEP(cons($1, NIL)); }  /* P11 */
  | error { syntaxError("definition"); }  /* P12 */
  ;
modules
  : modules module { KEEP(appendOnto($2, $1)); }  /* P13 */
  | module  /* P14 */
  ;
module
  : KW_MODULE modid exports KW_WHERE '{' topDecls close { KEEP($6); }  /* P15 */
  | KW_MODULE error { syntaxError("module definition"); }  /* P16 */
  ;
topDecl
  : KW_IMPORT modid impSpec renamingPart { KEEP(NIL); }  /* P17 */
  | KW_IMPORT error { syntaxError("import declaration"); }  /* P18 */
  ;
modid
  : CONID  /* P19 */
  | STRINGLIT  /* P20 */
  ;
exports
  : %empty { KEEP(NIL); }  /* P21 */
  | '(' exportList ')' { KEEP($2); }  /* P22 */
  ;
exportList
  : exportList ',' export { KEEP(NIL); }  /* P23 */
  | export  /* P24 */
  ;
export
  : entity  /* P25 */
  | modid DOTDOT { KEEP($1); }  /* P26 */
  ;
impSpec
  : %empty { KEEP(NIL); }  /* P27 */
  | KW_HIDING '(' entityList ')' { KEEP(NIL); }  /* P28 */
  | '(' optEntityList ')' { KEEP(NIL); }  /* P29 */
  ;
optEntityList
  : %empty { KEEP(NIL); }  /* P30 */
  | entityList  /* P31 */
  ;
entityList
  : entityList ',' entity { KEEP(NIL); }  /* P32 */
  | entity  /* P33 */
  ;
renamingPart
  : %empty { KEEP(NIL); }  /* P34 */
  | KW_RENAMING '(' renamings ')' { KEEP(NIL); }  /* P35 */
  ;
renamings
  : renamings ',' renaming { KEEP(NIL); }  /* P36 */
  | renaming  /* P37 */
  ;
renaming
  : var KW_TO var { KEEP(NIL); }  /* P38 */
  | con KW_TO con { KEEP(NIL); }  /* P39 */
  ;
entity
  : var  /* P40 */
  | CONID  /* P41 */
  | CONID '(' DOTDOT ')' { KEEP($1); }  /* P42 */
  | CONID '(' conList ')' { KEEP($1); }  /* P43 */
  | CONID '(' optVarList ')' { KEEP($1); }  /* P44 */
  ;
conList
  : conList ',' con { KEEP(NIL); }  /* P45 */
  | con  /* P46 */
  ;
optVarList
  : %empty { KEEP(NIL); }  /* P47 */
  | vars  /* P48 */
  ;
topDecl
  : KW_TYPE typeLhs '=' type synonymRest { tyconDefn(intOf($3), $2, $4, $5); KEEP(NIL); }  /* P49 */
  | KW_DATA typeLhs '=' constrs deriving  /* P50 */
      { tyconDefn(intOf($3), $2, rev($4), Cell(DATA_DEFN)); KEEP(NIL); }
  ;
typeLhs
  : typeLhs VARID { KEEP(ap($1, $2)); }  /* P51 */
  | CONID  /* P52 */
  | error { syntaxError("type defn lhs"); }  /* P53 */
  ;
synonymRest
  : KW_IN restrictedItems { KEEP($2); }  /* P54 */
  | %empty { KEEP(Cell(SYNONYM_DEFN)); }  /* P55 */
  ;
restrictedItems
  : restrictedItems ',' restrictedItem { KEEP(cons($3, $1)); }  /* P56 */
  | restrictedItem { KEEP(cons($1, NIL)); }  /* P57 */
  ;
restrictedItem
  : var DCOLON sigType { KEEP(ap(TYPE_SIG_ITEM, pair($2, pair(cons($1, NIL), $3)))); }  /* P58 */
  | var  /* P59 */
  ;
constrs
  : constrs '|' constr { KEEP(cons($3, $1)); }  /* P60 */
  | constr { KEEP(cons($1, NIL)); }  /* P61 */
  ;
constr
  : type CONSYM type { KEEP(ap(ap($2, $1), $3)); }  /* P62 */
  | type { if (!isConCell(headOf($1))) syntaxError("data constructor"); KEEP($1); }  /* P63 */
  | error { syntaxError("data type definition"); }  /* P64 */
  ;
deriving
  : %empty { KEEP(NIL); }  /* P65 */
  | KW_DERIVING CONID { KEEP(cons($2, NIL)); }  /* P66 */
  | KW_DERIVING '(' optClassList ')' { KEEP($3); }  /* P67 */
  ;
optClassList
  : %empty { KEEP(NIL); }  /* P68 */
  | classList  /* P69 */
  ;
classList
  : classList ',' CONID { KEEP(cons($3, $1)); }  /* P70 */
  | CONID { KEEP(cons($1, NIL)); }  /* P71 */
  ;
sigType
  : context DARROW type { KEEP(ap(CONTEXT_TYPE, pair($1, $3))); }  /* P72 */
  | type  /* P73 */
  ;
context
  : type { KEEP(checkContext($1)); }  /* P74 */
  ;
type
  : btype  /* P75 */
  | btype RARROW type { KEEP(ap(ap(ARROW, $1), $3)); }  /* P76 */
  | error { syntaxError("type expression"); }  /* P77 */
  ;
btype
  : btype atype { KEEP(ap($1, $2)); }  /* P78 */
  | atype  /* P79 */
  ;
atype
  : VARID  /* P80 */
  | CONID  /* P81 */
  | '(' ')' { KEEP(Cell(UNIT)); }  /* P82 */
  | '(' RARROW ')' { KEEP(Cell(ARROW)); }  /* P83 */
  | '(' type ')' { KEEP($2); }  /* P84 */
  | '(' commas ')' { KEEP($2); }  /* P85 */
  | '(' typeTuple ')' { KEEP(buildTuple($2)); }  /* P86 */
  | '[' type ']' { KEEP(ap(LIST, $2)); }  /* P87 */
  | '[' ']' { KEEP(Cell(LIST)); }  /* P88 */
  ;
commas
  : commas ',' { checkTupleSize($1.raw - TUPLE_BASE + 1); KEEP(Cell($1.raw + 1)); }  /* P89 */
  | ',' { KEEP(mkTuple(2)); }  /* P90 */
  ;
typeTuple
  : typeTuple ',' type { KEEP(cons($3, $1)); }  /* P91 */
  | type ',' type { KEEP(cons($3, cons($1, NIL))); }  /* P92 */
  ;
topDecl
  : KW_INFIXL optPrec ops { fixityDefn($1, LEFT_ASS, $2, $3); KEEP(NIL); }  /* P93 */
  | KW_INFIXR optPrec ops { fixityDefn($1, RIGHT_ASS, $2, $3); KEEP(NIL); }  /* P94 */
  | KW_INFIX optPrec ops { fixityDefn($1, NON_ASS, $2, $3); KEEP(NIL); }  /* P95 */
  ;
optPrec
  : NUMLIT { KEEP(checkPrec($1)); }  /* P96 */
  | %empty { KEEP(mkInt(9)); }  /* P97 */
  ;
ops
  : ops ',' op { KEEP(cons($3, $1)); }  /* P98 */
  | op { KEEP(cons($1, NIL)); }  /* P99 */
  ;
op
  : varop  /* P100 */
  | conop  /* P101 */
  | '-' { KEEP(input.tables.varMinus); }  /* P102 */
  ;
varop
  : VARSYM  /* P103 */
  | '`' VARID '`' { KEEP($2); }  /* P104 */
  ;
conop
  : CONSYM  /* P105 */
  | '`' CONID '`' { KEEP($2); }  /* P106 */
  ;
topDecl
  : KW_PRIMITIVE prims DCOLON type { primDefn(intOf($1), $2, $4); KEEP(NIL); }  /* P107 */
  ;
prims
  : prims ',' prim { KEEP(cons($3, $1)); }  /* P108 */
  | prim { KEEP(cons($1, NIL)); }  /* P109 */
  | error { syntaxError("primitive defn"); }  /* P110 */
  ;
prim
  : var STRINGLIT { KEEP(pair($1, $2)); }  /* P111 */
  ;
topDecl
  : KW_CLASS classHead classBody { classDefn(intOf($1), $2, $3); KEEP(NIL); }  /* P112 */
  | KW_INSTANCE classHead instBody { instDefn(intOf($1), $2, $3); KEEP(NIL); }  /* P113 */
  | KW_DEFAULT type { KEEP(NIL); }  /* P114 */
  ;
classHead
  : context DARROW type { KEEP(pair($1, checkClass($3))); }  /* P115 */
  | type { KEEP(pair(NIL, checkClass($1))); }  /* P116 */
  ;
classBody
  : KW_WHERE '{' classDecls close { KEEP($3); }  /* P117 */
  | %empty { KEEP(NIL); }  /* P118 */
  ;
instBody
  : KW_WHERE '{' decls close { KEEP($3); }  /* P119 */
  | %empty { KEEP(NIL); }  /* P120 */
  ;
classDecls
  : classDecls ';' classDecl { KEEP(cons($3, $1)); }  /* P121 */
  | classDecl { KEEP(cons($1, NIL)); }  /* P122 */
  ;
classDecl
  : vars DCOLON type { KEEP(ap(TYPE_SIG_ITEM, pair($2, pair($1, $3)))); }  /* P123 */
  | opExp rhs { KEEP(pair($1, $2)); }  /* P124 */
  ;
decl
  : vars DCOLON sigType { KEEP(ap(TYPE_SIG_ITEM, pair($2, pair($1, $3)))); }  /* P125 */
  | opExp rhs { KEEP(pair($1, $2)); }  /* P126 */
  ;
decls
  : decls ';' decl { KEEP(cons($3, $1)); }  /* P127 */
  | decl { KEEP(cons($1, NIL)); }  /* P128 */
  ;
rhs
  : rhsBody whereClause { KEEP($2 == Cell(NIL) ? $1 : ap(LET_IN, pair($2, $1))); }  /* P129 */
  | rhsBody  /* P130 */
  | error { syntaxError("declaration"); }  /* P131 */
  ;
rhsBody
  : '=' exp { KEEP(pair($1, $2)); }  /* P132 */
  | guardedRhss { KEEP(ap(GUARD_LIST, rev($1))); }  /* P133 */
  ;
whereClause
  : KW_WHERE '{' decls close { KEEP($3); }  /* P134 */
  ;
guardedRhss
  : guardedRhss guardedRhs { KEEP(cons($2, $1)); }  /* P135 */
  | guardedRhs { KEEP(cons($1, NIL)); }  /* P136 */
  ;
guardedRhs
  : '|' exp '=' exp { KEEP(pair($3, pair($2, $4))); }  /* P137 */
  | '=' exp ',' KW_IF exp { KEEP(pair($1, pair($5, $2))); }  /* P138 */
  | '=' exp ',' exp { KEEP(pair($1, pair($4, $2))); }  /* P139 */
  ;
vars
  : vars ',' var { KEEP(cons($3, $1)); }  /* P140 */
  | var { KEEP(cons($1, NIL)); }  /* P141 */
  ;
var
  : varName  /* P142 */
  | '(' '-' ')' { KEEP(input.tables.varMinus); }  /* P143 */
  ;
varName
  : VARID  /* P144 */
  | '(' VARSYM ')' { KEEP($2); }  /* P145 */
  ;
con
  : CONID  /* P146 */
  | '(' CONSYM ')' { KEEP($2); }  /* P147 */
  ;
exp
  : opExp DCOLON sigType { KEEP(ap(TYPED_EXPR, pair($1, $3))); }  /* P148 */
  | opExp  /* P149 */
  | error { syntaxError("expression"); }  /* P150 */
  ;
opExp
  : exp10  /* P151 */
  | exp10 op exp10 { KEEP(ap(ap($2, $1), $3)); }  /* P152 */
  /* Three or more operands are regrouped by fixity; a single operator is not. */
  | opChain { KEEP(resolveOps($1)); }  /* P153 */
  ;
opChain
  : opChain op exp10 { KEEP(ap(ap($2, $1), $3)); }  /* P154 */
  | exp10 op exp10 op exp10 { KEEP(ap(ap($4, ap(ap($2, pair($1, NIL)), $3)), $5)); }  /* P155 */
  ;
/* A minus before an integer literal folds into it; any other operand is negated. */
exp10
  : '-' appExp { KEEP(isInt($2) ? mkInt(-intOf($2)) : ap(input.tables.varNegate, $2)); }  /* P156 */
  | '\\' lambdaPats RARROW exp  /* P157 */
      {
        Cell body = pair($3, $4);  // made before the patterns are reversed, which leaves their entry short
        KEEP(ap(LAMBDA, pair(rev($2), body)));
      }
  | KW_LET '{' decls close KW_IN exp  /* P158 */
      { KEEP($3 == Cell(NIL) ? $6 : ap(LET_IN, pair($3, $6))); }
  | KW_IF exp KW_THEN exp KW_ELSE exp  /* P159 */
      { KEEP(ap(IF_THEN_ELSE, pair($2, pair($4, $6)))); }
  | KW_CASE exp KW_OF '{' alts close { KEEP(ap(CASE_OF, pair($2, rev($5)))); }  /* P160 */
  | appExp  /* P161 */
  ;
lambdaPats
  : lambdaPats aexp { KEEP(cons($2, $1)); }  /* P162 */
  | aexp { KEEP(cons($1, NIL)); }  /* P163 */
  ;
appExp
  : appExp aexp { KEEP(ap($1, $2)); }  /* P164 */
  | aexp  /* P165 */
  ;
aexp
  : var  /* P166 */
  | var '@' aexp { KEEP(ap(AS_PATTERN, pair($1, $3))); }  /* P167 */
  | '~' aexp { KEEP(ap(LAZY_PATTERN, $2)); }  /* P168 */
  | '_' { KEEP(Cell(WILDCARD)); }  /* P169 */
  | con  /* P170 */
  | '(' ')' { KEEP(Cell(UNIT)); }  /* P171 */
  | NUMLIT  /* P172 */
  | CHARLIT  /* P173 */
  | STRINGLIT  /* P174 */
  | REPEAT  /* P175 */
  | '(' exp ')' { KEEP($2); }  /* P176 */
  | '(' tupleExps ')' { KEEP(buildTuple($2)); }  /* P177 */
  | '[' listBody ']' { KEEP($2); }  /* P178 */
  | '(' exp10 op ')' { KEEP(ap($3, $2)); }  /* P179 */
  | '(' varop aexp ')' { KEEP(ap(ap(input.tables.varFlip, $2), $3)); }  /* P180 */
  | '(' conop aexp ')' { KEEP(ap(ap(input.tables.varFlip, $2), $3)); }  /* P181 */
  ;
tupleExps
  : tupleExps ',' exp { KEEP(cons($3, $1)); }  /* P182 */
  | exp ',' exp { KEEP(cons($3, cons($1, NIL))); }  /* P183 */
  ;
alts
  : alts ';' alt { KEEP(cons($3, $1)); }  /* P184 */
  | alt { KEEP(cons($1, NIL)); }  /* P185 */
  ;
alt
  : opExp altRhs { KEEP(pair($1, $2)); }  /* P186 */
  ;
altRhs
  : altRhsBody whereClause { KEEP($2 == Cell(NIL) ? $1 : ap(LET_IN, pair($2, $1))); }  /* P187 */
  | altRhsBody  /* P188 */
  ;
altRhsBody
  : guardedAlts { KEEP(ap(GUARD_LIST, rev($1))); }  /* P189 */
  | RARROW exp { KEEP(pair($1, $2)); }  /* P190 */
  | error { syntaxError("case expression"); }  /* P191 */
  ;
guardedAlts
  : guardedAlts guardedAlt { KEEP(cons($2, $1)); }  /* P192 */
  | guardedAlt { KEEP(cons($1, NIL)); }  /* P193 */
  ;
guardedAlt
  : '|' opExp RARROW exp { KEEP(pair($3, pair($2, $4))); }  /* P194 */
  ;
listBody
  : %empty { KEEP(constructors.nameNil); }  /* P195 */
  | exp { KEEP(ap(LIST_LITERAL, cons($1, NIL))); }  /* P196 */
  | tupleExps { KEEP(ap(LIST_LITERAL, rev($1))); }  /* P197 */
  | exp '|' quals { KEEP(ap(COMPREHENSION, pair($1, rev($3)))); }  /* P198 */
  | exp DOTDOT exp { KEEP(ap(ap(input.tables.varEnumFromTo, $1), $3)); }  /* P199 */
  | exp ',' exp DOTDOT { KEEP(ap(ap(input.tables.varEnumFromThen, $1), $3)); }  /* P200 */
  | exp DOTDOT { KEEP(ap(input.tables.varEnumFrom, $1)); }  /* P201 */
  | exp ',' exp DOTDOT exp  /* P202 */
      { KEEP(ap(ap(ap(input.tables.varEnumFromThenTo, $1), $3), $5)); }
  ;
quals
  : quals ',' qual { KEEP(cons($3, $1)); }  /* P203 */
  | qual { KEEP(cons($1, NIL)); }  /* P204 */
  ;
qual
  : exp LARROW exp { KEEP(ap(GENERATOR, pair($1, $3))); }  /* P205 */
  | exp '=' exp { KEEP(ap(LET_QUALIFIER, cons(pair($1, pair($2, $3)), NIL))); }  /* P206 */
  | exp { KEEP(ap(GUARD_QUALIFIER, $1)); }  /* P207 */
  | KW_LET '{' decls close { KEEP(ap(LET_QUALIFIER, $3)); }  /* P208 */
  ;
close
  : ';' close1 { KEEP($2); }  /* P209 */
  | close1  /* P210 */
  ;
/* A block the text leaves open is closed by the next token that does not fit,
   as if a `}' stood before it, when the block was opened by layout. */
close1
  : '}'  /* P211 */
  | error  /* P212 */
      {
        yyerrok;
        if (!inImplicitLayout()) syntaxError("definition");
        popLayout();
        resync(mkInt(input.work.column), true);
      }
  ;

%%

int yylex() {
  int token = readToken();
  yylval = (token == START_EXPR || token == START_SCRIPT) ? Cell(NIL) : top();
  return token;
}

namespace {

// Every reduction asks this of each symbol of its right side, so it is a table.
constexpr auto symbolsWithEntry = [] {
  std::array<bool, YYNTOKENS + YYNNTS> table{};
  table.fill(true);
  for (yysymbol_kind_t symbol : {YYSYMBOL_START_EXPR, YYSYMBOL_START_SCRIPT, YYSYMBOL_YYerror,
                                 YYSYMBOL_beginBlock, YYSYMBOL_topDecl, YYSYMBOL_start})
    table[static_cast<std::size_t>(symbol)] = false;
  return table;
}();

bool hasEntry(yysymbol_kind_t symbol) { return symbolsWithEntry[static_cast<std::size_t>(symbol)]; }

// The entries the right side of each rule owns, counted at its first reduction
// (the symbols of a rule's right side are the same at every one); -1: not yet.
std::array<signed char, YYNRULES + 1> ruleEntries = [] {
  std::array<signed char, YYNRULES + 1> table{};
  table.fill(-1);
  return table;
}();

template <class State>
Cell keepEntries(Cell value, const State* rhsTop, int rhsLength, int rule, int lhs) {
  int entries = ruleEntries[static_cast<std::size_t>(rule)];
  if (entries < 0) {
    entries = 0;
    for (int i = 0; i < rhsLength; i++)
      if (hasEntry(YY_ACCESSING_SYMBOL(rhsTop[-i]))) entries++;
    ruleEntries[static_cast<std::size_t>(rule)] = static_cast<signed char>(entries);
  }
  bool lookahead = yychar != YYEMPTY;
  Cell lookaheadEntry;
  if (lookahead) lookaheadEntry = pop();
  drop(entries);
  if (hasEntry(static_cast<yysymbol_kind_t>(lhs))) push(value);
  if (lookahead) push(lookaheadEntry);
  return value;
}

template <class State, class Value>
Cell rebuildEntries(Cell value, bool valueHasEntry, const State* bottom, const State* below,
                    const Value* values) {
  bool lookahead = yychar != YYEMPTY;
  Cell lookaheadEntry;
  if (lookahead) lookaheadEntry = top();
  stack.sp = input.work.stackBase;
  for (const State* s = bottom + 1; s <= below; s++)
    if (hasEntry(YY_ACCESSING_SYMBOL(*s))) push(values[s - bottom]);
  if (valueHasEntry) push(value);
  if (lookahead) push(lookaheadEntry);
  return value;
}

}  // namespace
