#include "lime/utils/Bytes.h"

#include "runtime/Stringify.h"

namespace lime::utils {

runtime::Ref<Bytes> Bytes::ofString(const std::string& text) {
  return runtime::make<Bytes>(std::vector<std::uint8_t>(text.begin(), text.end()));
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

void registerPlatformClasses() {
  runtime::ClassBuilder<Bytes>("lime.utils.Bytes")
      .property("length", &Bytes::length, nullptr)
      .staticMethod("ofString", &Bytes::ofString);
}

}  // namespace lime::utils
