#include "lime/math/Vector2.h"

namespace lime::math {

runtime::Ref<Vector2> Vector2::create(double x, double y) {
  auto v = runtime::make<Vector2>();
  v->x = x;
  v->y = y;
  return v;
}

}  // namespace lime::math
