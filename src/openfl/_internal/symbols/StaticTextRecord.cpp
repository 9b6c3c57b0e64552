/*
 * Registers a run of static text with the runtime as a plain object, not a symbol kind, with a
 * no-argument constructor and its glyph, font, colour and offset fields exposed by name.
 */
#include "openfl/_internal/symbols/StaticTextRecord.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

runtime::Ref<StaticTextRecord> StaticTextRecord::create() { return runtime::make<StaticTextRecord>(); }

void StaticTextRecord::registerClass() {
  using T = StaticTextRecord;
  runtime::ClassBuilder<T>("openfl._internal.symbols.StaticTextRecord")
      .constructor(&T::create)
      .field("advances", &T::advances)
      .field("color", &T::color)
      .field("fontHeight", &T::fontHeight)
      .field("fontID", &T::fontID)
      .field("glyphs", &T::glyphs)
      .field("offsetX", &T::offsetX)
      .field("offsetY", &T::offsetY);
}

}  // namespace openfl::_internal::symbols
