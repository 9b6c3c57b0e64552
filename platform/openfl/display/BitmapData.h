#pragma once
// Pixels for bitmaps and bitmap fills, over a lime Image.
//
// Pixel layout assumed of lime::graphics::ImageBuffer::data: 32-bit
// premultiplied native-endian ARGB (cairo's CAIRO_FORMAT_ARGB32, 0xAARRGGBB
// per std::uint32_t), rows of width * 4 bytes with no padding. The renderer
// wraps that memory directly in a cairo surface, with no copy.
#include <cstdint>
#include <memory>
#include <optional>

#include "lime/graphics/Image.h"

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::geom {
class Rectangle;
}
namespace openfl::_internal::renderer::cairo {
class TintCache;
}

namespace openfl::display {

class BitmapData : public runtime::Object {
 public:
  // A new image of width x height filled with the colour 0xAARRGGBB (opaque
  // white when not given); an opaque bitmap data ignores the colour's alpha.
  static runtime::Ref<BitmapData> create(std::int32_t width, std::int32_t height,
                                         std::optional<bool> transparent = {},
                                         std::optional<std::int32_t> fillColor = {});
  // A bitmap data over the image (shared, not copied); null for a null image
  // or one without a pixel buffer.
  static runtime::Ref<BitmapData> fromImage(const runtime::Ref<lime::graphics::Image>& image,
                                            std::optional<bool> transparent = {});
  static void registerClass();
  ~BitmapData() override;

  runtime::Ref<geom::Rectangle> get_rect() const;
  // Un-premultiplied 0xAARRGGBB; 0 outside the bitmap.
  std::int32_t getPixel32(std::int32_t x, std::int32_t y) const;
  std::int32_t getPixel(std::int32_t x, std::int32_t y) const;
  void setPixel32(std::int32_t x, std::int32_t y, std::int32_t color);
  void fillRect(const runtime::Ref<geom::Rectangle>& rect, std::int32_t color);
  void dispose();

  // The cairo surface over the image's pixels, made on first use; null when
  // the image has no pixels of the expected size.
  cairo_surface_t* surface();
  // Call after writing the image's pixels directly: caches drawn from them are dropped.
  void pixelsChanged();
  std::uint64_t version() const { return version_; }
  // Grows whenever any bitmap data's pixels change.
  static std::uint64_t latestVersion();

  // The renderer's colour-transformed copy of the pixels.
  std::shared_ptr<_internal::renderer::cairo::TintCache> tintCache_;

  runtime::Ref<lime::graphics::Image> image;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool transparent = false;

 private:
  std::uint32_t* pixels() const;
  _internal::renderer::cairo::SurfacePtr surface_;
  std::uint64_t version_ = 0;
};

}  // namespace openfl::display
