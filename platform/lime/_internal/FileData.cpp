#include "lime/_internal/FileData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace lime::_internal {

namespace {

ReadStatus fail(ReadStatus status, int code, std::string* reason) {
  if (reason) *reason = std::error_code(code, std::generic_category()).message();
  return status;
}

// What a stat() of the path says about reading it.
ReadStatus statusOf(int statResult, const struct stat& info, std::string* reason) {
  if (statResult != 0) {
    const int code = errno;
    return fail(code == ENOENT || code == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable, code, reason);
  }
  if (S_ISDIR(info.st_mode)) return fail(ReadStatus::Unreadable, EISDIR, reason);
  if (!S_ISREG(info.st_mode)) return fail(ReadStatus::Unreadable, EINVAL, reason);
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus checkRegularFile(const std::string& path, std::string* reason) {
  struct stat info {};
  const int result = ::stat(path.c_str(), &info);
  return statusOf(result, info, reason);
}

// The path is checked before it is opened, and the opened file once more
// (the path may have changed in between): the open does not wait for a
// writer, and anything but a regular file is refused before the first read.
// The size from stat() is only a hint: the loop reads until end of file, so a
// file that grows or shrinks meanwhile is still read whole.
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason) {
  out.clear();
  if (ReadStatus status = checkRegularFile(path, reason); status != ReadStatus::Ok) return status;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(ReadStatus::Unreadable, errno, reason);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    const int code = errno;
    ::close(fd);
    return fail(ReadStatus::Unreadable, code, reason);
  }
  struct stat info {};
  const int result = ::fstat(fd, &info);
  if (ReadStatus status = statusOf(result, info, reason); status != ReadStatus::Ok) return status;
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    out.insert(out.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    out.clear();
    return fail(ReadStatus::Unreadable, EIO, reason);
  }
  return ReadStatus::Ok;
}

std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace lime::_internal
