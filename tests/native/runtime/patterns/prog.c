/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

/* Matches integers and lists, shares a constant, ties a cyclic list and runs a counting loop. main
   builds its output from the back, so the text from sc_take comes first, then the numbers 42, 42,
   4, 100, 5, -1 and 42. */
int argcheck=ARGCHECK;

extern Super sc_line, sc_k, sc_pred, sc_half, sc_cyc, sc_take, sc_cd;
extern Super sc_main;

int   num_scs = 8;
Cell  sc[8];
Super *scNames[] = {
  sc_line, sc_k, sc_pred, sc_half, sc_cyc, sc_take, sc_cd, sc_main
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

comb0(sc_k)  /* k */
  heap(1);
  pushpair(primMulInt,mkSmall(6));
  updap(0,pop(),mkSmall(7));
  ret();
End

comb1(sc_pred)  /* pred */
  needStack(1);
  eval(offset(1));
  /* The first 1 reserves the cell for the pushed difference, the second is the k of the n+k
     pattern: 5 leaves 4 on the stack, 0 jumps to a. */
  intge(1,1) goto a;
  update(0,pop());
  ret();
a:  inteq(0) fail();
  update(0,mkSmall(100));
  ret();
End

comb1(sc_half)  /* half */
  needStack(1);
  eval(offset(1));
  /* 10 leaves 5 on the stack; 7 is no multiple of 2 and jumps to a. */
  intdv(1,2) goto a;
  update(0,pop());
  ret();
a:  update(0,mkSmall(-1));
  ret();
End

comb0(sc_cyc)  /* cyc */
  needStack(2);
  heap(3);
  /* The blank cell must exist first so that the pair can name it as its own tail; update(1,pop())
     then closes the loop. */
  alloc();
  pushpair(mkCfun(1),mkChar(97));
  toparg(offset(1));
  update(1,pop());
  update(0,offset(1));
  ret();
End

comb2(sc_take)  /* take */
  needStack(4);
  eval(offset(2));
  inteq(0) goto a;
  update(0,mkCfun(0));
  ret();
a:  eval(offset(1));
  test(mkCfun(0)) goto b;
  update(0,mkCfun(0));
  ret();
b:  test(mkCfun(1)) fail();
  heap(5);
  pushpair(primMinusInt,offset(2));
  toparg(mkSmall(1));
  topfun(sc[5]);
  toparg(offset(3));
  pushpair(mkCfun(1),offset(4));
  updap2(0);
  ret();
End

comb2(sc_cd)  /* cd */
  needStack(1);
  eval(offset(1));
  inteq(0) goto a;
  update(0,offset(2));
  ret();
a:  heap(2);
  pushpair(primMinusInt,offset(1));
  toparg(mkSmall(1));
  /* The root's function part is already sc_cd applied to its first argument, so a step builds only
     the new count. With 42 and 1000 it counts down to 0 and gives 42. */
  updap(0,rootFst(offset(0)),pop());
  ret();
End

comb1(sc_main)  /* main */
  needStack(3);
  heap(31);
  pushpair(sc[6],mkSmall(42));
  toparg(mkSmall(1000));
  topfun(sc[0]);
  toparg(mkCfun(0));
  pushpair(sc[3],mkSmall(7));
  topfun(sc[0]);
  mkap();
  pushpair(sc[3],mkSmall(10));
  topfun(sc[0]);
  mkap();
  pushpair(sc[2],mkSmall(0));
  topfun(sc[0]);
  mkap();
  pushpair(sc[2],mkSmall(5));
  topfun(sc[0]);
  mkap();
  pushpair(sc[0],sc[1]);
  mkap();
  pushpair(sc[0],sc[1]);
  mkap();
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  toparg(mkCfun(0));
  pushpair(sc[5],mkSmall(5));
  toparg(sc[4]);
  pushStr("stdout");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap2(0);
  ret();
End

