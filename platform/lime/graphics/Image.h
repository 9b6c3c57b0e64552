#pragma once
// Decoded pixels. The decoders (PNG, JPEG) and pixel operations live here too.
#include <cstdint>
#include <vector>

#include "runtime/Runtime.h"

namespace lime::graphics {

// Pixel storage of an image: width x height pixels, row-major, 4 bytes each.
class ImageBuffer : public runtime::Object {
 public:
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool transparent = false;
  std::vector<std::uint8_t> data;
};

class Image : public runtime::Object {
 public:
  runtime::Ref<ImageBuffer> buffer;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

void registerPlatformClasses();

}  // namespace lime::graphics
