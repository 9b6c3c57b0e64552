#include "openfl/filters/GlowFilter.h"

#include <tuple>

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

Ref<GlowFilter> GlowFilter::create(std::optional<std::int32_t> color, std::optional<double> alpha,
                                   std::optional<double> blurX, std::optional<double> blurY,
                                   std::optional<double> strength, std::optional<std::int32_t> quality,
                                   std::optional<bool> inner, std::optional<bool> knockout) {
  auto f = runtime::make<GlowFilter>();
  f->color = color.value_or(0xFF0000);
  f->alpha = alpha.value_or(1);
  f->blurX = blurX.value_or(6);
  f->blurY = blurY.value_or(6);
  f->strength = strength.value_or(2);
  f->quality = quality.value_or(1);
  f->inner = inner.value_or(false);
  f->knockout = knockout.value_or(false);
  return f;
}

Ref<BitmapFilter> GlowFilter::clone() const {
  return create(color, alpha, blurX, blurY, strength, quality, inner, knockout);
}

bool GlowFilter::sameAs(const BitmapFilter& other) const {
  const auto* o = dynamic_cast<const GlowFilter*>(&other);
  return o && std::tie(color, alpha, blurX, blurY, strength, quality, inner, knockout) ==
                  std::tie(o->color, o->alpha, o->blurX, o->blurY, o->strength, o->quality, o->inner, o->knockout);
}

FilterPadding GlowFilter::padding() const {
  if (inner) return {};
  return BlurAmount::of(blurX, blurY, quality).padding();
}

void GlowFilter::apply(PixelBuffer& pixels) const {
  kernels::Shadow s;
  s.color = static_cast<std::uint32_t>(color);
  s.alpha = alpha;
  s.blur = BlurAmount::of(blurX, blurY, quality);
  s.strength = strength;
  s.inner = inner;
  s.knockout = knockout;
  kernels::shadow(pixels, s);
}

void GlowFilter::registerClass() {
  runtime::ClassBuilder<GlowFilter>("openfl.filters.GlowFilter")
      .base<BitmapFilter>()
      .constructor(&GlowFilter::create)
      .field("color", &GlowFilter::color)
      .field("alpha", &GlowFilter::alpha)
      .field("blurX", &GlowFilter::blurX)
      .field("blurY", &GlowFilter::blurY)
      .field("strength", &GlowFilter::strength)
      .field("quality", &GlowFilter::quality)
      .field("inner", &GlowFilter::inner)
      .field("knockout", &GlowFilter::knockout);
}

}  // namespace openfl::filters
