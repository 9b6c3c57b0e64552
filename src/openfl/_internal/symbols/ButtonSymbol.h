#pragma once
// openfl._internal.symbols.ButtonSymbol: a four-state button.
//
// __createObject builds a SimpleButton (or an instance of the class the
// symbol names) through the button's hand-over, within the creation's
// CreationContext.
#include "openfl/_internal/symbols/SpriteSymbol.h"

namespace openfl::_internal::symbols {

class ButtonSymbol : public SWFSymbol {
 public:
  static runtime::Ref<ButtonSymbol> create();
  static void registerClass();

  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  runtime::Ref<SpriteSymbol> downState;
  runtime::Ref<SpriteSymbol> hitState;
  runtime::Ref<SpriteSymbol> overState;
  runtime::Ref<SpriteSymbol> upState;
};

}  // namespace openfl::_internal::symbols
