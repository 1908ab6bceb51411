/* dialogue.c: running main. The program is applied to the list of responses,
 * whose end is a failure ("Attempt to read response before request
 * complete") until the request that it answers has been carried out; the
 * requests are demanded one at a time. Also the writer of strings, lazy
 * standard input, echo, and the file primitive. */
#define _POSIX_C_SOURCE 200809L
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "internal.h"

/* Constructor numbers of the built-in types. */
enum { REQ_READ_FILE, REQ_WRITE_FILE, REQ_APPEND_FILE, REQ_READ_CHAN, REQ_APPEND_CHAN, REQ_ECHO, REQ_GET_ARGS, REQ_GET_PROG_NAME, REQ_GET_ENV };
enum { SUCCESS, STR, FAILURE, STR_LIST };
enum { WRITE_ERROR, READ_ERROR, SEARCH_ERROR, FORMAT_ERROR, OTHER_ERROR };

static const char *const requestNames[] = {"ReadFile",   "WriteFile", "AppendFile",  "ReadChan", "AppendChan",
                                           "Echo",       "GetArgs",   "GetProgName", "GetEnv"};

static const char beforeRequest[] = "Attempt to read response before request complete";
static const char stdinInUse[] = "stdin already in use";
static const char repeatedEcho[] = "repeated Echo request";

static struct {
  int stdinUsed;
  int echoDone;
  int echoOff;            /* characters are read without echo, CR as newline */
  int termChanged;        /* the terminal's settings are saved below */
  struct termios saved;
  FILE *output;           /* the file a WriteFile or AppendFile is writing */
} dialogue;

void wrRestoreEcho(void) {
  if (dialogue.termChanged) tcsetattr(STDIN_FILENO, TCSANOW, &dialogue.saved);
  dialogue.termChanged = 0;
  dialogue.echoOff = 0;
  if (dialogue.output) fclose(dialogue.output);
  dialogue.output = NULL;
}

static void echoOff(void) {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &dialogue.saved) == 0) {
    struct termios raw = dialogue.saved;
    raw.c_lflag &= (tcflag_t)~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) dialogue.termChanged = 1;
  }
  dialogue.echoOff = 1;
}

/* A signal that ends the program gives the terminal its echo back first. */
static void onSignal(int sig) {
  if (dialogue.termChanged) tcsetattr(STDIN_FILENO, TCSANOW, &dialogue.saved);
  signal(sig, SIG_DFL);
  raise(sig);
}

/* --- Strings ------------------------------------------------------------- */

/* Writes the characters of s as they are computed. Only the rest still to be
 * written is held, so what has been written can be collected. */
void wrWriteString(FILE *out, Cell s) {
  Cell *const mark = wrSp;
  wrEnsureStack(3);
  mark[1] = s;
  wrSp = mark + 1;
  for (;;) {
    Cell h = wrValue(mark[1]);
    if (h == WR_NIL && wrSp == mark + 1) break;
    if (h != WR_CONS || wrSp != mark + 3) wrInternal("runtime type error");
    Cell c = mark[3];
    mark[1] = mark[2];
    mark[2] = c;
    wrSp = mark + 2;
    Cell ch = wrValue(mark[2]);
    if ((uint32_t)(ch - WR_CHAR) > 255u || wrSp != mark + 2) wrInternal("runtime type error");
    putc_unlocked(ch - WR_CHAR, out);
    wrSp = mark + 1;
  }
  wrSp = mark;
}

/* A String of at most 256 characters as text; 0 when it is longer. */
static int evalText(Cell s, char text[257]) {
  Cell *const mark = wrSp;
  wrEnsureStack(3);
  mark[1] = s;
  wrSp = mark + 1;
  int n = 0;
  for (;;) {
    Cell h = wrValue(mark[1]);
    if (h == WR_NIL && wrSp == mark + 1) break;
    if (h != WR_CONS || wrSp != mark + 3 || n == 256) {
      wrSp = mark;
      return 0;
    }
    Cell c = mark[3];
    mark[1] = mark[2];
    mark[2] = c;
    wrSp = mark + 2;
    Cell ch = wrValue(mark[2]);
    if ((uint32_t)(ch - WR_CHAR) > 255u || wrSp != mark + 2) {
      wrSp = mark;
      return 0;
    }
    text[n++] = (char)(ch - WR_CHAR);
    wrSp = mark + 1;
  }
  text[n] = 0;
  wrSp = mark;
  return 1;
}

/* A C string as a String, built at once. */
static Cell stringValue(const char *s) {
  size_t n = strlen(s);
  heap((int)n);
  Cell rest = WR_NIL;
  while (n > 0) rest = wrPair(wrRoots[WR_ROOT_CHARS + (unsigned char)s[--n]], rest);
  return rest;
}

/* --- Standard input and files -------------------------------------------- */

static void pInput(Cell *b) {
  wrFlushBeforeInput();
  int c = getchar_unlocked();
  if (dialogue.echoOff && c == '\r') c = '\n';
  if (c == EOF) {
    clearerr(stdin);
    wrSetRoot(b, WR_NIL);
    return;
  }
  heap(1);
  Cell rest = wrPair(WR_INPUT, WR_UNIT);
  wrSetRootAp(b, wrRoots[WR_ROOT_CHARS + c], rest);
}

static int exists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

static int isDirectory(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

/* primFopen name failure success */
static void pFopen(Cell *b) {
  char path[257];
  Cell contents = evalText(b[3], path) ? wrOpenFile(path) : 0;
  if (!contents) {
    wrSetRoot(b, b[2]);
    return;
  }
  wrPush(contents);
  heap(1);
  contents = *wrSp--;
  wrSetRootAp(b, b[1], contents);
}

/* --- Requests ------------------------------------------------------------ */

/* Responses are built on the stack: the argument r of each is a stack entry,
 * so that it survives the reservation of their cells. */
static Cell response(int k, Cell *r) {
  heap(1);
  return wrPair(mkCfun(k), *r);
}

static Cell failure(int error, Cell *r) {
  heap(2);
  Cell e = wrPair(mkCfun(error), *r);
  return wrPair(mkCfun(FAILURE), e);
}

static Cell failureText(int error, const char *text) {
  heap(3);
  Cell s = wrStringCell(text);
  Cell e = wrPair(mkCfun(error), s);
  return wrPair(mkCfun(FAILURE), e);
}

/* The text of a request's String argument; a request whose name is not a text
 * of at most 256 characters is a dialogue error. */
static void nameArgument(Cell *r, Cell *arg, char text[257]) {
  if (!evalText(*arg, text)) wrDialogueError(r[0]);
}

/* WriteFile and AppendFile: the string is handed over to the writer. */
static Cell writeFile(Cell *r, const char *fileMode) {
  char path[257];
  nameArgument(r, &r[2], path);
  dialogue.output = fopen(path, fileMode);
  if (!dialogue.output) return failure(WRITE_ERROR, &r[2]);
  Cell s = r[1];
  r[0] = r[1] = WR_UNIT;
  wrWriteString(dialogue.output, s);
  fclose(dialogue.output);
  dialogue.output = NULL;
  return mkCfun(SUCCESS);
}

static Cell readFile(Cell *r) {
  char path[257];
  nameArgument(r, &r[1], path);
  if (!exists(path)) return failure(SEARCH_ERROR, &r[1]);
  Cell contents = isDirectory(path) ? 0 : wrOpenFile(path);
  if (!contents) return failure(READ_ERROR, &r[1]);
  r[0] = contents;
  return response(STR, &r[0]);
}

static Cell readChan(Cell *r) {
  char channel[257];
  nameArgument(r, &r[1], channel);
  if (strcmp(channel, "stdin") != 0) return failure(SEARCH_ERROR, &r[1]);
  if (dialogue.stdinUsed) return failure(READ_ERROR, &r[1]);
  dialogue.stdinUsed = 1;
  heap(2);
  return wrPair(mkCfun(STR), wrPair(WR_INPUT, WR_UNIT));
}

static Cell appendChan(Cell *r) {
  char channel[257];
  nameArgument(r, &r[2], channel);
  FILE *out;
  if (strcmp(channel, "stdout") == 0 || strcmp(channel, "stdecho") == 0) {
    out = stdout;
    wrWroteStdout();
  } else if (strcmp(channel, "stderr") == 0) {
    out = stderr;
    wrFlushBeforeStderr();
  } else {
    return failure(SEARCH_ERROR, &r[2]);
  }
  Cell s = r[1];
  r[0] = r[1] = WR_UNIT;
  wrWriteString(out, s);
  return mkCfun(SUCCESS);
}

static Cell echo(Cell *r) {
  Cell b = wrValue(r[1]);
  if (dialogue.stdinUsed) return failureText(OTHER_ERROR, stdinInUse);
  if (dialogue.echoDone) return failureText(OTHER_ERROR, repeatedEcho);
  if (b == WR_FALSE)
    echoOff();
  else if (b != WR_TRUE)
    wrDialogueError(r[0]);
  dialogue.echoDone = 1;
  return mkCfun(SUCCESS);
}

static Cell getEnv(Cell *r) {
  char variable[257];
  nameArgument(r, &r[1], variable);
  const char *value = getenv(variable);
  if (!value) return failure(SEARCH_ERROR, &r[1]);
  r[0] = stringValue(value);
  return response(STR, &r[0]);
}

/* The response to the request r[0], whose head is h and whose n arguments lie
 * above it, the first on top. */
static Cell carryOut(Cell *r, Cell h, long n) {
  if ((uint32_t)(h - WR_CFUN) > REQ_GET_ENV || n > 3) wrDialogueError(r[0]);
  switch ((int)(h - WR_CFUN) * 4 + (int)n) {
    case REQ_READ_FILE * 4 + 1:
      return readFile(r);
    case REQ_WRITE_FILE * 4 + 2:
      return writeFile(r, "w");
    case REQ_APPEND_FILE * 4 + 2: {
      char path[257];
      nameArgument(r, &r[2], path);
      if (!exists(path)) return failure(SEARCH_ERROR, &r[2]);
      return writeFile(r, "a");
    }
    case REQ_READ_CHAN * 4 + 1:
      return readChan(r);
    case REQ_APPEND_CHAN * 4 + 2:
      return appendChan(r);
    case REQ_ECHO * 4 + 1:
      return echo(r);
    case REQ_GET_ARGS * 4:
      heap(1);
      return wrPair(mkCfun(STR_LIST), WR_NIL);
    case REQ_GET_PROG_NAME * 4:
      heap(2);
      return wrPair(mkCfun(FAILURE), wrPair(mkCfun(OTHER_ERROR), WR_NIL));
    case REQ_GET_ENV * 4 + 1:
      return getEnv(r);
  }
  wrDialogueError(r[0]);
}

_Noreturn void wrDialogueError(Cell request) {
  Cell h = wrFollow(request);
  while (h < 0 && (uint32_t)WR_F(h) >= WR_TAGS) h = wrFollow(WR_F(h));
  int k = (int)(h - WR_CFUN);
  const char *name = k >= 0 && k <= REQ_GET_ENV ? requestNames[k] : "?";
  fflush(stdout);
  printf("\nDialogue error: {%s}\n", name);
  wrExit(1);
}

void wrRunDialogue(int mainIndex) {
  wrSp = wrStack;
  heap(5);
  Cell program = wrFuns[WR_FUN_SC + mainIndex].arity == 0 ? wrPair(WR_CAF, mainIndex) : wrScCell(mainIndex);
  Cell pending = wrPair(primError, wrStringCell(beforeRequest));
  Cell placeholder = wrPair(WR_IND, pending);
  wrRoots[WR_ROOT_PENDING] = pending;
  wrRoots[WR_ROOT_REQUESTS] = wrPair(program, placeholder);
  for (;;) {
    Cell *const base = wrStack;
    wrSp = base;
    Cell h = wrValue(wrRoots[WR_ROOT_REQUESTS]);
    if (h == WR_NIL && wrSp == base) break;
    if (h != WR_CONS || wrSp != base + 2) wrInternal("Type error during Dialogue");
    Cell request = base[2];
    wrRoots[WR_ROOT_REQUESTS] = base[1];
    base[1] = request;
    wrSp = base + 1;
    Cell r = wrValue(base[1]);
    Cell answer = carryOut(base + 1, r, wrSp - (base + 1));
    base[1] = answer;
    wrSp = base + 1;
    heap(3);
    Cell next = wrPair(primError, wrStringCell(beforeRequest));
    Cell node = wrPair(WR_CONS, base[1]);
    pending = wrRoots[WR_ROOT_PENDING];
    WR_F(pending) = node;
    WR_S(pending) = next;
    wrRoots[WR_ROOT_PENDING] = next;
  }
  wrRestoreEcho();
}

void wrInstallDialogue(void) {
  wrFuns[59].code = pFopen;
  wrFuns[WR_FUN_INPUT] = (WrFunction){pInput, 1};
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  signal(SIGHUP, onSignal);
  signal(SIGQUIT, onSignal);
  signal(SIGPIPE, onSignal);
}
