// The output file of wendc: naming it after the program and writing its header.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/options.h"
#include "base/report.h"
#include "input/input.h"
#include "load/load.h"
#include "wendc/wendc.h"

namespace {

std::FILE* output = nullptr;

// The name of the file written: the project's or the last script's, without its
// extension when that is one of ours, with the new extension added.
char* deriveOutputName(const char* extension) {
  const char* base = scripts.projectLoaded ? scripts.projectName : scripts.names[scripts.namesCount - 1];
  std::size_t keep = std::strlen(base);
  if (knownExtension(base) != nullptr) keep = static_cast<std::size_t>(std::strrchr(base, '.') - base);
  char* result = static_cast<char*>(std::malloc(keep + std::strlen(extension) + 1));
  if (result == nullptr) internalError("setOutputName");
  std::memcpy(result, base, keep);
  std::strcpy(result + keep, extension);
  return result;
}

// The usual 24-character calendar form, followed by a newline. SOURCE_DATE_EPOCH,
// when set, fixes the time so that output files can be compared.
const char* headerDate() {
  std::time_t now = std::time(nullptr);
  if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::atoll(fixed));
  return std::asctime(std::gmtime(&now));
}

}  // namespace

std::FILE* setOutputName(const char* extension) {
  if (settings.outputName == nullptr) settings.outputName = deriveOutputName(extension);
  output = std::fopen(settings.outputName, "w");
  if (output == nullptr) errorAt(0, "Unable to open output file \"%s\" for writing", settings.outputName);
  std::fprintf(output, "/* %s\t\t\t\t%s *\n", settings.outputName, headerDate());
  std::fprintf(output, " * This program produced by wendc %s from:\n", WENDC_VERSION);
  if (scripts.projectLoaded) std::fprintf(output, " * Project file %s comprising:\n", scripts.projectName);
  for (int i = 0; i < scripts.namesCount; i++) std::fprintf(output, " *\t%s\n", scripts.names[i]);
  std::fprintf(output, " */\n\n");
  return output;
}

std::FILE* outputFile() { return output; }
