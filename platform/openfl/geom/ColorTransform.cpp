/*
 * Implements the scriptable colour transform as a thin shell over the ColorXform value. create,
 * clone and concat all go through toValue and setValue, so the eight public fields are the only
 * state. The color property packs and unpacks the three colour offsets. registerClass exposes the
 * fields, that property, and concat and clone to scripts.
 */
#include "openfl/geom/ColorTransform.h"

#include "runtime/ClassBuilder.h"

namespace openfl::geom {

using runtime::Ref;

// Missing arguments give the identity.
Ref<ColorTransform> ColorTransform::create(std::optional<double> rm, std::optional<double> gm,
                                           std::optional<double> bm, std::optional<double> am,
                                           std::optional<double> ro, std::optional<double> go,
                                           std::optional<double> bo, std::optional<double> ao) {
  // Multipliers default to 1 and offsets to 0, which are ColorXform's own identity values.
  return fromValue({rm.value_or(1), gm.value_or(1), bm.value_or(1), am.value_or(1), ro.value_or(0), go.value_or(0),
                    bo.value_or(0), ao.value_or(0)});
}

Ref<ColorTransform> ColorTransform::fromValue(const ColorXform& v) {
  auto c = runtime::make<ColorTransform>();
  c->setValue(v);
  return c;
}

ColorXform ColorTransform::toValue() const {
  return {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
          redOffset,     greenOffset,     blueOffset,     alphaOffset};
}

void ColorTransform::setValue(const ColorXform& v) {
  redMultiplier = v.redMultiplier;
  greenMultiplier = v.greenMultiplier;
  blueMultiplier = v.blueMultiplier;
  alphaMultiplier = v.alphaMultiplier;
  redOffset = v.redOffset;
  greenOffset = v.greenOffset;
  blueOffset = v.blueOffset;
  alphaOffset = v.alphaOffset;
}

// Uses ColorXform's product, in which second's multipliers also scale this transform's offsets.
// For example, a red offset of 10 followed by multiplier 2 and offset 5 gives 10*2+5 = 25.
void ColorTransform::concat(const Ref<ColorTransform>& second) { setValue(toValue() * second->toValue()); }
Ref<ColorTransform> ColorTransform::clone() const { return fromValue(toValue()); }

// Each offset is truncated to an integer before shifting, and alpha takes no part. Offsets 255,
// 128 and 0 give 0xFF8000.
std::int32_t ColorTransform::get_color() const {
  return (static_cast<std::int32_t>(redOffset) << 16) | (static_cast<std::int32_t>(greenOffset) << 8) |
         static_cast<std::int32_t>(blueOffset);
}

// The alpha multiplier and alpha offset are left untouched.
void ColorTransform::set_color(std::int32_t color) {
  redMultiplier = greenMultiplier = blueMultiplier = 0;
  // Each byte is masked to 0..255, so 0x12345678 sets the offsets 0x34, 0x56 and 0x78 and drops
  // the top byte.
  redOffset = (color >> 16) & 0xFF;
  greenOffset = (color >> 8) & 0xFF;
  blueOffset = color & 0xFF;
}

// Each field goes through runtime::floatToString, in declaration order.
std::string ColorTransform::toString() {
  auto f = runtime::floatToString;
  return "(redMultiplier=" + f(redMultiplier) + ", greenMultiplier=" + f(greenMultiplier) +
         ", blueMultiplier=" + f(blueMultiplier) + ", alphaMultiplier=" + f(alphaMultiplier) +
         ", redOffset=" + f(redOffset) + ", greenOffset=" + f(greenOffset) + ", blueOffset=" + f(blueOffset) +
         ", alphaOffset=" + f(alphaOffset) + ")";
}

void ColorTransform::registerClass() {
  // Scripts see the raw fields plus color; toValue and setValue stay native-only.
  runtime::ClassBuilder<ColorTransform>("openfl.geom.ColorTransform")
      .constructor(&ColorTransform::create)
      .field("redMultiplier", &ColorTransform::redMultiplier)
      .field("greenMultiplier", &ColorTransform::greenMultiplier)
      .field("blueMultiplier", &ColorTransform::blueMultiplier)
      .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
      .field("redOffset", &ColorTransform::redOffset)
      .field("greenOffset", &ColorTransform::greenOffset)
      .field("blueOffset", &ColorTransform::blueOffset)
      .field("alphaOffset", &ColorTransform::alphaOffset)
      .property("color", &ColorTransform::get_color, &ColorTransform::set_color)
      .method("concat", &ColorTransform::concat)
      .method("clone", &ColorTransform::clone);
}

}  // namespace openfl::geom
