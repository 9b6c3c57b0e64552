/*
 * Registers the font symbol with the runtime as a kind of SWFSymbol, with a no-argument
 * constructor and each metric, flag and outline table exposed by name; it adds no creation of its
 * own.
 */
#include "openfl/_internal/symbols/FontSymbol.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

runtime::Ref<FontSymbol> FontSymbol::create() { return runtime::make<FontSymbol>(); }

void FontSymbol::registerClass() {
  using T = FontSymbol;
  runtime::ClassBuilder<T>("openfl._internal.symbols.FontSymbol")
      .base<SWFSymbol>()
      .constructor(&T::create)
      .field("advances", &T::advances)
      .field("ascent", &T::ascent)
      .field("bold", &T::bold)
      .field("codes", &T::codes)
      .field("descent", &T::descent)
      .field("glyphs", &T::glyphs)
      .field("italic", &T::italic)
      .field("leading", &T::leading)
      .field("name", &T::name);
}

}  // namespace openfl::_internal::symbols
