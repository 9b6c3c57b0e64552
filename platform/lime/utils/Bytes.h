#pragma once
// A byte array: the value of binary assets and of the serialized "s" token.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lime/_internal/FileData.h"
#include "lime/app/Future.h"
#include "runtime/Object.h"
#include "runtime/RawBytes.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace lime::utils {

class Bytes : public runtime::Object, public runtime::RawBytes {
 public:
  Bytes() = default;
  explicit Bytes(std::vector<std::uint8_t> data) : data(std::move(data)) {}

  static runtime::Ref<Bytes> ofString(const std::string& text);
  // The whole file, read now; null for a null path, a missing, unreadable or empty file.
  static runtime::Ref<Bytes> fromFile(const runtime::String& path);
  // The whole file, read on a worker thread; the future settles on the main
  // thread in a later MainQueue drain, with the bytes (null for an empty file)
  // or failed with "Cannot read file \"" + path + "\": " + the reason.
  static runtime::Ref<app::Future<runtime::Ref<Bytes>>> loadFromFile(const runtime::String& path);
  // As fromFile and loadFromFile, under the size ceiling of files of `kind`
  // instead of binary assets' (manifests and text are read as bytes too).
  static runtime::Ref<Bytes> fromFileOf(const runtime::String& path, _internal::FileKind kind);
  static runtime::Ref<app::Future<runtime::Ref<Bytes>>> loadFromFileOf(const runtime::String& path,
                                                                      _internal::FileKind kind);

  // The bytes as a string, from `pos`, `len` bytes (clipped to the array).
  std::string getString(std::size_t pos, std::size_t len) const;
  std::string toString() override;
  std::int32_t length() const { return static_cast<std::int32_t>(data.size()); }
  const std::vector<std::uint8_t>& rawBytes() const override { return data; }

  static void registerClass();

  std::vector<std::uint8_t> data;
};

}  // namespace lime::utils
