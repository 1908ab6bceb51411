/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

int argcheck=ARGCHECK;

extern Super sc_line, sc_12, sc_main;

int   num_scs = 3;
Cell  sc[3];
Super *scNames[] = {
  sc_line, sc_12, sc_main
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

comb1(sc_12)  /* v12 */
  eval(offset(1));
  test(mkCfun(1)) fail();
  update(0,mkSmall(1));
  ret();
End

comb1(sc_main)  /* main */
  needStack(3);
  heap(8);
  pushpair(sc[1],mkCfun(0));
  topfun(sc[0]);
  toparg(mkCfun(0));
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap(0,pop(),mkCfun(0));
  ret();
End

