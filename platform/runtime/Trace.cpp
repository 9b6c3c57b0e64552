/*
 * Writes one diagnostic line to standard output.
 */
#include "runtime/Trace.h"

#include <cstdio>
#include <string>

namespace runtime {

void trace(std::string_view file, int line, std::string_view message) {
  std::string out;
  // The whole line is built first so that it goes out in one fwrite call.
  out.append(file).append(":").append(std::to_string(line)).append(": ").append(message).append("\n");
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace runtime
