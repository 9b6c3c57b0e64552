#pragma once
// openfl._internal.symbols.StaticTextRecord: one run of glyphs of a static
// text in one font, height and colour. Optional fields (Value) are null when
// the run keeps the previous run's setting.
#include <cstdint>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"


namespace openfl::_internal::symbols {

class StaticTextRecord : public runtime::Object {
 public:
  static runtime::Ref<StaticTextRecord> create();
  static void registerClass();

  runtime::Ref<runtime::IntArray> advances;  // twips after each glyph
  runtime::Value color;                      // 0xAARRGGBB, or null
  std::int32_t fontHeight = 0;               // twips
  runtime::Value fontID;                     // id of a FontSymbol, or null
  runtime::Ref<runtime::IntArray> glyphs;    // indexes into the font's tables
  runtime::Value offsetX;                    // twips from the matrix translation, or null
  runtime::Value offsetY;
};

}  // namespace openfl::_internal::symbols
