/*
 * Declares the scriptable colour transform: eight public double fields that mirror a ColorXform
 * value. toValue and setValue convert between the two, so native code can work on the value type.
 */
#pragma once
#include <optional>

#include "openfl/geom/GeomValues.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::geom {

class ColorTransform : public runtime::Object {
 public:
  static runtime::Ref<ColorTransform> create(std::optional<double> redMultiplier = {},
                                             std::optional<double> greenMultiplier = {},
                                             std::optional<double> blueMultiplier = {},
                                             std::optional<double> alphaMultiplier = {},
                                             std::optional<double> redOffset = {}, std::optional<double> greenOffset = {},
                                             std::optional<double> blueOffset = {},
                                             std::optional<double> alphaOffset = {});
  // A new object holding v's eight values.
  static runtime::Ref<ColorTransform> fromValue(const ColorXform& v);
  static void registerClass();

  ColorXform toValue() const;
  void setValue(const ColorXform& v);
  // This transform followed by `second` (the result replaces this one).
  void concat(const runtime::Ref<ColorTransform>& second);
  runtime::Ref<ColorTransform> clone() const;
  // The colour as 0xRRGGBB offsets; setting it clears the colour multipliers.
  std::int32_t get_color() const;
  void set_color(std::int32_t color);
  std::string toString() override;

  // These are zero by default, unlike ColorXform; create and fromValue fill them in, and create
  // gives the identity for any missing argument.
  double redMultiplier = 0, greenMultiplier = 0, blueMultiplier = 0, alphaMultiplier = 0;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};

}  // namespace openfl::geom
