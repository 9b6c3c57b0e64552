/*
 * Ties each display enumeration to its list of names and its default, and converts runtime values
 * to enumeration values and back. The macro registers an enumeration by giving CodeNames its names
 * and turning on isCode. codeFromValue reads a value either as an index into the names or as one
 * of the names. codeName turns a value back into its name. The Convert specialization makes every
 * registered enumeration convertible through the runtime.
 */
#pragma once
// The integer codes of the display package's enumerations. Each code is the
// enumeration's own value (the symbol library stores these integers); by-name
// writes also take the names ("linear", "round", ...). Anything else gives
// the enumeration's default.
#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/Convert.h"
#include "runtime/Value.h"


namespace openfl::display {

enum class GradientType : std::int32_t { LINEAR = 0, RADIAL = 1 };
enum class SpreadMethod : std::int32_t { PAD = 0, REFLECT = 1, REPEAT = 2 };
enum class InterpolationMethod : std::int32_t { LINEAR_RGB = 0, RGB = 1 };
enum class LineScaleMode : std::int32_t { HORIZONTAL = 0, NONE = 1, NORMAL = 2, VERTICAL = 3 };
enum class CapsStyle : std::int32_t { NONE = 0, ROUND = 1, SQUARE = 2 };
enum class JointStyle : std::int32_t { BEVEL = 0, MITER = 1, ROUND = 2 };
enum class PixelSnapping : std::int32_t { ALWAYS = 0, AUTO = 1, NEVER = 2 };
enum class BlendMode : std::int32_t {
  ADD = 0,
  ALPHA = 1,
  DARKEN = 2,
  DIFFERENCE = 3,
  ERASE = 4,
  HARDLIGHT = 5,
  INVERT = 6,
  LAYER = 7,
  LIGHTEN = 8,
  MULTIPLY = 9,
  NORMAL = 10,
  OVERLAY = 11,
  SCREEN = 12,
  SHADER = 13,
  SUBTRACT = 14
};

// Only declared here, so codeFromValue or codeName with an enumeration the macro has not
// registered fails to compile.
template <class E>
struct CodeNames;  // names in code order and the default
// Keeps the Convert specialization below from matching types that are not registered enumerations.
template <class E>
inline constexpr bool isCode = false;

// The names must be listed in the order of the enumerators' values, because a name's index is cast
// straight to E: "radial" at index 1 becomes GradientType::RADIAL, whose value is 1.
#define OPENFL_CODE_NAMES(E, DEFAULT, ...)                                         \
  template <>                                                                      \
  struct CodeNames<E> {                                                            \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    static constexpr E fallback = DEFAULT;                                         \
  };                                                                               \
  template <>                                                                      \
  inline constexpr bool isCode<E> = true;
OPENFL_CODE_NAMES(GradientType, GradientType::LINEAR, "linear", "radial")
OPENFL_CODE_NAMES(SpreadMethod, SpreadMethod::PAD, "pad", "reflect", "repeat")
OPENFL_CODE_NAMES(InterpolationMethod, InterpolationMethod::RGB, "linearRGB", "rgb")
OPENFL_CODE_NAMES(LineScaleMode, LineScaleMode::NORMAL, "horizontal", "none", "normal", "vertical")
OPENFL_CODE_NAMES(CapsStyle, CapsStyle::ROUND, "none", "round", "square")
OPENFL_CODE_NAMES(JointStyle, JointStyle::ROUND, "bevel", "miter", "round")
OPENFL_CODE_NAMES(PixelSnapping, PixelSnapping::AUTO, "always", "auto", "never")
OPENFL_CODE_NAMES(BlendMode, BlendMode::NORMAL, "add", "alpha", "darken", "difference", "erase", "hardlight",
                  "invert", "layer", "lighten", "multiply", "normal", "overlay", "screen", "shader", "subtract")
#undef OPENFL_CODE_NAMES

template <class E>
E codeFromValue(const runtime::Value& v) {
  constexpr auto& names = CodeNames<E>::names;
  if (v.isNumber()) {
    std::int32_t i = v.toInt();
    // A number outside the list falls through to the default: 3 for SpreadMethod, whose list holds
    // three names, gives PAD.
    if (i >= 0 && static_cast<std::size_t>(i) < names.size()) return static_cast<E>(i);
  } else if (v.isString()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The match is exact and case-sensitive, so "Linear" gives the default rather than LINEAR.
      if (v.stringValue().view() == names[i]) return static_cast<E>(i);
    }
  }
  return CodeNames<E>::fallback;
}

template <class E>
std::string_view codeName(E e) {
  // at() throws std::out_of_range for a value past the end of the list, such as GradientType cast
  // from 5.
  return CodeNames<E>::names.at(static_cast<std::size_t>(e));
}

}  // namespace openfl::display

template <class E>
struct runtime::Convert<E, std::enable_if_t<openfl::display::isCode<E>>> {
  static E from(const Value& v) { return openfl::display::codeFromValue<E>(v); }
  // Writes the integer code, never the name.
  static Value to(E e) { return Value(static_cast<std::int32_t>(e)); }
};
