// Error reports, the progress display and keyboard interrupts: the routines every
// module reports through. The error routines and the answer to an interrupt are
// each program's own (base/host.h); the progress display is shared.
#pragma once

#include <csignal>
#include <cstdint>

// Thrown to abandon the current command; caught only by the command loop.
struct CommandAbort {};

// ERROR: errorHeader prints the header, the caller prints the message, and
// errorAbort ends the report and abandons the command.
void errorHeader(int line);
[[noreturn]] void errorAbort();
// errorHeader, the formatted message, errorAbort.
[[noreturn]] void errorAt(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void internalError(const char* routine);
[[noreturn]] void fatalError(const char* message);

// Progress display of the front-end phases.
void progressStart(const char* phase, long total);
void progressStep(long count);
void progressEnd();
void progressBreak();

// Keyboard interrupts. The signal handler only records the request; poll points
// act on it through handleInterrupt, the program's answer, when the mode is immediate.
extern volatile std::sig_atomic_t interruptRequested;
void installInterruptHandler();
// A routine the handler calls after recording a request (the allocator's, which
// lowers its limit so that its one test also catches the request); it must be
// safe in a signal handler.
void watchInterrupts(void (*notice)());
bool setBreakMode(bool immediate);  // returns the previous mode; immediate acts on a pending request
bool breakModeImmediate();
void handleInterrupt();  // does nothing while deferred
inline void pollInterrupt() {
  if (interruptRequested) handleInterrupt();
}
