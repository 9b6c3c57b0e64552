#pragma once
// openfl._internal.symbols.SpriteSymbol: a timeline.
//
// __createObject builds a MovieClip (or an instance of the class the symbol
// names) through the clip's hand-over, within the creation's CreationContext.
#include "openfl/_internal/symbols/SWFSymbol.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::_internal::symbols {

class SpriteSymbol : public SWFSymbol {
 public:
  // An empty timeline.
  static runtime::Ref<SpriteSymbol> create();
  static void registerClass();

  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  runtime::String baseClassName;         // tried when className names no class
  runtime::Ref<runtime::Array> frames;  // of Frame; frame 1 first
};

}  // namespace openfl::_internal::symbols
