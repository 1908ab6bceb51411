/* shows.c: the texts of numbers. primShowsInt and primShowsFloat put the
 * characters of a number, at a precedence, in front of a string; a negative
 * number shown as an argument of a function (precedence 11) is enclosed in
 * parentheses. */
#include <stdio.h>
#include <string.h>

#include "internal.h"

#define PREC_ARG 11

/* "%g", with ".0" inserted where the text has no '.' before an exponent: 3
 * is 3.0, 1e+10 is 1.0e+10, 2.5 stays 2.5. */
const char *wrFloatText(float x) {
  static char result[32];
  char digits[32];
  snprintf(digits, sizeof digits, "%g", (double)x);
  size_t cut = strcspn(digits, "eE.");
  memcpy(result, digits, cut);
  size_t out = cut;
  if (digits[cut] != '.') {
    result[out++] = '.';
    result[out++] = '0';
  }
  snprintf(result + out, sizeof result - out, "%s", digits + cut);
  return result;
}

/* The root becomes the characters of text, parenthesised if asked, followed
 * by the string in b[1]. */
static void consText(Cell *b, const char *text, int parens) {
  size_t n = strlen(text);
  heap((int)n + 2);
  Cell rest = b[1];
  if (parens) rest = wrPair(wrRoots[WR_ROOT_CHARS + ')'], rest);
  while (n > 0) rest = wrPair(wrRoots[WR_ROOT_CHARS + (unsigned char)text[--n]], rest);
  if (parens) rest = wrPair(wrRoots[WR_ROOT_CHARS + '('], rest);
  wrSetRoot(b, rest);
}

static void pShowsInt(Cell *b) {
  int d = WR_INTOF(wrValue(b[3]));
  int v = WR_INTOF(wrValue(b[2]));
  char text[16];
  snprintf(text, sizeof text, "%d", v);
  consText(b, text, v < 0 && d >= PREC_ARG);
}

static void pShowsFloat(Cell *b) {
  int d = WR_INTOF(wrValue(b[3]));
  const char *text = wrFloatText(wrFloatOf(wrValue(b[2])));
  consText(b, text, text[0] == '-' && d >= PREC_ARG);
}

void wrInstallShows(void) {
  wrFuns[56].code = pShowsInt;
  wrFuns[57].code = pShowsFloat;
}
