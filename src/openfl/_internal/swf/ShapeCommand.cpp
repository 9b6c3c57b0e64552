/*
 * Builds and recognises the eight ShapeCommand enum values. registerEnum stores the runtime enum's
 * description in a file-local pointer. info() and every factory read that pointer, so registerEnum
 * must run before any command is made or tested. Each factory passes its constructor index and
 * arguments to that description, which converts them to the types declared at registration.
 */
#include "openfl/_internal/swf/ShapeCommand.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::swf {

using runtime::Value;

namespace {
// Null until registerEnum runs, and info() dereferences it without a check.
const runtime::EnumInfo* registered = nullptr;
}

const runtime::EnumInfo& ShapeCommand::info() { return *registered; }

ShapeCommand::Ref ShapeCommand::of(const Value& v) {
  auto e = v.as<runtime::EnumValue>();
  // The match is by the description's address. A value of another enum with the same constructor
  // index, a non-enum value and null all give null.
  return e && e->enumInfo == registered ? e : nullptr;
}

ShapeCommand::Ref ShapeCommand::BeginBitmapFill(std::int32_t bitmapID, const runtime::Ref<geom::Matrix>& matrix,
                                                bool repeat, bool smooth) {
  return info().create(BEGIN_BITMAP_FILL, {Value(bitmapID), Value(matrix), Value(repeat), Value(smooth)});
}

ShapeCommand::Ref ShapeCommand::BeginFill(std::int32_t color, double alpha) {
  return info().create(BEGIN_FILL, {Value(color), Value(alpha)});
}

ShapeCommand::Ref ShapeCommand::BeginGradientFill(const Value& gradientType,
                                                  const runtime::Ref<runtime::IntArray>& colors,
                                                  const runtime::Ref<runtime::FloatArray>& alphas,
                                                  const runtime::Ref<runtime::IntArray>& ratios,
                                                  const runtime::Ref<geom::Matrix>& matrix, const Value& spreadMethod,
                                                  const Value& interpolationMethod, double focalPointRatio) {
  // gradientType, spreadMethod and interpolationMethod are declared as Value at registration, so
  // they pass through untouched. The arrays, the matrix and the ratio are converted to their
  // declared types.
  return info().create(BEGIN_GRADIENT_FILL, {gradientType, Value(colors), Value(alphas), Value(ratios), Value(matrix),
                                             spreadMethod, interpolationMethod, Value(focalPointRatio)});
}

ShapeCommand::Ref ShapeCommand::CurveTo(double controlX, double controlY, double anchorX, double anchorY) {
  return info().create(CURVE_TO, {Value(controlX), Value(controlY), Value(anchorX), Value(anchorY)});
}

// EndFill carries no arguments, which matches its plain constructor at registration.
ShapeCommand::Ref ShapeCommand::EndFill() { return info().create(END_FILL); }

ShapeCommand::Ref ShapeCommand::LineStyle(const Value& thickness, const Value& color, const Value& alpha,
                                          const Value& pixelHinting, const Value& scaleMode, const Value& caps,
                                          const Value& joints, const Value& miterLimit) {
  // All eight are declared as Value at registration, so nothing is converted and a null thickness
  // stays null.
  return info().create(LINE_STYLE, {thickness, color, alpha, pixelHinting, scaleMode, caps, joints, miterLimit});
}

ShapeCommand::Ref ShapeCommand::LineTo(double x, double y) { return info().create(LINE_TO, {Value(x), Value(y)}); }

ShapeCommand::Ref ShapeCommand::MoveTo(double x, double y) { return info().create(MOVE_TO, {Value(x), Value(y)}); }

void ShapeCommand::registerEnum() {
  using runtime::FloatArray;
  using runtime::IntArray;
  using MatrixRef = runtime::Ref<geom::Matrix>;
  // Constructors must be declared in Index order, BeginBitmapFill at 0 through MoveTo at 7,
  // because the factories create by index. A constructor inserted out of order would make every
  // later factory build the wrong command.
  registered = &runtime::EnumBuilder("openfl._internal.swf.ShapeCommand")
                    .constructorOf<std::int32_t, MatrixRef, bool, bool>("BeginBitmapFill")
                    .constructorOf<std::int32_t, double>("BeginFill")
                    .constructorOf<Value, runtime::Ref<IntArray>, runtime::Ref<FloatArray>, runtime::Ref<IntArray>,
                                   MatrixRef, Value, Value, double>("BeginGradientFill")
                    .constructorOf<double, double, double, double>("CurveTo")
                    .constructor("EndFill")
                    .constructorOf<Value, Value, Value, Value, Value, Value, Value, Value>("LineStyle")
                    .constructorOf<double, double>("LineTo")
                    .constructorOf<double, double>("MoveTo")
                    .info();
}

}  // namespace openfl::_internal::swf
