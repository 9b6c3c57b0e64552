#pragma once
// openfl._internal.swf.ShapeCommand: one drawing step of a shape or a glyph
// outline, replayed as the Graphics call of the same name. Values are runtime
// enum values whose arguments are converted to their declared types when made
// (so a decoded MoveTo always holds two Floats); the factories below build them.
#include <cstdint>

#include "openfl/geom/Matrix.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

namespace openfl::_internal::swf {

class ShapeCommand {
 public:
  // Constructor indexes.
  enum Index : int {
    BEGIN_BITMAP_FILL = 0,
    BEGIN_FILL = 1,
    BEGIN_GRADIENT_FILL = 2,
    CURVE_TO = 3,
    END_FILL = 4,
    LINE_STYLE = 5,
    LINE_TO = 6,
    MOVE_TO = 7
  };
  using Ref = runtime::Ref<runtime::EnumValue>;

  static const runtime::EnumInfo& info();
  // The value when `v` is a ShapeCommand, else null.
  static Ref of(const runtime::Value& v);

  static Ref BeginBitmapFill(std::int32_t bitmapID, const runtime::Ref<geom::Matrix>& matrix, bool repeat,
                             bool smooth);
  static Ref BeginFill(std::int32_t color, double alpha);
  static Ref BeginGradientFill(const runtime::Value& gradientType, const runtime::Ref<runtime::IntArray>& colors,
                               const runtime::Ref<runtime::FloatArray>& alphas,
                               const runtime::Ref<runtime::IntArray>& ratios, const runtime::Ref<geom::Matrix>& matrix,
                               const runtime::Value& spreadMethod, const runtime::Value& interpolationMethod,
                               double focalPointRatio);
  static Ref CurveTo(double controlX, double controlY, double anchorX, double anchorY);
  static Ref EndFill();
  // Every argument is kept as given; a null thickness stands for no line.
  static Ref LineStyle(const runtime::Value& thickness, const runtime::Value& color = {},
                       const runtime::Value& alpha = {}, const runtime::Value& pixelHinting = {},
                       const runtime::Value& scaleMode = {}, const runtime::Value& caps = {},
                       const runtime::Value& joints = {}, const runtime::Value& miterLimit = {});
  static Ref LineTo(double x, double y);
  static Ref MoveTo(double x, double y);

  static void registerEnum();
};

}  // namespace openfl::_internal::swf
