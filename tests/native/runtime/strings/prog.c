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
  needStack(3);
  heap(16);
  pushStr("\n");
  pushStr("stderr");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  toparg(mkCfun(0));
  pushStr("stdout");
  topfun(mkCfun(4));
  toparg(mkCfun(0));
  topfun(mkCfun(1));
  mkap();
  pushStr("quote \" backslash \\\\ newline\n nul \\0 code 200 \310 trigraph ?\077! end\n");
  pushStr("stdecho");
  topfun(mkCfun(4));
  mkap();
  topfun(mkCfun(1));
  updap2(0);
  ret();
End

