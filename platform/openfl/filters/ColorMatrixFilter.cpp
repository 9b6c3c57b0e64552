/*
 * Keeps a 20-value color matrix, exposed by name as the matrix property, and hands it to the
 * color-matrix kernel on apply. The property copies in both directions, so editing the array that
 * get_matrix returns changes nothing until it is set back.
 */
#include "openfl/filters/ColorMatrixFilter.h"

#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "runtime/ClassBuilder.h"

namespace openfl::filters {

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using runtime::Ref;

Ref<ColorMatrixFilter> ColorMatrixFilter::create(const Ref<runtime::FloatArray>& matrix) {
  auto f = runtime::make<ColorMatrixFilter>();
  f->set_matrix(matrix);
  return f;
}

Ref<BitmapFilter> ColorMatrixFilter::clone() const { return create(get_matrix()); }

bool ColorMatrixFilter::sameAs(const BitmapFilter& other) const {
  const auto* o = dynamic_cast<const ColorMatrixFilter*>(&other);
  return o && values == o->values;
}

Ref<runtime::FloatArray> ColorMatrixFilter::get_matrix() const {
  return runtime::make<runtime::FloatArray>(std::vector<double>(values.begin(), values.end()));
}

void ColorMatrixFilter::set_matrix(const Ref<runtime::FloatArray>& matrix) {
  // Starts from the identity (1 at entries 0, 6, 12 and 18) and overwrites only as many entries as
  // the array has: five values [0.5, 0, 0, 0, 10] replace just the red row, and entries past the
  // twentieth are ignored.
  values = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  if (!matrix) return;
  for (std::size_t i = 0; i < values.size() && i < matrix->items.size(); ++i) values[i] = matrix->items[i];
}

void ColorMatrixFilter::apply(PixelBuffer& pixels) const { kernels::colorMatrix(pixels, values); }

void ColorMatrixFilter::registerClass() {
  runtime::ClassBuilder<ColorMatrixFilter>("openfl.filters.ColorMatrixFilter")
      .base<BitmapFilter>()
      .constructor(&ColorMatrixFilter::create)
      .property("matrix", &ColorMatrixFilter::get_matrix, &ColorMatrixFilter::set_matrix);
}

}  // namespace openfl::filters
