#pragma once
// openfl._internal.symbols.FontSymbol: an embedded font's outline and metric
// tables, read by static texts and text fields; it makes no display object.
#include <cstdint>

#include "openfl/_internal/symbols/SWFSymbol.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::_internal::symbols {

class FontSymbol : public SWFSymbol {
 public:
  static runtime::Ref<FontSymbol> create();
  static void registerClass();

  runtime::Ref<runtime::IntArray> advances;
  std::int32_t ascent = 0;  // 1/20480 em
  bool bold = false;
  runtime::Ref<runtime::IntArray> codes;  // character code of each glyph
  std::int32_t descent = 0;               // 1/20480 em
  runtime::Ref<runtime::Array> glyphs;    // of arrays of ShapeCommand, 1/1024 em
  bool italic = false;
  std::int32_t leading = 0;
  runtime::String name;
};

}  // namespace openfl::_internal::symbols
