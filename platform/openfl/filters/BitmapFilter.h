#pragma once
// Base of the filters. A filter works on the premultiplied ARGB32 pixels of
// the layer its object was drawn into; the layer is first grown by the
// filter's padding so that a blur or shadow has room around the object.
#include <cstdint>
#include <typeinfo>

#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::filters {

// How far a filter's output reaches beyond the drawn pixels, in device pixels.
struct FilterPadding {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Box-blur passes in a filter's units: blur amounts of 0..255 pixels, at most 15 passes.
struct BlurAmount {
  int radiusX = 0, radiusY = 0, passes = 0;
  static BlurAmount of(double blurX, double blurY, std::int32_t quality);
  // The room the passes need around the pixels, widened on the side a copy
  // moved by (dx, dy) reaches into.
  FilterPadding padding(int dx = 0, int dy = 0) const;
  bool operator==(const BlurAmount&) const = default;
};

// What the filters of one layer may spend together each time they run: box
// passes, counted in pixels passed over along one axis. Far above any real
// filter list (64 passes over the whole layer); a list crafted to run past
// it (dozens of wide, high-quality blurs) stops there.
struct FilterBudget {
  static constexpr std::int64_t kPassesPerPixel = 64;
  std::int64_t pixelsLeft = 0;
  static FilterBudget forArea(int width, int height) {
    return {kPassesPerPixel * width * height};
  }
};

// Premultiplied native-endian 0xAARRGGBB pixels; stride in pixels.
struct PixelBuffer {
  std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  // Shared by the filters of one layer; none: unbounded.
  FilterBudget* budget = nullptr;
  // Set by a blur whose last pass changed nothing (passes 1): one more pass
  // of these radii changes nothing either. Every kernel that changes pixels
  // clears it.
  BlurAmount settled{};
  std::uint32_t& at(int x, int y) { return data[y * stride + x]; }
};

class BitmapFilter : public runtime::Object {
 public:
  static void registerClass();

  virtual runtime::Ref<BitmapFilter> clone() const;
  // Whether `other` is a filter of the same kind with the same settings, so
  // that putting it in place of this one changes no pixel.
  virtual bool sameAs(const BitmapFilter& other) const { return typeid(other) == typeid(*this); }
  virtual FilterPadding padding() const { return {}; }
  // Applies the filter to the layer in place.
  virtual void apply(PixelBuffer&) const {}
};

}  // namespace openfl::filters
