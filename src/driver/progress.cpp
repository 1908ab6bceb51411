// Progress display (to be written).
#include "driver/report.h"

void progressStart(const char*, long) {}
void progressStep(long) {}
void progressEnd() {}
void progressBreak() {}
