#pragma once
// openfl._internal.symbols.StaticTextSymbol: text laid out when the library was
// made. The first creation draws every glyph outline of its records onto a new
// StaticText and keeps a copy in `rendered` (releasing the records); every
// later creation copies it.
#include "openfl/_internal/symbols/SWFSymbol.h"
#include "openfl/geom/Matrix.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::display {
class Graphics;
}
namespace openfl::text {
class StaticText;
}

namespace openfl::_internal::symbols {

class FontSymbol;
class StaticTextRecord;

class StaticTextSymbol : public SWFSymbol {
 public:
  static runtime::Ref<StaticTextSymbol> create();
  static void registerClass();

  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  runtime::Ref<geom::Matrix> matrix;     // only its translation places the text
  runtime::Ref<runtime::Array> records;  // of StaticTextRecord; null once drawn
  runtime::Ref<openfl::text::StaticText> rendered;

 private:
  struct Pen;
  void drawRecord(const StaticTextRecord& record, Pen& pen, display::Graphics& graphics, std::string& gathered,
                  const runtime::Ref<swf::SWFLite>& swf) const;
};

}  // namespace openfl::_internal::symbols
