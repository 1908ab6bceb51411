/* prog.c				Thu Jan  1 00:00:00 1970
 *
 * This program produced by wendc 1.01 (2.28b) from:
 *	standard.prelude
 *	prog.ws
 */

#include "/wendle/wendc/wendc.h"

int argcheck=ARGCHECK;

extern Super sc_main;

int   num_scs = 1;
Cell  sc[1];
Super *scNames[] = {
  sc_main
};

int  num_dicts = 0;
Cell dict[]     = {0}; /* dummy entries */
int  dictImps[] = {0};

comb1(sc_main)  /* main */
  needStack(2);
  eval(offset(1));
  test(mkCfun(1)) fail();
  update(0,mkCfun(0));
  ret();
End

