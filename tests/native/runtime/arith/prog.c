/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

/* Shows results of float and integer primitives, one per line, as text for stdout. sc_line and
   sc_fline put a number and a newline in front of the text they are given. main wraps each result
   around what it has built so far, so the lines come out in reverse of the code: the division of
   -7 by 2 first, -2.5 last. */
int argcheck=ARGCHECK;

extern Super sc_line, sc_fline, sc_main;

int   num_scs = 3;
Cell  sc[3];
Super *scNames[] = {
  sc_line, sc_fline, sc_main
};

int  num_dicts = 0;
Cell dict[]     = {0}; /* dummy entries */
int  dictImps[] = {0};

comb2(sc_line)  /* line */
  needStack(2);
  heap(4);
  pushpair(mkCfun(1),mkChar(10));
  toparg(offset(1));
  pushpair(primShowsInt,mkSmall(11));
  toparg(offset(2));
  updap2(0);
  ret();
End

comb2(sc_fline)  /* fline */
  needStack(2);
  heap(4);
  pushpair(mkCfun(1),mkChar(10));
  toparg(offset(1));
  pushpair(primShowsFloat,mkSmall(11));
  toparg(offset(2));
  updap2(0);
  ret();
End

comb1(sc_main)  /* main */
  needStack(4);
  heap(90);
  pushFloat(-2.5);
  topfun(sc[1]);
  toparg(mkCfun(0));
  pushFloat(1.0);
  /* The later push becomes the first operand, giving 1.0000001 - 1.0. As 32-bit floats the
     difference is about 1.19e-7, not 1e-7. */
  pushFloat(1.0000001);
  topfun(primMinusFloat);
  mkap();
  topfun(sc[1]);
  mkap();
  pushFloat(2.0);
  topfun(primSqrtFloat);
  topfun(sc[1]);
  mkap();
  pushFloat(1.0e+10);
  topfun(sc[1]);
  mkap();
  pushFloat(3.0);
  topfun(sc[1]);
  mkap();
  pushFloat(3.0);
  pushFloat(1.0);
  topfun(primDivFloat);
  mkap();
  topfun(sc[1]);
  mkap();
  pushpair(primCharToInt,mkChar(65));
  topfun(sc[0]);
  mkap();
  pushFloat(-2.7);
  topfun(primFloatToInt);
  topfun(sc[0]);
  mkap();
  pushFloat(70000.0);
  topfun(primFloatToInt);
  topfun(sc[0]);
  mkap();
  /* -32768 is outside the range written with mkSmall, so it is pushed as a heap cell of its own. */
  pushInt(-32768);
  topfun(primNegInt);
  topfun(sc[0]);
  mkap();
  pushpair(primMulInt,mkSmall(300));
  toparg(mkSmall(300));
  topfun(sc[0]);
  mkap();
  pushInt(-32768);
  topfun(primPlusInt);
  toparg(mkSmall(-1));
  topfun(sc[0]);
  mkap();
  /* 15161 + 15161 + 2446 = 32768, one more than a signed 16-bit integer holds. */
  pushpair(primPlusInt,mkSmall(15161));
  toparg(mkSmall(15161));
  topfun(primPlusInt);
  toparg(mkSmall(2446));
  topfun(sc[0]);
  mkap();
  /* Operands of opposite sign tell the roundings apart: -3.5 becomes -4 rounded down but -3
     rounded toward zero. */
  pushpair(primDivInt,mkSmall(7));
  toparg(mkSmall(-2));
  topfun(sc[0]);
  mkap();
  pushpair(primModInt,mkSmall(7));
  toparg(mkSmall(-2));
  topfun(sc[0]);
  mkap();
  pushpair(primRemInt,mkSmall(-7));
  toparg(mkSmall(2));
  topfun(sc[0]);
  mkap();
  pushpair(primQuotInt,mkSmall(-7));
  toparg(mkSmall(2));
  topfun(sc[0]);
  mkap();
  pushpair(primModInt,mkSmall(-7));
  toparg(mkSmall(2));
  topfun(sc[0]);
  mkap();
  pushpair(primDivInt,mkSmall(-7));
  toparg(mkSmall(2));
  topfun(sc[0]);
  mkap();
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap(0,pop(),mkCfun(0));
  ret();
End

