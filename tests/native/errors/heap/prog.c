/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

/* Looks up element 8000 of the endless list that sc_nums starts at 0 and shows it as one line for
   stdout. sc_from extends the list only on demand, and sc_nth walks it by overwriting its root
   with a call on the tail and a smaller index. */
int argcheck=ARGCHECK;

extern Super sc_line, sc_from, sc_nums, sc_nth, sc_main;

int   num_scs = 5;
Cell  sc[5];
Super *scNames[] = {
  sc_line, sc_from, sc_nums, sc_nth, sc_main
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

comb1(sc_from)  /* from */
  needStack(2);
  heap(4);
  /* The sum stays an unevaluated application and sc_nth does not force the elements it skips, so
     element 8000 is a chain of 8000 nested additions when sc_line shows it. */
  pushpair(primPlusInt,offset(1));
  toparg(mkSmall(1));
  topfun(sc[1]);
  pushpair(mkCfun(1),offset(1));
  updap2(0);
  ret();
End

comb0(sc_nums)  /* nums */
  updap(0,sc[1],mkSmall(0));
  ret();
End

comb2(sc_nth)  /* nth */
  needStack(3);
  eval(offset(1));
  test(mkCfun(1)) fail();
  eval(offset(2));
  inteq(0) goto a;
  update(0,offset(4));
  ret();
a:  heap(3);
  pushpair(primMinusInt,offset(2));
  toparg(mkSmall(1));
  topfun(sc[3]);
  updap(0,pop(),offset(3));
  ret();
End

comb1(sc_main)  /* main */
  needStack(3);
  heap(9);
  pushpair(sc[3],mkSmall(8000));
  toparg(sc[2]);
  topfun(sc[0]);
  toparg(mkCfun(0));
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap(0,pop(),mkCfun(0));
  ret();
End

