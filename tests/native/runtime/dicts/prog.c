/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

/* Shows the same class member twice, selected once directly and once by way of a dictionary held
   in a slot; both give 40 + 2 = 42. */
int argcheck=ARGCHECK;

extern Super sc_line, sc_mem, sc_main;

int   num_scs = 3;
Cell  sc[3];
Super *scNames[] = {
  sc_line, sc_mem, sc_main
};

int  num_dicts = 4;
Cell dict[] = {
  mkDict(0),mkDict(0),0,mkDict(0)
};
int dictImps[] = {
  -1,1,2,-1
};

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

comb1(sc_mem)  /* mem */
  heap(1);
  pushpair(primPlusInt,mkSmall(40));
  updap(0,pop(),mkSmall(2));
  ret();
End

comb1(sc_main)  /* main */
  needStack(3);
  heap(11);
  /* Slot 3 holds mkDict(0), so the inner selection comes back to the dictionary at 0, whose slot 1
     the next pushpair selects directly. */
  pushpair(sc[0],dsel(1,dsel(3,dict[0])));
  toparg(mkCfun(0));
  pushpair(sc[0],dsel(1,dict[0]));
  mkap();
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap(0,pop(),mkCfun(0));
  ret();
End

