/*
 * Path helpers that work on plain strings: the directory part and the join to the working
 * directory. The running program's path is read from the /proc/self/exe link.
 */
#include "runtime/Path.h"

#include <filesystem>
#include <system_error>

namespace runtime {

std::string Path::directory(std::string_view path) {
  std::size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string Path::makeAbsolute(std::string_view path) {
  // Only a leading forward slash counts as absolute.
  if (path.starts_with('/')) return std::string(path);
  std::error_code error;  // an unreadable working directory reads as empty
  std::string cwd = std::filesystem::current_path(error).string();
  if (path.empty()) return cwd;
  if (!cwd.ends_with('/')) cwd += '/';
  return cwd.append(path);
}

std::string Path::programPath() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Any failure to read the link gives the empty string instead of raising.
  return error ? std::string() : program.string();
}

}  // namespace runtime
