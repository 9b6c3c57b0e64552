#include "openfl/_internal/symbols/ButtonSymbol.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

runtime::Ref<ButtonSymbol> ButtonSymbol::create() { return runtime::make<ButtonSymbol>(); }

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
