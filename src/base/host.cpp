// The routines of the program the front end runs in.
#include "base/host.h"

namespace {
Host installed;
}  // namespace

void installHost(const Host& program) { installed = program; }
const Host& host() { return installed; }
