#include "openfl/filters/DropShadowFilter.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

Ref<DropShadowFilter> DropShadowFilter::create(std::optional<double> distance, std::optional<double> angle,
                                               std::optional<std::int32_t> color, std::optional<double> alpha,
                                               std::optional<double> blurX, std::optional<double> blurY,
                                               std::optional<double> strength, std::optional<std::int32_t> quality,
                                               std::optional<bool> inner, std::optional<bool> knockout,
                                               std::optional<bool> hideObject) {
  auto f = runtime::make<DropShadowFilter>();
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

Ref<BitmapFilter> DropShadowFilter::clone() const {
  return create(distance, angle, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject);
}

bool DropShadowFilter::sameAs(const BitmapFilter& other) const {
  const auto* o = dynamic_cast<const DropShadowFilter*>(&other);
  return o && std::tie(distance, angle, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject) ==
                  std::tie(o->distance, o->angle, o->color, o->alpha, o->blurX, o->blurY, o->strength, o->quality,
                           o->inner, o->knockout, o->hideObject);
}

static void shadowOffset(double distance, double angle, int& dx, int& dy) {
  double radians = angle * std::numbers::pi / 180;
  dx = static_cast<int>(std::lround(std::cos(radians) * distance));
  dy = static_cast<int>(std::lround(std::sin(radians) * distance));
}

FilterPadding DropShadowFilter::padding() const {
  if (inner) return {};
  int dx = 0, dy = 0;
  shadowOffset(distance, angle, dx, dy);
  return BlurAmount::of(blurX, blurY, quality).padding(dx, dy);
}

void DropShadowFilter::apply(PixelBuffer& pixels) const {
  kernels::Shadow s;
  s.color = static_cast<std::uint32_t>(color);
  s.alpha = alpha;
  s.blur = BlurAmount::of(blurX, blurY, quality);
  s.strength = strength;
  s.inner = inner;
  s.knockout = knockout;
  s.hideObject = hideObject;
  shadowOffset(distance, angle, s.offsetX, s.offsetY);
  kernels::shadow(pixels, s);
}

void DropShadowFilter::registerClass() {
  runtime::ClassBuilder<DropShadowFilter>("openfl.filters.DropShadowFilter")
      .base<BitmapFilter>()
      .constructor(&DropShadowFilter::create)
      .field("distance", &DropShadowFilter::distance)
      .field("angle", &DropShadowFilter::angle)
      .field("color", &DropShadowFilter::color)
      .field("alpha", &DropShadowFilter::alpha)
      .field("blurX", &DropShadowFilter::blurX)
      .field("blurY", &DropShadowFilter::blurY)
      .field("strength", &DropShadowFilter::strength)
      .field("quality", &DropShadowFilter::quality)
      .field("inner", &DropShadowFilter::inner)
      .field("knockout", &DropShadowFilter::knockout)
      .field("hideObject", &DropShadowFilter::hideObject);
}

}  // namespace openfl::filters
