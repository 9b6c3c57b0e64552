/*
 * Declares the blur filter with blur widths and quality as public fields, read again whenever
 * padding or apply runs, so a change takes effect on the next such call.
 */
#pragma once
#include <optional>

#include "openfl/filters/BitmapFilter.h"

namespace openfl::filters {

class BlurFilter : public BitmapFilter {
 public:
  static runtime::Ref<BlurFilter> create(std::optional<double> blurX = {}, std::optional<double> blurY = {},
                                         std::optional<std::int32_t> quality = {});
  static void registerClass();
  runtime::Ref<BitmapFilter> clone() const override;
  bool sameAs(const BitmapFilter& other) const override;
  FilterPadding padding() const override;
  void apply(PixelBuffer& pixels) const override;

  double blurX = 0, blurY = 0;
  std::int32_t quality = 0;
};

}  // namespace openfl::filters
