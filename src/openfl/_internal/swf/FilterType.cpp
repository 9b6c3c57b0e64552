/*
 * Builds values of the FilterType enumeration through the runtime's enum registry. registerEnum
 * records the enum's info once, and every factory and the `of` test work through that record. So
 * registerEnum has to run before any of them is called.
 */
#include "openfl/_internal/swf/FilterType.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::swf {

using runtime::Value;

namespace {
// Null until registerEnum runs; info() dereferences it without a check.
const runtime::EnumInfo* registered = nullptr;
}

const runtime::EnumInfo& FilterType::info() { return *registered; }

// Matches by identity of the registered enum info, so a value of any other enum, or a non-enum
// value, gives null.
FilterType::Ref FilterType::of(const Value& v) {
  auto e = v.as<runtime::EnumValue>();
  return e && e->enumInfo == registered ? e : nullptr;
}

// The arguments go into the value in the order of the type list declared for this constructor in
// registerEnum.
FilterType::Ref FilterType::BlurFilter(double blurX, double blurY, std::int32_t quality) {
  return info().create(BLUR_FILTER, {Value(blurX), Value(blurY), Value(quality)});
}

FilterType::Ref FilterType::ColorMatrixFilter(const runtime::Ref<runtime::FloatArray>& matrix) {
  return info().create(COLOR_MATRIX_FILTER, {Value(matrix)});
}

FilterType::Ref FilterType::DropShadowFilter(double distance, double angle, std::int32_t color, double alpha,
                                             double blurX, double blurY, double strength, std::int32_t quality,
                                             bool inner, bool knockout, bool hideObject) {
  return info().create(DROP_SHADOW_FILTER, {Value(distance), Value(angle), Value(color), Value(alpha), Value(blurX),
                                            Value(blurY), Value(strength), Value(quality), Value(inner),
                                            Value(knockout), Value(hideObject)});
}

FilterType::Ref FilterType::GlowFilter(std::int32_t color, double alpha, double blurX, double blurY, double strength,
                                       std::int32_t quality, bool inner, bool knockout) {
  return info().create(GLOW_FILTER, {Value(color), Value(alpha), Value(blurX), Value(blurY), Value(strength),
                                     Value(quality), Value(inner), Value(knockout)});
}

void FilterType::registerEnum() {
  using I = std::int32_t;
  // The order of the constructorOf calls has to match the Index values (BlurFilter 0 to GlowFilter
  // 3), because the factories create values by those indexes.
  registered = &runtime::EnumBuilder("openfl._internal.swf.FilterType")
                    .constructorOf<double, double, I>("BlurFilter")
                    .constructorOf<runtime::Ref<runtime::FloatArray>>("ColorMatrixFilter")
                    .constructorOf<double, double, I, double, double, double, double, I, bool, bool, bool>(
                        "DropShadowFilter")
                    .constructorOf<I, double, double, double, double, I, bool, bool>("GlowFilter")
                    .info();
}

}  // namespace openfl::_internal::swf
