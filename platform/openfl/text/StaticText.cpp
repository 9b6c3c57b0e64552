/*
 * Builds StaticText display objects and exposes them to scripts as a DisplayObject subclass with a
 * read-only graphics property and a writable text field. create() runs the display object's setup
 * before handing the object out.
 */
#include "openfl/text/StaticText.h"

#include "openfl/display/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace openfl::text {

using runtime::Ref;

Ref<StaticText> StaticText::create() {
  auto t = runtime::make<StaticText>();
  t->initDisplayObject();
  return t;
}

Ref<display::Graphics> StaticText::get_graphics() {
  // The Graphics is made on first read, bound to this object, and returned on every later read;
  // scripts cannot replace it, since the property has no setter.
  if (!graphics_) graphics_ = display::Graphics::create(self<display::DisplayObject>());
  return graphics_;
}

void StaticText::registerClass() {
  runtime::ClassBuilder<StaticText>("openfl.text.StaticText")
      .base<display::DisplayObject>()
      .constructor(&StaticText::create)
      .property("graphics", &StaticText::get_graphics, nullptr)
      .field("text", &StaticText::text);
}

}  // namespace openfl::text
