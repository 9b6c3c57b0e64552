#include "lime/_internal/FileData.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lime::_internal {

// stat() first so that a directory is refused before fopen(), which opens
// directories for reading on Linux and then fails on the first read. The size
// from stat() is only a hint: the loop reads until end of file, so a file that
// grows or shrinks meanwhile is still read whole.
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out) {
  out.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) return ReadStatus::Unreadable;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return ReadStatus::Unreadable;
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    out.insert(out.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    out.clear();
    return ReadStatus::Unreadable;
  }
  return ReadStatus::Ok;
}

std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace lime::_internal
