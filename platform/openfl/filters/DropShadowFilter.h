/*
 * A drop-shadow bitmap filter. It carries the glow filter's settings, declared here in the same
 * order that shadowSettings lists them, plus an offset given as distance and angle, and a
 * hideObject flag. It overrides the BitmapFilter hooks for copying, comparing, padding and
 * drawing.
 */
#pragma once
#include <optional>

#include "openfl/filters/BitmapFilter.h"

namespace openfl::filters {

class DropShadowFilter : public BitmapFilter {
 public:
  static runtime::Ref<DropShadowFilter> create(
      std::optional<double> distance = {}, std::optional<double> angle = {}, std::optional<std::int32_t> color = {},
      std::optional<double> alpha = {}, std::optional<double> blurX = {}, std::optional<double> blurY = {},
      std::optional<double> strength = {}, std::optional<std::int32_t> quality = {}, std::optional<bool> inner = {},
      std::optional<bool> knockout = {}, std::optional<bool> hideObject = {});
  static void registerClass();
  runtime::Ref<BitmapFilter> clone() const override;
  bool sameAs(const BitmapFilter& other) const override;
  FilterPadding padding() const override;
  void apply(PixelBuffer& pixels) const override;

  double distance = 0, angle = 0;
  std::int32_t color = 0;
  double alpha = 0, blurX = 0, blurY = 0, strength = 0;
  std::int32_t quality = 0;
  bool inner = false, knockout = false, hideObject = false;
};

}  // namespace openfl::filters
