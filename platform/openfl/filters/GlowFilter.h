/*
 * Declares the glow filter, a BitmapFilter whose eight settings are plain public fields. create is
 * the constructor exposed to scripts, and the four overrides copy, compare, size and draw it.
 */
#pragma once
#include <optional>

#include "openfl/filters/BitmapFilter.h"

namespace openfl::filters {

class GlowFilter : public BitmapFilter {
 public:
  static runtime::Ref<GlowFilter> create(std::optional<std::int32_t> color = {}, std::optional<double> alpha = {},
                                         std::optional<double> blurX = {}, std::optional<double> blurY = {},
                                         std::optional<double> strength = {},
                                         std::optional<std::int32_t> quality = {}, std::optional<bool> inner = {},
                                         std::optional<bool> knockout = {});
  static void registerClass();
  runtime::Ref<BitmapFilter> clone() const override;
  bool sameAs(const BitmapFilter& other) const override;
  FilterPadding padding() const override;
  void apply(PixelBuffer& pixels) const override;

  // These start at zero; only create applies the defaults, and clone copies them over through
  // copySettings.
  std::int32_t color = 0;
  double alpha = 0, blurX = 0, blurY = 0, strength = 0;
  std::int32_t quality = 0;
  bool inner = false, knockout = false;
};

}  // namespace openfl::filters
