/*
 * Implements the scriptable 2D point. add, subtract and clone return new points through create,
 * while offset and setTo change this point in place.
 */
#include "openfl/geom/Point.h"

#include "runtime/ClassBuilder.h"

#include <cmath>

namespace openfl::geom {

using runtime::Ref;

Ref<Point> Point::create(std::optional<double> x, std::optional<double> y) {
  auto p = runtime::make<Point>();
  p->x = x.value_or(0);
  p->y = y.value_or(0);
  return p;
}

// std::hypot avoids overflow in the squared terms; for example, (3, 4) gives 5.
double Point::get_length() const { return std::hypot(x, y); }
Ref<Point> Point::add(const Ref<Point>& v) const { return create(x + v->x, y + v->y); }
Ref<Point> Point::subtract(const Ref<Point>& v) const { return create(x - v->x, y - v->y); }
Ref<Point> Point::clone() const { return create(x, y); }
// A null other compares unequal; otherwise both coordinates must match exactly.
bool Point::equals(const Ref<Point>& other) const { return other && other->x == x && other->y == y; }
void Point::offset(double dx, double dy) {
  x += dx;
  y += dy;
}
void Point::setTo(double nx, double ny) {
  x = nx;
  y = ny;
}
// A static method, registered with staticMethod; (0, 0) and (3, 4) are 5 apart.
double Point::distance(const Ref<Point>& a, const Ref<Point>& b) { return std::hypot(a->x - b->x, a->y - b->y); }

std::string Point::toString() {
  return "(x=" + runtime::floatToString(x) + ", y=" + runtime::floatToString(y) + ")";
}

void Point::registerClass() {
  // length is read-only because its setter is null.
  runtime::ClassBuilder<Point>("openfl.geom.Point")
      .constructor(&Point::create)
      .field("x", &Point::x)
      .field("y", &Point::y)
      .property("length", &Point::get_length, nullptr)
      .method("add", &Point::add)
      .method("subtract", &Point::subtract)
      .method("clone", &Point::clone)
      .method("equals", &Point::equals)
      .method("offset", &Point::offset)
      .method("setTo", &Point::setTo)
      .staticMethod("distance", &Point::distance);
}

}  // namespace openfl::geom
