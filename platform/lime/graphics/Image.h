#pragma once
// Decoded pixels: the image buffer, the image over it, the decoders (PNG, JPEG,
// told apart by their content) and the channel copy of bitmaps with alpha masks.
#include <cstdint>
#include <vector>

#include "lime/app/Future.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace lime::utils {
class Bytes;
}
namespace lime::math {
class Rectangle;
class Vector2;
}  // namespace lime::math

namespace lime::graphics {

// Colour channels, with the integer values of lime.graphics.ImageChannel.
enum class ImageChannel : std::int32_t { RED = 0, GREEN = 1, BLUE = 2, ALPHA = 3 };

// Pixel storage: width x height pixels, row-major from the top row, stride()
// bytes per row (no padding), each pixel one native-endian 32-bit word
// 0xAARRGGBB with premultiplied colour: exactly cairo's CAIRO_FORMAT_ARGB32, so
// cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width,
// height, stride()) wraps it without a copy. See lime/graphics/Pixel.h.
class ImageBuffer : public runtime::Object {
 public:
  static void registerClass();
  // A buffer of transparent black pixels; null when the size is negative or too large.
  static runtime::Ref<ImageBuffer> create(std::int32_t width, std::int32_t height);

  std::int32_t stride() const { return width * 4; }
  // Raw premultiplied words; the coordinates must lie inside the buffer.
  std::uint32_t getPixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, std::uint32_t premultipliedArgb);

  std::int32_t width = 0;
  std::int32_t height = 0;
  // Whether the alpha channel is meaningful (false for JPEG and PNG without alpha).
  bool transparent = false;
  std::vector<std::uint8_t> data;
};

class Image : public runtime::Object {
 public:
  static void registerClass();
  // The constructor: over `buffer` when given (width and height from it), else a
  // new width x height buffer filled with `color` (straight 0xAARRGGBB, an Int;
  // null fills transparent black) and marked transparent. A size of 0 or less
  // leaves the image without a buffer.
  static runtime::Ref<Image> create(const runtime::Ref<ImageBuffer>& buffer, std::int32_t width, std::int32_t height,
                                    const runtime::Value& color);
  // Decodes PNG or JPEG data, recognised by its first bytes; null for anything else or a corrupt file.
  static runtime::Ref<Image> fromBytes(const runtime::Ref<utils::Bytes>& bytes);
  static runtime::Ref<Image> fromFile(const runtime::String& path);
  // The decoder behind both, for raw memory (used by fromBytes and the fuzz target).
  static runtime::Ref<ImageBuffer> decode(const std::uint8_t* data, std::size_t size);
  // The same, read and decoded on a worker thread; the future settles on the
  // main thread in a later MainQueue drain. It fails with "Cannot read file \""
  // + path + "\": " + the reason, or "Cannot decode image \"" + path + "\"".
  static runtime::Ref<app::Future<runtime::Ref<Image>>> loadFromFile(const runtime::String& path);
  // Fails with "Cannot decode image" (or "No bytes given" for null).
  static runtime::Ref<app::Future<runtime::Ref<Image>>> loadFromBytes(const runtime::Ref<utils::Bytes>& bytes);

  // 0, 0, width, height.
  runtime::Ref<math::Rectangle> get_rect() const;
  bool get_transparent() const;
  void set_transparent(bool value);

  // Copies one channel of `sourceRect` of `sourceImage` into `destChannel` of this
  // image with the rectangle's corner at `destPoint`, clipped to both images.
  void copyChannel(const runtime::Ref<Image>& sourceImage, const runtime::Ref<math::Rectangle>& sourceRect,
                   const runtime::Ref<math::Vector2>& destPoint, ImageChannel sourceChannel,
                   ImageChannel destChannel);

  // Straight (not premultiplied) 0xAARRGGBB; 0 outside the image or without a buffer.
  std::uint32_t getPixel32(std::int32_t x, std::int32_t y) const;
  // Ignored outside the image or without a buffer.
  void setPixel32(std::int32_t x, std::int32_t y, std::uint32_t argb);
  runtime::Ref<Image> clone() const;

  // PNG file bytes (RGBA when transparent, else RGB); null without a buffer.
  runtime::Ref<utils::Bytes> encodePNG() const;
  // Baseline JPEG file bytes at quality 1-100 (alpha dropped); null without a buffer.
  runtime::Ref<utils::Bytes> encodeJPEG(std::int32_t quality) const;

  runtime::Ref<ImageBuffer> buffer;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace lime::graphics

// An ImageChannel argument reached by name takes the channel's Int or a value of the
// enum lime.graphics.ImageChannel; anything else gives a channel that copyChannel ignores.
template <>
struct runtime::Convert<lime::graphics::ImageChannel> {
  static lime::graphics::ImageChannel from(const runtime::Value& v);
  static runtime::Value to(lime::graphics::ImageChannel c) { return runtime::Value(static_cast<std::int32_t>(c)); }
};
