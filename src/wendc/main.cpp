// Entry point of wendc: loads the prelude and the scripts once through the
// shared front end, checks main and writes the C program or, with toggle D,
// the listing of every supercombinator.
#include <cstdio>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "load/load.h"
#include "output/output.h"
#include "storage/storage.h"
#include "types/types.h"
#include "wendc/wendc.h"

namespace {

void checkMain(Cell mainName) {
  if (mainName == NIL) errorAt(0, "Program must include definition for \"main\"::Dialogue");
  const NameRecord& r = name(mainName);
  if (r.defn == CONSTRUCTOR_DEFN || r.defn == MEMBER_DEFN || r.primitive || r.type == NIL)
    errorAt(0, "Invalid definition for \"main\"");
  if (!isExactType(r.type, builtins.typeDialogue)) {
    errorHeader(0);
    std::printf("Illegal typing for \"main\":");
    std::printf("\n*** inferred type  : ");
    printType(stdout, r.type);
    std::printf("\n*** does not match : Dialogue\n");
    errorAbort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  installHost(wendcHost);
  raiseStackLimit();
  std::printf("Wendle->C Version %s\n\n", WENDC_VERSION);
  std::fflush(stdout);
  installInterruptHandler();
  try {
    readCommandLine(argc, argv);
    if (toggles.debugListing) {
      std::FILE* out = setOutputName(".wsc");
      std::printf("[Writing supercombinators to \"%s\"]\n", settings.outputName);
      std::fflush(stdout);
      loadScripts(0);
      std::fprintf(out, "\n/* end of %s */\n", settings.outputName);
    } else {
      loadScripts(0);
      std::FILE* out = setOutputName(".c");
      Cell mainName = findName(findText("main"));
      checkMain(mainName);
      std::printf("\nWriting C output file \"%s\":\n", settings.outputName);
      std::fflush(stdout);
      writeC(out, mainName);
    }
  } catch (const CommandAbort&) {
    // The error routines of this program end it themselves; nothing reaches here.
    return 1;
  }
  if (!closeOutputFile()) errorAt(0, "Unable to write output file \"%s\"", settings.outputName);
  std::printf("[Leaving Wendle->C]\n");
  std::fflush(stdout);
  controlBroadcast(Control::EXIT);
  return 0;
}
