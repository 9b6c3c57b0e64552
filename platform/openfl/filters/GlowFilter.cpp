/*
 * Implements the glow filter. create fills a default for each missing argument. clone, sameAs and
 * field registration all walk one settings list, so the eight settings stay in step across the
 * three. padding grows the drawn area by the blur only for an outer glow, and apply hands the
 * pixels to the shared shadow kernel.
 */
#include "openfl/filters/GlowFilter.h"

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "openfl/filters/FilterSettings.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

namespace {

// The shared shadow settings, bound to GlowFilter's member pointers. It is built once at compile
// time, so every use reads the same list.
constexpr auto kSettings = shadowSettings<GlowFilter>();

}  // namespace

Ref<GlowFilter> GlowFilter::create(std::optional<std::int32_t> color, std::optional<double> alpha,
                                   std::optional<double> blurX, std::optional<double> blurY,
                                   std::optional<double> strength, std::optional<std::int32_t> quality,
                                   std::optional<bool> inner, std::optional<bool> knockout) {
  auto f = runtime::make<GlowFilter>();
  // Defaults when an argument is missing: colour 0xFF0000, alpha 1, a 6 by 6 blur, strength 2,
  // quality 1, and an outer glow without knockout.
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

Ref<BitmapFilter> GlowFilter::clone() const { return copySettings(*this, kSettings); }

// False unless other is a GlowFilter, or derives from one, and all eight settings compare equal.
bool GlowFilter::sameAs(const BitmapFilter& other) const { return sameSettings(*this, other, kSettings); }

FilterPadding GlowFilter::padding() const {
  // An inner glow is drawn within the object's own pixels, so it needs no extra border.
  if (inner) return {};
  return BlurAmount::of(blurX, blurY, quality).padding();
}

void GlowFilter::apply(PixelBuffer& pixels) const {
  kernels::shadow(pixels, kernels::shadowOf(*this));
}

void GlowFilter::registerClass() {
  runtime::ClassBuilder<GlowFilter> builder("openfl.filters.GlowFilter");
  builder.base<BitmapFilter>().constructor(&GlowFilter::create);
  // The settings are added as fields after the base and constructor, in list order.
  registerSettings(builder, kSettings);
}

}  // namespace openfl::filters
