/* files.c: the files a program reads lazily. Each open slot remembers the one
 * cell that stands for the unread rest of its file; when a collection finds
 * that cell unreachable, the file is closed. */
#include "internal.h"

static struct {
  FILE *file[WR_NUM_FILES];
  Cell rest[WR_NUM_FILES];
} files;

static int freeSlot(void) {
  for (int slot = 0; slot < WR_NUM_FILES; slot++)
    if (!files.file[slot]) return slot;
  return -1;
}

Cell wrOpenFile(const char *path) {
  int slot = freeSlot();
  if (slot < 0) {
    wrCollect(0); /* closes the files of unreachable references */
    slot = freeSlot();
    if (slot < 0) {
      char text[320];
      snprintf(text, sizeof text, "Too many files open; cannot open %s", path);
      wrError(text);
    }
  }
  FILE *f = fopen(path, "r");
  if (!f) return 0;
  heap(1);
  files.file[slot] = f;
  files.rest[slot] = wrPair(WR_FILE, slot);
  return files.rest[slot];
}

/* One step of reading: the cell becomes the next character followed by a new
 * reference to the rest, or the empty list at the end of the file. */
Cell wrReadFileStep(Cell c) {
  int slot = WR_S(c);
  FILE *f = slot >= 0 && slot < WR_NUM_FILES ? files.file[slot] : NULL;
  int ch = f ? getc(f) : EOF;
  if (ch == EOF) {
    if (f) {
      fclose(f);
      files.file[slot] = NULL;
    }
    WR_F(c) = WR_IND;
    WR_S(c) = WR_NIL;
    return c;
  }
  wrPush(c);
  heap(1);
  c = *wrSp--;
  Cell rest = wrPair(WR_FILE, slot);
  files.rest[slot] = rest;
  WR_F(c) = wrRoots[WR_ROOT_CHARS + ch];
  WR_S(c) = rest;
  return c;
}

void wrSweepFiles(void) {
  for (int slot = 0; slot < WR_NUM_FILES; slot++) {
    if (!files.file[slot]) continue;
    Cell c = files.rest[slot];
    if (WR_F(c) == WR_FORWARD) {
      files.rest[slot] = WR_S(c);
    } else {
      fclose(files.file[slot]);
      files.file[slot] = NULL;
    }
  }
}

void wrCloseFiles(void) {
  for (int slot = 0; slot < WR_NUM_FILES; slot++) {
    if (files.file[slot]) fclose(files.file[slot]);
    files.file[slot] = NULL;
  }
}
