#pragma once
// openfl._internal.swf.FilterType: the description of one filter of a placed
// object; the movie clip builds the OpenFL filter of the same name from the
// arguments in order. Arguments are converted to their declared types when a
// value is made.
#include <cstdint>

#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"


namespace openfl::_internal::swf {

class FilterType {
 public:
  // Constructor indexes.
  enum Index : int { BLUR_FILTER = 0, COLOR_MATRIX_FILTER = 1, DROP_SHADOW_FILTER = 2, GLOW_FILTER = 3 };
  using Ref = runtime::Ref<runtime::EnumValue>;

  static const runtime::EnumInfo& info();
  // The value when `v` is a FilterType, else null.
  static Ref of(const runtime::Value& v);

  static Ref BlurFilter(double blurX, double blurY, std::int32_t quality);
  static Ref ColorMatrixFilter(const runtime::Ref<runtime::FloatArray>& matrix);
  static Ref DropShadowFilter(double distance, double angle, std::int32_t color, double alpha, double blurX,
                              double blurY, double strength, std::int32_t quality, bool inner, bool knockout,
                              bool hideObject);
  static Ref GlowFilter(std::int32_t color, double alpha, double blurX, double blurY, double strength,
                        std::int32_t quality, bool inner, bool knockout);

  static void registerEnum();
};

}  // namespace openfl::_internal::swf
