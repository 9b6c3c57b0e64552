/*
 * Creates shapes and gives each one a drawing, exposed as the read-only property graphics.
 */
#include "openfl/display/Shape.h"

#include "openfl/display/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;

Ref<Shape> Shape::create() {
  auto s = runtime::make<Shape>();
  s->initDisplayObject();
  return s;
}

Ref<Graphics> Shape::get_graphics() {
  // The drawing is made on the first read, with the shape as its owner, and later reads return the
  // same one.
  if (!graphics_) graphics_ = Graphics::create(self<DisplayObject>());
  return graphics_;
}

void Shape::registerClass() {
  runtime::ClassBuilder<Shape>("openfl.display.Shape")
      .base<DisplayObject>()
      .constructor(&Shape::create)
      .property("graphics", &Shape::get_graphics, nullptr);
}

}  // namespace openfl::display
