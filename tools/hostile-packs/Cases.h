#pragma once
// The hostile cases: each turns a copy of the demo pack, in place, into a
// pack crafted against one limit of the program.
#include <filesystem>
#include <string>
#include <vector>

namespace hostile {

struct Case {
  const char* name;
  const char* what;
  void (*apply)(const std::filesystem::path& pack);
};

const std::vector<Case>& cases();

}  // namespace hostile
