/*
 * Creates two-component vectors and exposes them to the runtime as lime.math.Vector2 with writable
 * x and y fields.
 */
#include "lime/math/Vector2.h"

#include "runtime/ClassBuilder.h"

namespace lime::math {

runtime::Ref<Vector2> Vector2::create(double x, double y) {
  auto v = runtime::make<Vector2>();
  v->x = x;
  v->y = y;
  return v;
}

void Vector2::registerClass() {
  runtime::ClassBuilder<Vector2>("lime.math.Vector2")
      .constructor(&Vector2::create)
      .field("x", &Vector2::x)
      .field("y", &Vector2::y);
}

}  // namespace lime::math
