/*
 * Implements the scriptable rectangle as x, y, width and height, covering the half-open area from
 * (x, y) up to, but not including, (x + width, y + height). intersection, union and clone return
 * new rectangles through create, while inflate, offset and setEmpty change this one through setTo.
 * fromBox converts the display list's Box value type.
 */
#include "openfl/geom/Rectangle.h"

#include <algorithm>

#include "openfl/geom/Point.h"
#include "runtime/ClassBuilder.h"

namespace openfl::geom {

using runtime::Ref;

Ref<Rectangle> Rectangle::create(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                                 std::optional<double> h) {
  auto r = runtime::make<Rectangle>();
  r->setTo(x.value_or(0), y.value_or(0), w.value_or(0), h.value_or(0));
  return r;
}

Ref<Rectangle> Rectangle::fromBox(const Box& box) {
  // An empty Box may hold infinite or inverted bounds, so it maps to all zeros instead.
  if (box.empty()) return create(0, 0, 0, 0);
  return create(box.xMin, box.yMin, box.xMax - box.xMin, box.yMax - box.yMin);
}

// The left and top edges count as inside, the right and bottom edges do not: in (0, 0, 10, 10),
// the point (10, 5) is outside.
bool Rectangle::contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
bool Rectangle::containsPoint(const Ref<Point>& p) const { return contains(p->x, p->y); }

// Builds the intersection only to test it. Rectangles that merely touch do not intersect: (0, 0,
// 10, 10) and (10, 0, 5, 5) share only an edge.
bool Rectangle::intersects(const Ref<Rectangle>& o) const { return !intersection(o)->isEmpty(); }

Ref<Rectangle> Rectangle::intersection(const Ref<Rectangle>& o) const {
  double x0 = std::max(x, o->x), y0 = std::max(y, o->y);
  double x1 = std::min(x + width, o->x + o->width), y1 = std::min(y + height, o->y + o->height);
  // When there is no overlap, including edge contact, this returns a new zero rectangle instead of
  // a negative size.
  if (x1 <= x0 || y1 <= y0) return create(0, 0, 0, 0);
  return create(x0, y0, x1 - x0, y1 - y0);
}

// An empty side gives a copy of the other.
Ref<Rectangle> Rectangle::union_(const Ref<Rectangle>& o) const {
  // A rectangle counts as empty when its width or height is at most 0, whatever its position. So
  // the union of (50, 50, 0, 10) and (0, 0, 10, 10) is just (0, 0, 10, 10).
  if (isEmpty()) return o->clone();
  if (o->isEmpty()) return clone();
  double x0 = std::min(x, o->x), y0 = std::min(y, o->y);
  double x1 = std::max(x + width, o->x + o->width), y1 = std::max(y + height, o->y + o->height);
  return create(x0, y0, x1 - x0, y1 - y0);
}

Ref<Rectangle> Rectangle::clone() const { return create(x, y, width, height); }
bool Rectangle::equals(const Ref<Rectangle>& o) const {
  return o && o->x == x && o->y == y && o->width == width && o->height == height;
}
// Grows each side by dx and dy, so the width gains 2 dx. A negative amount shrinks the rectangle
// and can make it empty.
void Rectangle::inflate(double dx, double dy) { setTo(x - dx, y - dy, width + 2 * dx, height + 2 * dy); }
void Rectangle::offset(double dx, double dy) { setTo(x + dx, y + dy, width, height); }
void Rectangle::setTo(double nx, double ny, double nw, double nh) {
  x = nx;
  y = ny;
  width = nw;
  height = nh;
}
void Rectangle::setEmpty() { setTo(0, 0, 0, 0); }

std::string Rectangle::toString() {
  auto f = runtime::floatToString;
  return "(x=" + f(x) + ", y=" + f(y) + ", width=" + f(width) + ", height=" + f(height) + ")";
}

void Rectangle::registerClass() {
  // union_ avoids the C++ keyword; scripts see it as union.
  runtime::ClassBuilder<Rectangle>("openfl.geom.Rectangle")
      .constructor(&Rectangle::create)
      .field("x", &Rectangle::x)
      .field("y", &Rectangle::y)
      .field("width", &Rectangle::width)
      .field("height", &Rectangle::height)
      .property("left", &Rectangle::get_left, nullptr)
      .property("top", &Rectangle::get_top, nullptr)
      .property("right", &Rectangle::get_right, nullptr)
      .property("bottom", &Rectangle::get_bottom, nullptr)
      .method("isEmpty", &Rectangle::isEmpty)
      .method("contains", &Rectangle::contains)
      .method("containsPoint", &Rectangle::containsPoint)
      .method("intersects", &Rectangle::intersects)
      .method("intersection", &Rectangle::intersection)
      .method("union", &Rectangle::union_)
      .method("clone", &Rectangle::clone)
      .method("equals", &Rectangle::equals)
      .method("inflate", &Rectangle::inflate)
      .method("offset", &Rectangle::offset)
      .method("setTo", &Rectangle::setTo)
      .method("setEmpty", &Rectangle::setEmpty);
}

}  // namespace openfl::geom
