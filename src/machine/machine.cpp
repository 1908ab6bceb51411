// The machine's answer to the control broadcast: the code store with its shared
// failure instruction, and the evaluator registers.
#include <cstdio>
#include <new>

#include "code/instructions.h"
#include "machine/machine.h"
#include "machine/steps.h"

void machineControl(Control code) {
  switch (code) {
    case Control::INSTALL:
      if (!codeStore) {
        codeStore = new (std::nothrow) std::int16_t[CODE_STORE_SIZE];
        if (!codeStore) fatalError("Cannot allocate program memory");
      }
      installSteps();
      machine = MachineRegisters{};
      findStrictOps();
      // Label 0 of every supercombinator jumps here: failure no FATBAR catches.
      codeGen.failAddress = allocCode(1);
      codeStore[codeGen.failAddress] = iFAIL;
      break;
    case Control::RESET:
      machine.failCatcher = 0;
      machine.matchCatcher = 0;
      break;
    case Control::MARK:
      mark(machine.whnfHead);
      mark(machine.failedRedex);
      break;
    default:
      break;
  }
}

