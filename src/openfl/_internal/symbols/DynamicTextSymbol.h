#pragma once
// openfl._internal.symbols.DynamicTextSymbol: a text field of the library.
// Positions and sizes are pixels; font height, margins, indent and leading
// twips. Optional fields (Value) are null when not set.
#include <cstddef>
#include <cstdint>

#include "openfl/_internal/symbols/SWFSymbol.h"

namespace openfl::text {
class TextField;
}

namespace openfl::_internal::symbols {

class DynamicTextSymbol : public SWFSymbol {
 public:
  static runtime::Ref<DynamicTextSymbol> create();
  static void registerClass();

  // A new TextField filled by its __fromSymbol.
  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  // The body of TextField.__fromSymbol(swf, symbol): fills `field` from `symbol`.
  static void fillTextField(openfl::text::TextField& field, const runtime::Ref<swf::SWFLite>& swf,
                            const runtime::Ref<DynamicTextSymbol>& symbol);

  // The text that every text field made from the library holds at once, in
  // bytes. Labels of a real scene hold tens of bytes; layout takes time and
  // memory in proportion to the text (a 20 MB line took gigabytes), so a
  // field whose text would pass the budget is given none, with one warning
  // in the process.
  static constexpr std::size_t kMaxSceneTextBytes = std::size_t{256} << 10;
  // The budget in force (kMaxSceneTextBytes unless set); setting it lets the
  // warning be given again. For tests.
  static std::size_t sceneTextBudget();
  static void setSceneTextBudget(std::size_t bytes);

  runtime::String align;
  bool border = false;
  runtime::Value color;  // 0xRRGGBB, or null
  std::int32_t fontHeight = 0;
  std::int32_t fontID = 0;
  runtime::String fontName;
  double height = 0;
  bool html = false;
  runtime::Value indent;
  bool input = false;
  runtime::Value leading;
  runtime::Value leftMargin;
  bool multiline = false;
  bool password = false;
  runtime::Value rightMargin;
  bool selectable = false;
  runtime::String text;
  double width = 0;
  bool wordWrap = false;
  double x = 0;
  double y = 0;
};

}  // namespace openfl::_internal::symbols
