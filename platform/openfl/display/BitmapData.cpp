/*
 * Holds bitmap pixels in a lime image buffer as 32-bit premultiplied ARGB words, which a cairo
 * image surface wraps in place for drawing. Colours come in and go out unpremultiplied: writers
 * premultiply and readers reverse it. Each write flushes the surface first and then calls
 * pixelsChanged. That call bumps this bitmap's version and a counter shared by all bitmaps, and
 * marks the surface dirty.
 */
#include "openfl/display/BitmapData.h"

#include <cairo.h>

#include <algorithm>

#include "openfl/_internal/renderer/cairo/CairoBitmap.h"
#include "openfl/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;

namespace {
// Shared by every bitmap, so latestVersion shows whether any bitmap's pixels changed since a
// caller last looked.
std::uint64_t globalVersion = 0;

std::uint32_t premultiply(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  // Each colour channel is scaled by alpha/255 and rounded to nearest. Half-alpha red 0x80FF0000
  // becomes 0x80800000, since (255*128+127)/255 = 128.
  auto ch = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

std::uint32_t unpremultiply(std::uint32_t px) {
  std::uint32_t a = px >> 24;
  // A fully transparent pixel keeps no colour, so it reads back as 0.
  if (a == 0) return 0;
  // Rounds to nearest and caps channels at 255. 0x80800000 reads back as 0x80FF0000, since
  // (128*255+64)/128 = 255.
  auto ch = [&](int shift) { return std::min<std::uint32_t>(255, (((px >> shift) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
}  // namespace

Ref<BitmapData> BitmapData::create(std::int32_t width, std::int32_t height, std::optional<bool> transparent,
                                   std::optional<std::int32_t> fillColor) {
  auto image = runtime::make<lime::graphics::Image>();
  auto buffer = runtime::make<lime::graphics::ImageBuffer>();
  // A negative size becomes 0. That gives an empty buffer, pixels() returns null, and the fill
  // below writes nothing.
  width = std::max(0, width);
  height = std::max(0, height);
  buffer->width = image->width = width;
  buffer->height = image->height = height;
  buffer->transparent = transparent.value_or(true);
  buffer->data.resize(static_cast<std::size_t>(width) * height * 4);
  image->buffer = buffer;
  auto b = fromImage(image, transparent);
  // The default fill is opaque white. An opaque bitmap forces alpha to 255, so a fill of
  // 0x00FF0000 stores opaque red.
  std::uint32_t color = static_cast<std::uint32_t>(fillColor.value_or(static_cast<std::int32_t>(0xFFFFFFFF)));
  if (!b->transparent) color |= 0xFF000000u;
  std::fill_n(b->pixels(), static_cast<std::size_t>(width) * height, premultiply(color));
  return b;
}

// An image without pixels (one that failed to decode, say) makes no bitmap data.
Ref<BitmapData> BitmapData::fromImage(const Ref<lime::graphics::Image>& image, std::optional<bool> transparent) {
  if (!image || !image->buffer) return nullptr;
  auto b = runtime::make<BitmapData>();
  b->image = image;
  b->width = image->buffer->width;
  b->height = image->buffer->height;
  b->transparent = transparent.value_or(true);
  return b;
}

BitmapData::~BitmapData() = default;

std::uint32_t* BitmapData::pixels() const {
  // Returns null for a missing image, an empty size, or a buffer shorter than width*height*4
  // bytes. Once the result is non-null, callers can index up to width*height words.
  if (!image || !image->buffer || width <= 0 || height <= 0) return nullptr;
  auto& data = image->buffer->data;
  if (data.size() < static_cast<std::size_t>(width) * height * 4) return nullptr;
  return reinterpret_cast<std::uint32_t*>(data.data());
}

cairo_surface_t* BitmapData::surface() {
  std::uint32_t* px = pixels();
  // The surface wraps the buffer's memory. If the buffer was resized or replaced, its address no
  // longer matches and the surface is rebuilt on the new storage.
  if (surface_ && (!px || cairo_image_surface_get_data(surface_.get()) != reinterpret_cast<unsigned char*>(px))) {
    surface_.reset();  // the image's storage moved
  }
  if (!surface_ && px) {
    // The stride is width*4 bytes because rows are packed with no padding.
    surface_ = _internal::renderer::cairo::createImageSurfaceForData(reinterpret_cast<unsigned char*>(px),
                                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
  }
  return surface_.get();
}

void BitmapData::pixelsChanged() {
  ++version_;
  ++globalVersion;
  // Tells cairo the memory was written outside it, so it rereads the pixels.
  if (surface_) cairo_surface_mark_dirty(surface_.get());
}

std::uint64_t BitmapData::latestVersion() { return globalVersion; }

Ref<geom::Rectangle> BitmapData::get_rect() const { return geom::Rectangle::create(0, 0, width, height); }

std::int32_t BitmapData::getPixel32(std::int32_t x, std::int32_t y) const {
  std::uint32_t* px = pixels();
  if (!px || x < 0 || y < 0 || x >= width || y >= height) return 0;
  // Row-major: pixel (x, y) is word y*width + x.
  return static_cast<std::int32_t>(unpremultiply(px[y * width + x]));
}

// Drops the alpha byte of the unpremultiplied colour.
std::int32_t BitmapData::getPixel(std::int32_t x, std::int32_t y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(std::int32_t x, std::int32_t y, std::int32_t color) {
  std::uint32_t* px = pixels();
  if (!px || x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint32_t c = static_cast<std::uint32_t>(color);
  if (!transparent) c |= 0xFF000000u;
  // The flush lets cairo finish pending work on the surface before the memory is written directly.
  if (surface_) cairo_surface_flush(surface_.get());
  px[y * width + x] = premultiply(c);
  pixelsChanged();
}

void BitmapData::fillRect(const Ref<geom::Rectangle>& rect, std::int32_t color) {
  std::uint32_t* px = pixels();
  if (!px || !rect) return;
  std::uint32_t c = static_cast<std::uint32_t>(color);
  if (!transparent) c |= 0xFF000000u;
  c = premultiply(c);
  // The rectangle is truncated to ints and clipped to the bitmap. With x=-2 and width=5 on a
  // 10-wide bitmap, columns 0 to 2 are filled.
  int x0 = std::max(0, static_cast<int>(rect->x)), y0 = std::max(0, static_cast<int>(rect->y));
  int x1 = std::min(width, static_cast<int>(rect->x + rect->width));
  int y1 = std::min(height, static_cast<int>(rect->y + rect->height));
  if (surface_) cairo_surface_flush(surface_.get());
  // max(x0, x1) turns a rectangle ending left of x0 into an empty fill instead of a reversed
  // range; when y1 <= y0 no rows are filled.
  for (int y = y0; y < y1; ++y) std::fill(px + y * width + x0, px + y * width + std::max(x0, x1), c);
  pixelsChanged();
}

void BitmapData::dispose() {
  // The surface is dropped before the image, so it never wraps released memory. The zero size
  // makes pixels() return null from now on.
  surface_.reset();
  image = nullptr;
  width = height = 0;
  pixelsChanged();
}

void BitmapData::registerClass() {
  // width, height and transparent are exposed as writable fields; rect is read-only.
  runtime::ClassBuilder<BitmapData>("openfl.display.BitmapData")
      .constructor(&BitmapData::create)
      .staticMethod("fromImage", &BitmapData::fromImage)
      .field("image", &BitmapData::image)
      .field("width", &BitmapData::width)
      .field("height", &BitmapData::height)
      .field("transparent", &BitmapData::transparent)
      .property("rect", &BitmapData::get_rect, nullptr)
      .method("getPixel32", &BitmapData::getPixel32)
      .method("getPixel", &BitmapData::getPixel)
      .method("setPixel32", &BitmapData::setPixel32)
      .method("fillRect", &BitmapData::fillRect)
      .method("dispose", &BitmapData::dispose);
}

}  // namespace openfl::display
