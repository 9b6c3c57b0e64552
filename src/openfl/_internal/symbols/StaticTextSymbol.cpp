#include "openfl/_internal/symbols/StaticTextSymbol.h"

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/StaticTextRecord.h"
#include "openfl/_internal/text/Utf8.h"
#include "openfl/display/Graphics.h"
#include "openfl/text/StaticText.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

using runtime::Ref;
using runtime::Value;
using swf::ShapeCommand;

// What carries over from run to run: the pen (pixels), the colour and the font.
struct StaticTextSymbol::Pen {
  double x = 0;
  double y = 0;
  std::uint32_t color = 0xFFFFFF;  // ARGB: alpha 0 until a run gives a colour
  Ref<FontSymbol> font;
};

Ref<StaticTextSymbol> StaticTextSymbol::create() { return runtime::make<StaticTextSymbol>(); }

Ref<display::DisplayObject> StaticTextSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  CreationContext::Scope creation(*this);
  if (!creation->takeObject()) return nullptr;
  auto object = openfl::text::StaticText::create();
  Ref<display::Graphics> graphics = object->get_graphics();
  if (rendered) {
    object->text = rendered->text;
    graphics->copyFrom(rendered->get_graphics());
    return object;
  }
  std::string gathered;
  if (records) {
    // Records without a matrix are placed from the symbol's origin.
    Pen pen;
    pen.x = matrix ? matrix->tx : 0;
    pen.y = matrix ? matrix->ty : 0;
    for (const Value& item : records->items) {
      if (auto record = item.as<StaticTextRecord>()) drawRecord(*record, pen, *graphics, gathered, swf);
    }
  }
  object->text = runtime::String(gathered);
  // The copy shares the drawing's commands; one that the scene's budget
  // refused is made again by a later creation.
  rendered = openfl::text::StaticText::create();
  rendered->text = object->text;
  rendered->get_graphics()->copyFrom(graphics);
  if (rendered->get_graphics()->commands().size() == graphics->commands().size()) {
    records = nullptr;
  } else {
    rendered = nullptr;
  }
  return object;
}

void StaticTextSymbol::drawRecord(const StaticTextRecord& record, Pen& pen, display::Graphics& graphics,
                                  std::string& gathered, const Ref<swf::SWFLite>& swf) const {
  double originX = matrix ? matrix->tx : 0;
  double originY = matrix ? matrix->ty : 0;
  if (!record.fontID.isNull()) {
    pen.font = swf && swf->symbols ? swf->symbols->get(record.fontID.toInt()).as<FontSymbol>() : nullptr;
  }
  if (!record.offsetX.isNull()) pen.x = originX + record.offsetX.toInt() * 0.05;
  if (!record.offsetY.isNull()) pen.y = originY + record.offsetY.toInt() * 0.05;
  if (!record.color.isNull()) pen.color = static_cast<std::uint32_t>(record.color.toInt());
  if (!pen.font || !record.glyphs) return;

  const FontSymbol& font = *pen.font;
  double scale = record.fontHeight * (1.0 / 1024) * 0.05;
  std::size_t glyphCount = font.glyphs ? font.glyphs->items.size() : 0;
  std::size_t codeCount = font.codes ? font.codes->items.size() : 0;
  const auto& glyphs = record.glyphs->items;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    std::int32_t index = glyphs[i];
    // A glyph index outside the font's tables draws nothing and adds no
    // character; its advance still moves the pen.
    auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < glyphCount && slot < codeCount) {
      gathered += openfl::_internal::text::utf8::encode(static_cast<char32_t>(font.codes->items[slot]));
      // A long run of one large glyph multiplies its outline: once the
      // drawing is full, the glyphs still give their text but draw nothing.
      auto outline = font.glyphs->items[slot].as<runtime::Array>();
      if (outline && graphics.hasRoom()) {
        for (const Value& item : outline->items) {
          if (!graphics.hasRoom()) break;
          auto command = ShapeCommand::of(item);
          if (!command) continue;
          auto at = [&](std::size_t k, double origin) { return command->arg(k).toFloat() * scale + origin; };
          switch (command->index) {
            case ShapeCommand::BEGIN_FILL:
              graphics.beginFill(static_cast<std::int32_t>(pen.color & 0xFFFFFF), ((pen.color >> 24) & 0xFF) / 255.0);
              break;
            case ShapeCommand::MOVE_TO: graphics.moveTo(at(0, pen.x), at(1, pen.y)); break;
            case ShapeCommand::LINE_TO: graphics.lineTo(at(0, pen.x), at(1, pen.y)); break;
            case ShapeCommand::CURVE_TO:
              graphics.curveTo(at(0, pen.x), at(1, pen.y), at(2, pen.x), at(3, pen.y));
              break;
            case ShapeCommand::END_FILL: graphics.endFill(); break;
            case ShapeCommand::LINE_STYLE: ShapeSymbol::replayLineStyle(graphics, *command); break;
            default: break;  // bitmap and gradient fills do not apply to glyphs
          }
        }
      }
    }
    if (record.advances && i < record.advances->items.size()) pen.x += record.advances->items[i] * 0.05;
  }
}

void StaticTextSymbol::registerClass() {
  runtime::ClassBuilder<StaticTextSymbol>("openfl._internal.symbols.StaticTextSymbol")
      .base<SWFSymbol>()
      .constructor(&StaticTextSymbol::create)
      .field("matrix", &StaticTextSymbol::matrix)
      .field("records", &StaticTextSymbol::records)
      .field("rendered", &StaticTextSymbol::rendered);
}

}  // namespace openfl::_internal::symbols
