// Captures what the code under test writes on standard output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class CapturedOutput {
 public:
  CapturedOutput() {
    std::fflush(stdout);
    saved_ = dup(1);
    file_ = std::tmpfile();
    dup2(fileno(file_), 1);
  }
  ~CapturedOutput() { finish(); }

  // Restores standard output and returns what was written meanwhile.
  std::string finish() {
    if (file_ == nullptr) return text_;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text_ += static_cast<char>(c);
    std::fclose(file_);
    file_ = nullptr;
    return text_;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
  std::string text_;
};
