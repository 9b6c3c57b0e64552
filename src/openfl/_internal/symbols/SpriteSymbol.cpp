#include "openfl/_internal/symbols/SpriteSymbol.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

runtime::Ref<SpriteSymbol> SpriteSymbol::create() {
  auto s = runtime::make<SpriteSymbol>();
  s->frames = runtime::make<runtime::Array>();
  return s;
}

void SpriteSymbol::registerClass() {
  runtime::ClassBuilder<SpriteSymbol>("openfl._internal.symbols.SpriteSymbol")
      .base<SWFSymbol>()
      .constructor(&SpriteSymbol::create)
      .field("baseClassName", &SpriteSymbol::baseClassName)
      .field("frames", &SpriteSymbol::frames);
}

}  // namespace openfl::_internal::symbols
