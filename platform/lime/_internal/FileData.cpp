#include "lime/_internal/FileData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <system_error>

#include "runtime/CHandle.h"

namespace lime::_internal {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr FileKind kKinds[] = {FileKind::Bytes, FileKind::Manifest, FileKind::Text,
                               FileKind::Image, FileKind::Audio,    FileKind::Font};

// A real text asset or symbol library text is a few megabytes at most, a font
// a few tens, an image file a few; binary and sound assets may be larger.
constexpr std::uint64_t defaultCeiling(FileKind kind) {
  switch (kind) {
    case FileKind::Manifest:
      return 16 * kMiB;
    case FileKind::Text:
    case FileKind::Font:
      return 64 * kMiB;
    case FileKind::Image:
      return 128 * kMiB;
    case FileKind::Bytes:
    case FileKind::Audio:
      break;
  }
  return 256 * kMiB;
}

struct Ceilings {
  Ceilings() {
    for (FileKind kind : kKinds) of[static_cast<std::size_t>(kind)] = defaultCeiling(kind);
  }
  std::array<std::atomic<std::uint64_t>, std::size(kKinds)> of;
};

std::atomic<std::uint64_t>& ceilingOf(FileKind kind) {
  static Ceilings ceilings;
  return ceilings.of.at(static_cast<std::size_t>(kind));
}

ReadStatus tooLarge(FileKind kind, std::string* reason) {
  if (reason) *reason = "File too large (more than " + std::to_string(fileCeiling(kind)) + " bytes)";
  return ReadStatus::Unreadable;
}

ReadStatus fail(ReadStatus status, int code, std::string* reason) {
  if (reason) *reason = std::error_code(code, std::generic_category()).message();
  return status;
}

// What a stat() of the path says about reading it as a file of `kind`.
ReadStatus statusOf(int statResult, const struct stat& info, FileKind kind, std::string* reason) {
  if (statResult != 0) {
    const int code = errno;
    return fail(code == ENOENT || code == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable, code, reason);
  }
  if (S_ISDIR(info.st_mode)) return fail(ReadStatus::Unreadable, EISDIR, reason);
  if (!S_ISREG(info.st_mode)) return fail(ReadStatus::Unreadable, EINVAL, reason);
  if (static_cast<std::uint64_t>(info.st_size) > fileCeiling(kind)) return tooLarge(kind, reason);
  return ReadStatus::Ok;
}

}  // namespace

std::uint64_t fileCeiling(FileKind kind) { return ceilingOf(kind).load(std::memory_order_relaxed); }

void setFileCeiling(FileKind kind, std::uint64_t bytes) { ceilingOf(kind).store(bytes, std::memory_order_relaxed); }

ReadStatus checkFile(const std::string& path, FileKind kind, std::string* reason) {
  struct stat info {};
  const int result = ::stat(path.c_str(), &info);
  return statusOf(result, info, kind, reason);
}

// The path is checked before it is opened, and the opened file once more
// (the path may have changed in between): the open does not wait for a
// writer, and anything but a regular file, or one past the ceiling, is refused
// before the first read. The size from stat() is only a hint: the loop reads
// until end of file, so a file that shrinks meanwhile is still read whole, and
// one that grows past the ceiling meanwhile is refused once it has.
ReadStatus readFile(const std::string& path, FileKind kind, std::vector<std::uint8_t>& out, std::string* reason) {
  out.clear();
  if (ReadStatus status = checkFile(path, kind, reason); status != ReadStatus::Ok) return status;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(ReadStatus::Unreadable, errno, reason);
  runtime::CHandle<std::FILE, ::fclose> file(::fdopen(fd, "rb"));
  if (!file) {
    const int code = errno;
    ::close(fd);
    return fail(ReadStatus::Unreadable, code, reason);
  }
  struct stat info {};
  const int result = ::fstat(fd, &info);
  if (ReadStatus status = statusOf(result, info, kind, reason); status != ReadStatus::Ok) return status;
  const std::uint64_t ceiling = fileCeiling(kind);
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (out.size() + n > ceiling) {
      out = {};
      return tooLarge(kind, reason);
    }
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
