/*
 * Describes a drop shadow: an offset given as distance and angle, the shared shadow settings, and
 * whether to hide the object. One settings table drives cloning, comparison and by-name
 * registration, and one offset routine serves both padding and apply, so the room reserved for the
 * shadow matches where it is drawn.
 */
#include "openfl/filters/DropShadowFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "openfl/filters/FilterSettings.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

namespace {

// Listing a field here is what makes clone copy it, sameAs compare it and registerClass expose it;
// a field left out of the table gets none of these.
constexpr auto kSettings = std::tuple_cat(
    std::tuple{Setting{"distance", &DropShadowFilter::distance}, Setting{"angle", &DropShadowFilter::angle}},
    shadowSettings<DropShadowFilter>(), std::tuple{Setting{"hideObject", &DropShadowFilter::hideObject}});

}  // namespace

Ref<DropShadowFilter> DropShadowFilter::create(std::optional<double> distance, std::optional<double> angle,
                                               std::optional<std::int32_t> color, std::optional<double> alpha,
                                               std::optional<double> blurX, std::optional<double> blurY,
                                               std::optional<double> strength, std::optional<std::int32_t> quality,
                                               std::optional<bool> inner, std::optional<bool> knockout,
                                               std::optional<bool> hideObject) {
  auto f = runtime::make<DropShadowFilter>();
  // Omitted, the shadow lies 4 pixels away at 45 degrees, at alpha 1, with blur 4 and one pass.
  f->distance = distance.value_or(4);
  f->angle = angle.value_or(45);
  f->color = color.value_or(0);
  f->alpha = alpha.value_or(1);
  f->blurX = blurX.value_or(4);
  f->blurY = blurY.value_or(4);
  f->strength = strength.value_or(1);
  f->quality = quality.value_or(1);
  f->inner = inner.value_or(false);
  f->knockout = knockout.value_or(false);
  f->hideObject = hideObject.value_or(false);
  return f;
}

Ref<BitmapFilter> DropShadowFilter::clone() const { return copySettings(*this, kSettings); }

bool DropShadowFilter::sameAs(const BitmapFilter& other) const { return sameSettings(*this, other, kSettings); }

// A shadow lies at most this far from its object along each axis, far past
// any drawn shadow: the layer that holds object and shadow grows with it.
constexpr double kMaxShadowOffset = 1000;

// An offset that is not a number (from a library's NaN or infinity) is none.
static void shadowOffset(double distance, double angle, int& dx, int& dy) {
  // The angle is in degrees: distance 4 at angle 45 gives cos and sin of about 0.707, so 2.83 on
  // each axis, rounded to dx = dy = 3.
  double radians = angle * std::numbers::pi / 180;
  auto pixels = [](double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -kMaxShadowOffset, kMaxShadowOffset)));
  };
  dx = pixels(std::cos(radians) * distance);
  dy = pixels(std::sin(radians) * distance);
}

FilterPadding DropShadowFilter::padding() const {
  // An inner shadow asks for no room beyond the drawn pixels.
  if (inner) return {};
  int dx = 0, dy = 0;
  shadowOffset(distance, angle, dx, dy);
  // With the defaults, radius 2 and one pass give 2 on every side, and dx = dy = 3 adds 3 on the
  // right and bottom: left 2, top 2, right 5, bottom 5.
  return BlurAmount::of(blurX, blurY, quality).padding(dx, dy);
}

void DropShadowFilter::apply(PixelBuffer& pixels) const {
  // shadowOf fills the kernel settings from the shared shadow fields; the drop-shadow fields are
  // set here before the kernel runs.
  kernels::Shadow s = kernels::shadowOf(*this);
  s.hideObject = hideObject;
  shadowOffset(distance, angle, s.offsetX, s.offsetY);
  kernels::shadow(pixels, s);
}

void DropShadowFilter::registerClass() {
  runtime::ClassBuilder<DropShadowFilter> builder("openfl.filters.DropShadowFilter");
  builder.base<BitmapFilter>().constructor(&DropShadowFilter::create);
  registerSettings(builder, kSettings);
}

}  // namespace openfl::filters
