// Entry point of wendc: loads the prelude and the scripts once through the
// shared front end, checks main and writes the C program or, with toggle D,
// the listing of every supercombinator.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/control.h"
#include "driver/options.h"
#include "driver/report.h"
#include "output/output.h"
#include "storage/storage.h"
#include "types/types.h"
#include "wendc/wendc.h"

namespace {

void wendcCommandLine(int argc, char** argv) {
  const char* prelude = std::getenv("WENDLE");
  scripts.names[0] = copyString(prelude ? prelude : "standard.prelude");
  scripts.namesCount = 1;
  const char* project = nullptr;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "+") == 0 && i + 1 < argc) {
      if (project) errorAt(0, "Multiple project filenames on command line");
      project = argv[++i];
    } else {
      addScriptName(argv[i]);
    }
  }
  controlBroadcast(Control::INSTALL);
  if (project) {
    if (scripts.namesCount > 1) std::fprintf(stderr, "\nUsing project file, ignoring additional filenames\n");
    useProject(project);
  }
}

long fileSize(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The prelude first; every later script gets a mark of its own.
void loadAllScripts() {
  for (int i = 0; i < scripts.namesCount; i++) {
    if (i >= 1) startScriptMark();
    readScript(scripts.names[i], fileSize(scripts.names[i]));
    scripts.scriptsLoaded = i + 1;
  }
}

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
  int stackBase = 0;
  recordStackTop(&stackBase);
  std::printf("Wendle->C Version %s\n\n", WENDC_VERSION);
  std::fflush(stdout);
  installInterruptHandler();
  try {
    wendcCommandLine(argc, argv);
    if (toggles.debugListing) {
      std::FILE* out = setOutputName(".wsc");
      std::printf("[Writing supercombinators to \"%s\"]\n", settings.outputName);
      std::fflush(stdout);
      loadAllScripts();
      std::fprintf(out, "\n/* end of %s */\n", settings.outputName);
    } else {
      loadAllScripts();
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
  closeOutputFile();
  std::printf("[Leaving Wendle->C]\n");
  std::fflush(stdout);
  controlBroadcast(Control::EXIT);
  return 0;
}
