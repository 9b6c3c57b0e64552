#pragma once
// Path operations on plain strings, and the path of the running program.
#include <string>
#include <string_view>

namespace runtime {

class Path {
 public:
  // Everything before the last slash or backslash; the empty string when there is none.
  static std::string directory(std::string_view path);
  // An absolute path unchanged; a relative one joined to the working directory.
  // Nothing is resolved: links, "." and ".." stay, and the path need not exist.
  static std::string makeAbsolute(std::string_view path);
  // The full path of the running program's file; empty when the system cannot tell.
  static std::string programPath();
};

}  // namespace runtime
