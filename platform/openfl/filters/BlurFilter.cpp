/*
 * Makes a box-blur filter from blur widths and a quality, copies and compares it, and hands the
 * layer to the blur kernel. The settings are read again on each padding and apply call, both
 * through BlurAmount::of, so the room reserved and the blur that runs agree.
 */
#include "openfl/filters/BlurFilter.h"

#include <tuple>

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

Ref<BlurFilter> BlurFilter::create(std::optional<double> blurX, std::optional<double> blurY,
                                   std::optional<std::int32_t> quality) {
  auto f = runtime::make<BlurFilter>();
  // Omitted, the widths are 4 and quality 1: of turns that into radius 2 and one pass, so padding
  // is 2 on each side.
  f->blurX = blurX.value_or(4);
  f->blurY = blurY.value_or(4);
  f->quality = quality.value_or(1);
  return f;
}

Ref<BitmapFilter> BlurFilter::clone() const { return create(blurX, blurY, quality); }

bool BlurFilter::sameAs(const BitmapFilter& other) const {
  const auto* o = dynamic_cast<const BlurFilter*>(&other);
  return o && std::tie(blurX, blurY, quality) == std::tie(o->blurX, o->blurY, o->quality);
}

FilterPadding BlurFilter::padding() const {
  return BlurAmount::of(blurX, blurY, quality).padding();
}

void BlurFilter::apply(PixelBuffer& pixels) const {
  kernels::blurPixels(pixels, BlurAmount::of(blurX, blurY, quality));
}

void BlurFilter::registerClass() {
  runtime::ClassBuilder<BlurFilter>("openfl.filters.BlurFilter")
      .base<BitmapFilter>()
      .constructor(&BlurFilter::create)
      .field("blurX", &BlurFilter::blurX)
      .field("blurY", &BlurFilter::blurY)
      .field("quality", &BlurFilter::quality);
}

}  // namespace openfl::filters
