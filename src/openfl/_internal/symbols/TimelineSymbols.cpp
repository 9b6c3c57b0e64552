// Placeholder bodies of the two creations that belong to the display code:
// SpriteSymbol builds a MovieClip and ButtonSymbol a SimpleButton, each through
// its class's hand-over. The display package defines them beside MovieClip and
// SimpleButton; this file goes away when it does. Until then sprites and
// buttons make no display object, and a placement of one is skipped.
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/display/DisplayObject.h"

namespace openfl::_internal::symbols {

runtime::Ref<display::DisplayObject> SpriteSymbol::__createObject(const runtime::Ref<swf::SWFLite>&) {
  return nullptr;
}

runtime::Ref<display::DisplayObject> ButtonSymbol::__createObject(const runtime::Ref<swf::SWFLite>&) {
  return nullptr;
}

}  // namespace openfl::_internal::symbols
