/*
 * Records a vector drawing as an ordered list of shape-command enumeration values, each one made
 * by command() through enumValue. The figure helpers are built only from moveTo, lineTo and
 * curveTo. Fill and line style calls go into the same list, so each style comes before the path
 * commands it is meant for. Gradients are given as a matrix that maps the fixed gradient square
 * onto the requested box. append joins another drawing's list onto this one, and commands() wraps
 * the list in a new runtime array.
 */
#include "Drawing.h"

#include <cmath>
#include <numbers>

#include "Objects.h"

namespace demopack {

using runtime::Value;

namespace {

// Every command is created as a constructor of this enumeration, so the command names below must
// match its constructor names.
constexpr const char* kShapeCommand = "openfl._internal.swf.ShapeCommand";
// A gradient is drawn over the square -819.2..819.2 of its own space.
constexpr double kGradientSpan = 1638.4;
// The control point distance that makes a quadratic follow a circle's eighth.
const double kEighth = std::tan(std::numbers::pi / 8);

// Gradient type argument of BeginGradientFill: linearGradient passes kLinear and radialGradient
// passes kRadial.
constexpr int kLinear = 0, kRadial = 1;
constexpr int kPad = 0, kRgb = 1;
constexpr int kRoundCaps = 1, kRoundJoints = 2, kNormalScale = 2;

}  // namespace

// Every drawing call ends here. The command is appended in call order and *this is returned so
// that calls chain, as in fill(c).rect(0, 0, 10, 10).endFill().
Drawing& Drawing::command(const char* name, runtime::Function::Args args) {
  commands_.push_back(enumValue(kShapeCommand, name, std::move(args)));
  return *this;
}

Drawing& Drawing::fill(std::uint32_t rgb, double alpha) {
  return command("BeginFill", {static_cast<std::int32_t>(rgb), alpha});
}

// Splits the stops into three parallel arrays in stop order, so index i of colors, alphas and
// ratios describes the same stop. An empty stops vector gives three empty arrays.
Drawing& Drawing::gradient(int type, const std::vector<Stop>& stops, Value box, double focal) {
  std::vector<Value> colors, alphas, ratios;
  for (const Stop& s : stops) {
    colors.emplace_back(static_cast<std::int32_t>(s.rgb));
    alphas.emplace_back(s.alpha);
    ratios.emplace_back(s.ratio);
  }
  return command("BeginGradientFill", {type, array(std::move(colors)), array(std::move(alphas)), array(std::move(ratios)),
                                       std::move(box), kPad, kRgb, focal});
}

Drawing& Drawing::linearGradient(const std::vector<Stop>& stops, double x, double y, double w, double h,
                                 double angle) {
  // The matrix rotates by angle and scales the 1638.4-wide gradient square to w by h, centred on
  // the box. For example, angle 0 and a box of 0, 0, 200, 100 give a = 200/1638.4 ≈ 0.122, d ≈
  // 0.061, b = c = 0, tx = 100 and ty = 50.
  const double c = std::cos(angle), s = std::sin(angle);
  return gradient(kLinear, stops,
                  matrix(c * w / kGradientSpan, s * h / kGradientSpan, -s * w / kGradientSpan, c * h / kGradientSpan,
                         x + w / 2, y + h / 2),
                  0);
}

Drawing& Drawing::radialGradient(const std::vector<Stop>& stops, double cx, double cy, double rx, double ry,
                                 double focal) {
  // The square's half-span of 819.2 becomes rx and ry, so rx = 50 gives a = 100/1638.4 ≈ 0.061.
  // There is no rotation, and the gradient is moved to the centre.
  return gradient(kRadial, stops, matrix(2 * rx / kGradientSpan, 0, 0, 2 * ry / kGradientSpan, cx, cy), focal);
}

Drawing& Drawing::bitmapFill(std::int32_t bitmapId, double tx, double ty, bool repeat, bool smooth) {
  // The fill matrix is a pure translation by (tx, ty) with no scale.
  return command("BeginBitmapFill", {bitmapId, translation(tx, ty), repeat, smooth});
}

Drawing& Drawing::line(double thickness, std::uint32_t rgb, double alpha) {
  return command("LineStyle", {thickness, static_cast<std::int32_t>(rgb), alpha, false, kNormalScale, kRoundCaps,
                               kRoundJoints, 3.0});
}

// Passes the same number of positional arguments as line(), and every one is null.
Drawing& Drawing::noLine() { return command("LineStyle", {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()}); }

Drawing& Drawing::endFill() { return command("EndFill"); }

Drawing& Drawing::moveTo(double x, double y) { return command("MoveTo", {x, y}); }
Drawing& Drawing::lineTo(double x, double y) { return command("LineTo", {x, y}); }
Drawing& Drawing::curveTo(double cx, double cy, double x, double y) { return command("CurveTo", {cx, cy, x, y}); }

Drawing& Drawing::rect(double x, double y, double w, double h) {
  // Runs from the top-left corner with y pointing down, and is closed by an explicit lineTo back
  // to the start.
  return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

// Each corner is one quadratic whose control point is the square corner itself. With r = 10, the
// top-right corner runs from (right-10, y) through (right, y) to (right, y+10). r is used as given
// and is not limited to half of w or h.
Drawing& Drawing::roundRect(double x, double y, double w, double h, double r) {
  const double right = x + w, bottom = y + h;
  moveTo(x + r, y).lineTo(right - r, y).curveTo(right, y, right, y + r);
  lineTo(right, bottom - r).curveTo(right, bottom, right - r, bottom);
  lineTo(x + r, bottom).curveTo(x, bottom, x, bottom - r);
  return lineTo(x, y + r).curveTo(x, y, x + r, y);
}

// Eight quadratic segments, one per eighth of the turn.
Drawing& Drawing::ellipse(double cx, double cy, double rx, double ry) {
  moveTo(cx + rx, cy);
  for (int i = 1; i <= 8; ++i) {
    // Segment i spans the angles (i-1)·pi/4 to i·pi/4. Its control point sits on the middle angle
    // at hypot(1, tan(pi/8)) = 1/cos(pi/8) ≈ 1.082 times the radius, where the tangents at both
    // ends meet. With y down, the angles grow clockwise on screen.
    const double mid = (i - 0.5) * std::numbers::pi / 4, end = i * std::numbers::pi / 4;
    const double k = std::hypot(1.0, kEighth);
    curveTo(cx + rx * k * std::cos(mid), cy + ry * k * std::sin(mid), cx + rx * std::cos(end), cy + ry * std::sin(end));
  }
  return *this;
}

Drawing& Drawing::polygon(const std::vector<Point>& points) {
  // An empty list adds no commands at all. A single point gives a moveTo and then a lineTo onto
  // that same point.
  if (points.empty()) return *this;
  moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
  return lineTo(points[0].x, points[0].y);
}

Drawing& Drawing::blob(const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 3) return polygon(points);
  auto mid = [&](std::size_t i) {
    const Point& a = points[i % n];
    const Point& b = points[(i + 1) % n];
    return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  // The outline starts at the midpoint of the first edge. Curve i uses point i mod n as its
  // control and ends at the next edge midpoint, so the last curve (i = n) uses point 0 and returns
  // to the start. For a square A, B, C, D: start at mid(A,B), go via B to mid(B,C), and so on,
  // then via A back to mid(A,B).
  const Point start = mid(0);
  moveTo(start.x, start.y);
  for (std::size_t i = 1; i <= n; ++i) {
    const Point& control = points[i % n];
    const Point end = mid(i);
    curveTo(control.x, control.y, end.x, end.y);
  }
  return *this;
}

Drawing& Drawing::append(const Drawing& other) {
  // Adds the other drawing's commands after this drawing's own, keeping their order.
  commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
  return *this;
}

runtime::Ref<runtime::Array> Drawing::commands() const { return array(commands_); }

}  // namespace demopack
