/*
 * Implements the Canvas pixel probes. The constructor paints the whole cairo image in the fill
 * colour, and each probe reads pixels back through pixel and compares them with that fill or
 * collects them.
 */
#include "support/Fonts.h"

#include <algorithm>
#include <set>

namespace testsupport {

// fill_ gets an opaque alpha byte so it matches stored pixels; for example, 0xFFFFFF is kept as
// 0xFFFFFFFF.
Canvas::Canvas(int width, int height, std::uint32_t fill)
    : width_(width),
      height_(height),
      fill_(0xFF000000 | fill),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_source_rgb(cr_, ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0, (fill & 0xFF) / 255.0);
  cairo_paint(cr_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::uint32_t Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Flushing puts cairo's pending drawing into the data before it is read.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // Each pixel is four bytes at x*4 within row y, whose rows are stride bytes apart.
  return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

Canvas::Box Canvas::inkIn(int x0, int y0, int w, int h) const {
  Box box{width_, height_, -1, -1};
  for (int y = y0; y < y0 + h && y < height_; ++y) {
    for (int x = x0; x < x0 + w && x < width_; ++x) {
      if (pixel(x, y) == fill_) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  // right is still -1 when no pixel differed, so the empty default Box is returned.
  if (box.right < 0) return Box{};
  return box;
}

int Canvas::inkCount() const {
  int n = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) n += pixel(x, y) != fill_ ? 1 : 0;
  }
  return n;
}

int Canvas::colourCount() const {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) colours.insert(pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

}  // namespace testsupport
