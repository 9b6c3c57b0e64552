/*
 * Registers the base of every symbol kind with its linkage name, id and creation method; the
 * base's own creation makes no display object.
 */
#include "openfl/_internal/symbols/SWFSymbol.h"

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/display/DisplayObject.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

runtime::Ref<SWFSymbol> SWFSymbol::create() { return runtime::make<SWFSymbol>(); }

// Always null; the library argument is ignored.
runtime::Ref<display::DisplayObject> SWFSymbol::_createObject(const runtime::Ref<swf::SWFLite>&) { return nullptr; }

void SWFSymbol::registerClass() {
  // The method is bound as a pointer to a virtual member, so a call through it reaches each
  // subclass's override.
  runtime::ClassBuilder<SWFSymbol>("openfl._internal.symbols.SWFSymbol")
      .constructor(&SWFSymbol::create)
      .field("className", &SWFSymbol::className)
      .field("id", &SWFSymbol::id)
      .method("__createObject", &SWFSymbol::_createObject);
}

}  // namespace openfl::_internal::symbols
