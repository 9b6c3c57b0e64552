/*
 * Builds rectangles and exposes them to the runtime as lime.math.Rectangle, with four writable
 * fields and four read-only edge properties.
 */
#include "lime/math/Rectangle.h"

#include "runtime/ClassBuilder.h"

namespace lime::math {

runtime::Ref<Rectangle> Rectangle::create(double x, double y, double width, double height) {
  auto r = runtime::make<Rectangle>();
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  return r;
}

// The edges get nullptr as their setter, so scripts change a rectangle only through x, y, width
// and height.
void Rectangle::registerClass() {
  runtime::ClassBuilder<Rectangle>("lime.math.Rectangle")
      .constructor(&Rectangle::create)
      .field("x", &Rectangle::x)
      .field("y", &Rectangle::y)
      .field("width", &Rectangle::width)
      .field("height", &Rectangle::height)
      .property("left", &Rectangle::left, nullptr)
      .property("top", &Rectangle::top, nullptr)
      .property("right", &Rectangle::right, nullptr)
      .property("bottom", &Rectangle::bottom, nullptr);
}

}  // namespace lime::math
