#pragma once
// Value types of the geometry package: the display list keeps its transforms,
// colour transforms and bounds in these, and the registered classes (Matrix,
// ColorTransform, Rectangle) convert to and from them.
#include <algorithm>
#include <cmath>
#include <limits>

namespace openfl::geom {

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // This transform followed by `then`.
  Affine operator*(const Affine& then) const {
    return {a * then.a + b * then.c,          a * then.b + b * then.d,
            c * then.a + d * then.c,          c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse; a singular transform inverts to one that maps everything to its offset.
  Affine inverted() const {
    double det = determinant();
    if (det == 0) return {0, 0, 0, 0, -tx, -ty};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  double mapX(double x, double y) const { return a * x + c * y + tx; }
  double mapY(double x, double y) const { return b * x + d * y + ty; }
  bool operator==(const Affine&) const = default;
};

// Four multipliers and four offsets (offsets in 0..255 units), applied to
// un-premultiplied channels: v' = v * multiplier + offset.
struct ColorXform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  bool isIdentity() const { return isAlphaOnly() && alphaMultiplier == 1 && alphaOffset == 0; }
  // True when only the alpha multiplier differs from identity.
  bool isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
           greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // This transform followed by `then`.
  ColorXform operator*(const ColorXform& then) const {
    return {redMultiplier * then.redMultiplier,
            greenMultiplier * then.greenMultiplier,
            blueMultiplier * then.blueMultiplier,
            alphaMultiplier * then.alphaMultiplier,
            redOffset * then.redMultiplier + then.redOffset,
            greenOffset * then.greenMultiplier + then.greenOffset,
            blueOffset * then.blueMultiplier + then.blueOffset,
            alphaOffset * then.alphaMultiplier + then.alphaOffset};
  }
  // True when nothing drawn under this transform can be seen.
  bool hidesEverything() const { return alphaMultiplier <= 0 && alphaOffset <= 0; }
  bool operator==(const ColorXform&) const = default;
};

// An axis-aligned box that may be empty; grows by points and boxes.
struct Box {
  double xMin = std::numeric_limits<double>::infinity();
  double yMin = std::numeric_limits<double>::infinity();
  double xMax = -std::numeric_limits<double>::infinity();
  double yMax = -std::numeric_limits<double>::infinity();

  static Box of(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }
  bool empty() const { return !(xMin <= xMax && yMin <= yMax); }
  double width() const { return empty() ? 0 : xMax - xMin; }
  double height() const { return empty() ? 0 : yMax - yMin; }
  void add(double x, double y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  void add(const Box& o) {
    if (o.empty()) return;
    add(o.xMin, o.yMin);
    add(o.xMax, o.yMax);
  }
  // Grows this box by `o` mapped through `m` (its four corners).
  void addTransformed(const Box& o, const Affine& m) {
    if (o.empty()) return;
    add(m.mapX(o.xMin, o.yMin), m.mapY(o.xMin, o.yMin));
    add(m.mapX(o.xMax, o.yMin), m.mapY(o.xMax, o.yMin));
    add(m.mapX(o.xMin, o.yMax), m.mapY(o.xMin, o.yMax));
    add(m.mapX(o.xMax, o.yMax), m.mapY(o.xMax, o.yMax));
  }
  void inflate(double dx, double dy) {
    if (empty()) return;
    xMin -= dx;
    xMax += dx;
    yMin -= dy;
    yMax += dy;
  }
  Box intersection(const Box& o) const {
    Box r{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    return r.empty() ? Box{} : r;
  }
  bool contains(double x, double y) const { return x >= xMin && x < xMax && y >= yMin && y < yMax; }
  bool operator==(const Box&) const = default;
};

}  // namespace openfl::geom
