#include "lime/utils/Bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lime::utils {

namespace {

// Reads a whole regular file. On failure gives false and the reason. Safe on
// any thread: it touches nothing but its arguments.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& reason) {
  auto fail = [&](int code) {
    reason = std::error_code(code, std::generic_category()).message();
    return false;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  out.clear();
  if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return true;
}

}  // namespace

runtime::Ref<Bytes> Bytes::ofString(const std::string& text) {
  return runtime::make<Bytes>(std::vector<std::uint8_t>(text.begin(), text.end()));
}

runtime::Ref<Bytes> Bytes::fromFile(const runtime::String& path) {
  if (path.isNull()) return nullptr;
  std::vector<std::uint8_t> data;
  std::string reason;
  if (!readFile(path.str(), data, reason) || data.empty()) return nullptr;
  return runtime::make<Bytes>(std::move(data));
}

// Like fromFile, an empty file gives no bytes; unlike it, a file that cannot
// be read fails the future with a message that names the path and the reason.
// A null path fails the same way, later, like any other unreadable path.
runtime::Ref<app::Future<runtime::Ref<Bytes>>> Bytes::loadFromFile(const runtime::String& path) {
  return app::Future<runtime::Ref<Bytes>>::create(
      [path]() -> runtime::Ref<Bytes> {
        std::vector<std::uint8_t> data;
        std::string reason = "No path given";
        if (path.isNull() || !readFile(path.str(), data, reason)) {
          runtime::throwValue(runtime::Value("Cannot read file \"" + path.text() + "\": " + reason));
        }
        if (data.empty()) return nullptr;
        return runtime::make<Bytes>(std::move(data));
      },
      true);
}

std::string Bytes::getString(std::size_t pos, std::size_t len) const {
  if (pos >= data.size()) return {};
  len = std::min(len, data.size() - pos);
  return std::string(reinterpret_cast<const char*>(data.data()) + pos, len);
}

void Bytes::registerClass() {
  runtime::ClassBuilder<Bytes>("lime.utils.Bytes")
      .property("length", &Bytes::length, nullptr)
      .staticMethod("ofString", &Bytes::ofString)
      .staticMethod("fromFile", &Bytes::fromFile)
      .staticMethod("loadFromFile", &Bytes::loadFromFile);
}

}  // namespace lime::utils
