// The inspection commands :info and :names. For now :info without words lists
// the loaded scripts and the rest of the line is read and dropped.
#include "driver/driver.h"
#include "driver/options.h"
#include "input/input.h"

void infoCommand() {
  if (readFilename() == nullptr) {
    listLoadedScripts();
    return;
  }
  readLine();
}

void namesCommand() { readLine(); }
