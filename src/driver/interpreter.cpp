// The interpreter's start-up and command loop: the recovery point that every
// error returns to, the reset between commands and the dispatch of commands.
#include <unistd.h>

#include <cstdio>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "driver/lineeditor.h"
#include "input/input.h"
#include "load/load.h"
#include "prims/prims.h"
#include "storage/storage.h"

namespace {

// The command reader also answers UNKNOWN, QUIT at end of input and EMPTY_LINE.
enum CommandCode {
  EDIT = 0, FIND = 1, LOAD = 2, ALSO = 3, PROJECT = 4, RELOAD = 5, EVAL = 6, TYPE = 7,
  HELP = 8, NAMES = 9, UNKNOWN = 10, SET = 11, QUIT = 12, SHELL = 13, CD = 14, INFO = 15,
  EMPTY_LINE = 16,
};

}  // namespace

// The order decides abbreviations: ":c" is the earliest entry whose second
// character is c. The empty word matches anything else: an expression.
const CommandEntry commandTable[] = {
    {":?", HELP},       {":type", TYPE}, {":load", LOAD}, {":also", ALSO},   {":reload", RELOAD},
    {":project", PROJECT}, {":edit", EDIT}, {":find", FIND}, {":names", NAMES}, {":set", SET},
    {":quit", QUIT},    {":cd", CD},     {":!", SHELL},   {":info", INFO},   {"", EVAL},
};

namespace {

// Runs one command; false when the loop is to end.
bool runCommand(int code) {
  switch (code) {
    case EDIT: editCommand(); break;
    case FIND: findCommand(); break;
    case LOAD: loadCommand(); break;
    case ALSO: alsoCommand(); break;
    case PROJECT: projectCommand(); break;
    case RELOAD: reloadCommand(); break;
    case EVAL: evaluateExpression(); break;
    case TYPE: showType(); break;
    case HELP: listCommands(); break;
    case NAMES: namesCommand(); break;
    case SET: setCommand(); break;
    case QUIT: return false;
    case SHELL: shellEscape(); break;
    case CD: changeDirectory(); break;
    case INFO: infoCommand(); break;
    case UNKNOWN:
      std::printf("Command not recognised.  ");
      std::printf("Type :? for help\n");
      break;
    default: break;  // an empty line
  }
  return true;
}

}  // namespace

// A command abandoned by an interrupt may leave the name of a file it was reading.
void driverControl(Control code) {
  if (code == Control::RESET) setCurrentFile(nullptr);
  if (code == Control::EXIT) closeLineEditor();
  evaluationControl(code);
}

void initialise(int argc, char** argv) {
  setLastFile(nullptr, 0);
  forgetProject();
  setCurrentFile(nullptr);
  scripts.scriptsLoaded = 0;
  setText(settings.prompt, "?");
  setText(settings.repeatString, "$$");
  readCommandLine(argc, argv);
  readScripts(0);
}

void interpreter(int argc, char** argv) {
  bool recovering = false;
  for (;;) {
    try {
      setBreakMode(true);
      if (scripts.scriptsLoaded == 0) {
        if (recovering) fatalError("Unable to load prelude");
        initialise(argc, argv);
        std::printf("Type :? for help\n");
      }
      for (;;) {
        setBreakMode(true);
        controlBroadcast(Control::RESET);
        restoreScriptMark(scripts.scriptsLoaded - 1);
        if (const char* typed = editLine(settings.prompt))
          editedPromptLine(typed);
        else
          promptLine(settings.prompt);
        std::fflush(stdout);
        if (!runCommand(readCommand(commandTable, ':', '!'))) return;
      }
    } catch (const CommandAbort&) {
      recovering = true;
      // A program that stopped early leaves its data unread: from a file or a
      // pipe none of it may run as commands, so the session ends here.
      if (programTookInput() && !isatty(STDIN_FILENO)) return;
    }
  }
}
