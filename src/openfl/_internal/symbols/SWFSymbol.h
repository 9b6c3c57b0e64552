#pragma once
// openfl._internal.symbols.SWFSymbol: base of every symbol kind of a symbol
// library. A symbol becomes a display object through __createObject, a new one
// per placement; the base and the font symbol make none (null).
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"


namespace openfl::display {
class DisplayObject;
}
namespace openfl::_internal::swf {
class SWFLite;
}

namespace openfl::_internal::symbols {

class SWFSymbol : public runtime::Object {
 public:
  static runtime::Ref<SWFSymbol> create();
  static void registerClass();

  virtual runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf);

  runtime::String className;  // the linkage name, or null
  std::int32_t id = 0;
};

}  // namespace openfl::_internal::symbols
