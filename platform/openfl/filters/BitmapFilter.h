#pragma once
// Base of the filters. A filter works on the premultiplied ARGB32 pixels of
// the layer its object was drawn into; the layer is first grown by the
// filter's padding so that a blur or shadow has room around the object.
#include <cstdint>
#include <typeinfo>

#include "runtime/Object.h"
#include "runtime/Ref.h"


namespace openfl::filters {

// Premultiplied native-endian 0xAARRGGBB pixels; stride in pixels.
struct PixelBuffer {
  std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  std::uint32_t& at(int x, int y) { return data[y * stride + x]; }
};

// How far a filter's output reaches beyond the drawn pixels, in device pixels.
struct FilterPadding {
  int left = 0, top = 0, right = 0, bottom = 0;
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

// Box-blur passes in a filter's units: blur amounts of 0..255 pixels, at most 15 passes.
struct BlurAmount {
  int radiusX = 0, radiusY = 0, passes = 0;
  static BlurAmount of(double blurX, double blurY, std::int32_t quality);
  // The room the passes need around the pixels, widened on the side a copy
  // moved by (dx, dy) reaches into.
  FilterPadding padding(int dx = 0, int dy = 0) const;
};

}  // namespace openfl::filters
