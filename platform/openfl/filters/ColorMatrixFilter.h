#pragma once
#include <array>

#include "openfl/filters/BitmapFilter.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::filters {

// A 4 x 5 matrix over un-premultiplied RGBA, row by row: R' = m0 R + m1 G +
// m2 B + m3 A + m4, with the offsets (m4, m9, m14, m19) in 0..255 units.
class ColorMatrixFilter : public BitmapFilter {
 public:
  // A missing or short matrix is completed from the identity.
  static runtime::Ref<ColorMatrixFilter> create(const runtime::Ref<runtime::FloatArray>& matrix = nullptr);
  static void registerClass();
  runtime::Ref<BitmapFilter> clone() const override;
  bool sameAs(const BitmapFilter& other) const override;
  void apply(PixelBuffer& pixels) const override;

  runtime::Ref<runtime::FloatArray> get_matrix() const;
  void set_matrix(const runtime::Ref<runtime::FloatArray>& matrix);

  std::array<double, 20> values{};
};

}  // namespace openfl::filters
