#include "openfl/filters/BitmapFilter.h"

#include <algorithm>
#include <cmath>

#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/ColorMatrixFilter.h"
#include "openfl/filters/DropShadowFilter.h"
#include "openfl/filters/GlowFilter.h"

namespace openfl::filters {

runtime::Ref<BitmapFilter> BitmapFilter::clone() const { return runtime::make<BitmapFilter>(); }

// A blur amount is the width of the box; quality is the number of box passes
// (three passes come close to a Gaussian). Quality 0 blurs nothing.
BlurAmount BlurAmount::of(double blurX, double blurY, std::int32_t quality) {
  auto radius = [](double blur) {
    if (!(blur > 0)) return 0;
    return static_cast<int>(std::floor(std::min(blur, 255.0) / 2));
  };
  return {radius(blurX), radius(blurY), std::clamp(quality, 0, 15)};
}

FilterPadding BlurAmount::padding(int dx, int dy) const {
  int px = radiusX * passes, py = radiusY * passes;
  return {px + std::max(0, -dx), py + std::max(0, -dy), px + std::max(0, dx), py + std::max(0, dy)};
}

void BitmapFilter::registerClasses() {
  runtime::ClassBuilder<BitmapFilter>("openfl.filters.BitmapFilter").method("clone", &BitmapFilter::clone);
  BlurFilter::registerClass();
  ColorMatrixFilter::registerClass();
  DropShadowFilter::registerClass();
  GlowFilter::registerClass();
}

}  // namespace openfl::filters
