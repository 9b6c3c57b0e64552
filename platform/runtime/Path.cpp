#include "runtime/Path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace runtime {

std::string Path::directory(std::string_view path) {
  std::size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

namespace {

std::string workingDirectory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string Path::makeAbsolute(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string cwd = workingDirectory();
  if (path.empty()) return cwd;
  if (!cwd.ends_with('/')) cwd += '/';
  return cwd.append(path);
}

std::string Path::programPath() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace runtime
