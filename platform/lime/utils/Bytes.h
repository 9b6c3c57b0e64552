#pragma once
// A byte array: the value of binary assets and of the serialized "s" token.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Runtime.h"

namespace lime::utils {

class Bytes : public runtime::Object {
 public:
  Bytes() = default;
  explicit Bytes(std::vector<std::uint8_t> data) : data(std::move(data)) {}

  static runtime::Ref<Bytes> ofString(const std::string& text);
  // The bytes as a string, from `pos`, `len` bytes (clipped to the array).
  std::string getString(std::size_t pos, std::size_t len) const;
  std::string toString() override;
  std::int32_t length() const { return static_cast<std::int32_t>(data.size()); }

  std::vector<std::uint8_t> data;
};

void registerPlatformClasses();

}  // namespace lime::utils
