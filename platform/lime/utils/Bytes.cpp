#include "lime/utils/Bytes.h"

#include "lime/_internal/FileData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Stringify.h"

namespace lime::utils {

using _internal::FileKind;
using _internal::ReadStatus;
using _internal::readFile;

runtime::Ref<Bytes> Bytes::ofString(const std::string& text) {
  return runtime::make<Bytes>(std::vector<std::uint8_t>(text.begin(), text.end()));
}

runtime::Ref<Bytes> Bytes::fromFile(const runtime::String& path) { return fromFileOf(path, FileKind::Bytes); }

runtime::Ref<Bytes> Bytes::fromFileOf(const runtime::String& path, FileKind kind) {
  if (path.isNull()) return nullptr;
  std::vector<std::uint8_t> data;
  if (readFile(path.str(), kind, data) != ReadStatus::Ok || data.empty()) return nullptr;
  return runtime::make<Bytes>(std::move(data));
}

// Like fromFile, an empty file gives no bytes; unlike it, a file that cannot
// be read fails the future with a message that names the path and the reason.
// A null path fails the same way, later, like any other unreadable path.
runtime::Ref<app::Future<runtime::Ref<Bytes>>> Bytes::loadFromFile(const runtime::String& path) {
  return loadFromFileOf(path, FileKind::Bytes);
}

runtime::Ref<app::Future<runtime::Ref<Bytes>>> Bytes::loadFromFileOf(const runtime::String& path, FileKind kind) {
  return app::Future<runtime::Ref<Bytes>>::create(
      [path, kind]() -> runtime::Ref<Bytes> {
        std::vector<std::uint8_t> data;
        std::string reason = "No path given";
        if (path.isNull() || readFile(path.str(), kind, data, &reason) != ReadStatus::Ok) {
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

// The bytes as text, within the budget of string forms.
std::string Bytes::toString() {
  std::string out;
  runtime::appendToForm(out, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return out;
}

void Bytes::registerClass() {
  runtime::ClassBuilder<Bytes>("lime.utils.Bytes")
      .property("length", &Bytes::length, nullptr)
      .staticMethod("ofString", &Bytes::ofString)
      .staticMethod("fromFile", &Bytes::fromFile)
      .staticMethod("loadFromFile", &Bytes::loadFromFile);
}

}  // namespace lime::utils
