#include "openfl/_internal/symbols/ButtonSymbol.h"

#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/_internal/symbols/HandOver.h"
#include "openfl/display/SimpleButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflection.h"

namespace openfl::_internal::symbols {

using runtime::Ref;

Ref<ButtonSymbol> ButtonSymbol::create() { return runtime::make<ButtonSymbol>(); }

// Past the creation's budget the button is not made.
//
// A named class that makes no button falls back to a plain button built from
// the symbol, where a sprite symbol yields null: nothing asks the library for
// a button by its class (SWFLite::createButton makes none), so no caller
// could take a plain button for an instance of the class, and its states come
// from the symbol whatever the class. A sprite's class is what program code
// asks for by name (SpriteSymbol::_createObject says why that gives null).
Ref<display::DisplayObject> ButtonSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  using display::SimpleButton;
  CreationContext::Scope creation(*this);
  if (!creation->takeObject()) return nullptr;
  HandOver handOver(SimpleButton::_initSWF, SimpleButton::_initSymbol, swf, self<ButtonSymbol>());
  if (!className.isNull()) {
    if (const runtime::ClassInfo* cls = runtime::registry().findClass(className.view())) {
      if (auto button = std::dynamic_pointer_cast<SimpleButton>(cls->construct({}))) return button;
    }
  }
  return SimpleButton::create();
}

void ButtonSymbol::registerClass() {
  runtime::ClassBuilder<ButtonSymbol>("openfl._internal.symbols.ButtonSymbol")
      .base<SWFSymbol>()
      .constructor(&ButtonSymbol::create)
      .field("downState", &ButtonSymbol::downState)
      .field("hitState", &ButtonSymbol::hitState)
      .field("overState", &ButtonSymbol::overState)
      .field("upState", &ButtonSymbol::upState);
}

}  // namespace openfl::_internal::symbols
