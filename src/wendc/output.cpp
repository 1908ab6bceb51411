// The output file of wendc: naming it after the program, writing its header,
// and removing it again when the compilation is abandoned.
#include <sys/stat.h>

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
bool outputIsRegular = false;  // only a regular file is removed again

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

// A file name inside the header comment, which must not end there.
void putCommentText(const char* s) {
  for (; *s; s++) {
    std::fputc(*s, output);
    if (*s == '*' && s[1] == '/') std::fputc(' ', output);
  }
}

}  // namespace

std::FILE* setOutputName(const char* extension) {
  if (settings.outputName == nullptr) settings.outputName = deriveOutputName(extension);
  output = std::fopen(settings.outputName, "w");
  if (output == nullptr) errorAt(0, "Unable to open output file \"%s\" for writing", settings.outputName);
  struct stat st {};
  outputIsRegular = fstat(fileno(output), &st) == 0 && S_ISREG(st.st_mode);
  std::fputs("/* ", output);
  putCommentText(settings.outputName);
  std::fprintf(output, "\t\t\t\t%s *\n", headerDate());
  std::fprintf(output, " * This program produced by wendc %s from:\n", WENDC_VERSION);
  if (scripts.projectLoaded) {
    std::fputs(" * Project file ", output);
    putCommentText(scripts.projectName);
    std::fputs(" comprising:\n", output);
  }
  for (int i = 0; i < scripts.namesCount; i++) {
    std::fputs(" *\t", output);
    putCommentText(scripts.names[i]);
    std::fputs("\n", output);
  }
  std::fprintf(output, " */\n\n");
  return output;
}

std::FILE* outputFile() { return output; }

bool closeOutputFile() {
  if (output == nullptr) return true;
  bool written = std::fflush(output) == 0 && std::ferror(output) == 0;
  if (std::fclose(output) != 0) written = false;
  output = nullptr;
  if (!written && outputIsRegular) std::remove(settings.outputName);
  return written;
}

// A half-written file must never be taken for a result; a device or pipe
// named as the output is left alone.
void discardOutputFile() {
  if (output == nullptr) return;
  std::fclose(output);
  output = nullptr;
  if (outputIsRegular) std::remove(settings.outputName);
}
