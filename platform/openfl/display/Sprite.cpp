/*
 * Creates sprites as containers with a drawing made on first read and a pointer cursor in button
 * mode, and registers them with the runtime.
 */
#include "openfl/display/Sprite.h"

#include "openfl/display/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;

Ref<Sprite> Sprite::create() {
  auto s = runtime::make<Sprite>();
  s->initSprite();
  return s;
}

void Sprite::initSprite() { initContainer(); }

Ref<Graphics> Sprite::get_graphics() {
  if (!graphics_) graphics_ = Graphics::create(self<DisplayObject>());
  return graphics_;
}

// Since useHandCursor starts true, setting buttonMode alone gives the pointer. None leaves the
// cursor to objects further out under the pointer.
Cursor Sprite::getCursor() { return buttonMode && useHandCursor ? Cursor::Pointer : Cursor::None; }

void Sprite::registerClass() {
  runtime::ClassBuilder<Sprite>("openfl.display.Sprite")
      .base<DisplayObjectContainer>()
      .constructor(&Sprite::create)
      .property("graphics", &Sprite::get_graphics, nullptr)
      .field("buttonMode", &Sprite::buttonMode)
      .field("useHandCursor", &Sprite::useHandCursor);
}

}  // namespace openfl::display
