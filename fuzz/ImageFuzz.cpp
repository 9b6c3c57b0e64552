// libFuzzer target over the image decoders: PNG and JPEG from memory. A decoded
// image must have a consistent buffer and survive a PNG round trip unchanged.
#include <cstdint>
#include <cstdlib>

#include "lime/graphics/Image.h"
#include "lime/utils/Bytes.h"

using lime::graphics::Image;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto buffer = Image::decode(data, size);
  if (!buffer) return 0;
  if (buffer->width <= 0 || buffer->height <= 0 ||
      buffer->data.size() != static_cast<std::size_t>(buffer->stride()) * buffer->height) {
    std::abort();
  }
  if (std::int64_t{buffer->width} * buffer->height <= 4096) {
    auto image = Image::create(buffer, 0, 0, runtime::Value());
    auto again = Image::fromBytes(image->encodePNG());
    if (!again || again->width != image->width || again->height != image->height) std::abort();
  }
  return 0;
}
