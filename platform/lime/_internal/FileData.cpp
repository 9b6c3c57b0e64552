#include "lime/_internal/FileData.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace lime::_internal {

// stat() first so that a directory is refused before fopen(), which opens
// directories for reading on Linux and then fails on the first read. The size
// from stat() is only a hint: the loop reads until end of file, so a file that
// grows or shrinks meanwhile is still read whole.
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason) {
  out.clear();
  auto fail = [&](ReadStatus status, int code) {
    if (reason) *reason = std::error_code(code, std::generic_category()).message();
    return status;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    int code = errno;
    return fail(code == ENOENT || code == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable, code);
  }
  if (S_ISDIR(info.st_mode)) return fail(ReadStatus::Unreadable, EISDIR);
  if (!S_ISREG(info.st_mode)) return fail(ReadStatus::Unreadable, EINVAL);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return fail(ReadStatus::Unreadable, errno);
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    out.insert(out.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    out.clear();
    return fail(ReadStatus::Unreadable, EIO);
  }
  return ReadStatus::Ok;
}

std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace lime::_internal
