#pragma once
// Pixel kernels of the filters, on premultiplied ARGB32 layers.
#include <array>
#include <cstdint>
#include <vector>

#include "openfl/filters/BitmapFilter.h"

namespace openfl::_internal::renderer::cairo::kernels {

using filters::BlurAmount;
using filters::FilterBudget;
using filters::PixelBuffer;

// Box blur of all four channels, `passes` times; pixels outside are
// transparent. Passes after one that changed nothing are not made (they
// would change nothing either), nor passes past the buffer's budget.
void blurPixels(PixelBuffer& pixels, const BlurAmount& blur);
// Box blur of one 8-bit plane (width x height, tightly packed), within `budget` when given.
void blurPlane(std::vector<std::uint8_t>& plane, int width, int height, const BlurAmount& blur,
               FilterBudget* budget = nullptr);
void colorMatrix(PixelBuffer& pixels, const std::array<double, 20>& m);

// A glow or drop shadow: the object's alpha, shifted and blurred, scaled by
// strength, coloured, and combined with the object.
struct Shadow {
  std::uint32_t color = 0;
  double alpha = 1;
  BlurAmount blur;
  double strength = 1;
  int offsetX = 0, offsetY = 0;
  bool inner = false, knockout = false, hideObject = false;
};
void shadow(PixelBuffer& pixels, const Shadow& s);

// The settings of a glow or drop shadow filter `f` as the kernel takes them,
// without an offset and with the object shown.
template <class F>
Shadow shadowOf(const F& f) {
  Shadow s;
  s.color = static_cast<std::uint32_t>(f.color);
  s.alpha = f.alpha;
  s.blur = BlurAmount::of(f.blurX, f.blurY, f.quality);
  s.strength = f.strength;
  s.inner = f.inner;
  s.knockout = f.knockout;
  return s;
}

}  // namespace openfl::_internal::renderer::cairo::kernels
