#pragma once
#include <string_view>

namespace runtime {
// A diagnostic line on standard output: "File:line: message".
void trace(std::string_view file, int line, std::string_view message);
}  // namespace runtime
