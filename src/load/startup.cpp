// The command line of both programs: the prelude's name, options and script
// names in order, and a project file, which replaces the scripts named.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "load/load.h"

void readCommandLine(int argc, char** argv) {
  const char* prelude = std::getenv("WENDLE");
  scripts.namesCount = 1;
  setText(scripts.names[0], prelude != nullptr ? prelude : "standard.prelude");

  // Options are processed at once, in order, so they can set the heap size
  // before INSTALL allocates the heap.
  const char* project = nullptr;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "+") == 0 && i + 1 < argc) {
      if (project != nullptr) errorAt(0, "Multiple project filenames on command line");
      project = argv[++i];
    } else {
      addScriptName(argv[i]);
    }
  }
  controlBroadcast(Control::INSTALL);
  if (project != nullptr) {
    if (scripts.namesCount > 1) std::fprintf(stderr, "\nUsing project file, ignoring additional filenames\n");
    useProject(project);
  }
}
