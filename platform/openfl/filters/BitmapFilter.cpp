#include "openfl/filters/BitmapFilter.h"

#include "runtime/ClassBuilder.h"

#include <algorithm>
#include <cmath>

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

void BitmapFilter::registerClass() {
  runtime::ClassBuilder<BitmapFilter>("openfl.filters.BitmapFilter").method("clone", &BitmapFilter::clone);
}

}  // namespace openfl::filters
