#pragma once
// Collects the lines the log prints while it lives, in place of standard output.
#include <string>
#include <vector>

#include "lime/utils/Log.h"

namespace support {

class LogLines {
 public:
  LogLines() : previous_(lime::utils::Log::setSink([this](const std::string& line) { lines.push_back(line); })) {}
  ~LogLines() { lime::utils::Log::setSink(previous_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::string> lines;

 private:
  lime::utils::Log::Sink previous_;
};

}  // namespace support
