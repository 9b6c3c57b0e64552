/*
 * Builds StaticText objects from StaticTextSymbol records and checks the result against a drawing
 * made by hand on Graphics. Each glyph index picks an outline and a character code from a
 * FontSymbol. The outline is replayed scaled to the run's size and placed at a pen, and the
 * character is appended to the text. The pen starts at the symbol matrix's translation, moves by
 * record offsets and glyph advances, and carries over between records along with font and colour.
 * Other tests cover glyphs that cannot be drawn, the command budget, and drawing once before
 * copying.
 */
#include "openfl/_internal/symbols/StaticTextSymbol.h"

#include <gtest/gtest.h>

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/StaticTextRecord.h"
#include "openfl/display/Graphics.h"
#include "openfl/text/StaticText.h"
#include "support/LogLines.h"

namespace {

namespace symbols = openfl::_internal::symbols;
using openfl::_internal::swf::ShapeCommand;
using openfl::_internal::swf::SWFLite;
using openfl::display::Graphics;
using openfl::text::StaticText;
using runtime::Ref;
using runtime::Value;

// Wraps a plain vector as a runtime IntArray, for glyph codes, glyph indices and advances.
Ref<runtime::IntArray> ints(std::vector<std::int32_t> v) { return runtime::make<runtime::IntArray>(std::move(v)); }

// Font 7 has "A" (a filled outline from (1024, -512)), "B" (an outline
// from (0, 0)) and "C" (no outline commands).
Ref<SWFLite> library() {
  auto swf = SWFLite::create();
  auto font = symbols::FontSymbol::create();
  font->id = 7;
  font->codes = ints({'A', 'B', 'C'});
  auto outline = [](std::vector<ShapeCommand::Ref> cmds) {
    auto a = runtime::make<runtime::Array>();
    for (auto& c : cmds) a->push(Value(c));
    return Value(a);
  };
  // Outline order follows codes: index 0 is 'A', 1 is 'B', 2 is 'C', so a glyph index picks both
  // an outline and the character added to the text.
  font->glyphs = runtime::make<runtime::Array>(std::vector<Value>{
      outline({ShapeCommand::BeginFill(0x123456, 0.25), ShapeCommand::MoveTo(1024, -512),
               ShapeCommand::CurveTo(0, 0, 1024, 0), ShapeCommand::EndFill()}),
      outline({ShapeCommand::MoveTo(0, 0), ShapeCommand::LineTo(1024, 1024)}), outline({})});
  swf->symbols->set(7, Value(font));
  // Symbol 8 is a shape, so a record whose fontID is 8 names something that is not a font.
  swf->symbols->set(8, Value(symbols::ShapeSymbol::create()));
  return swf;
}

Ref<symbols::StaticTextRecord> record(Value fontID, std::vector<std::int32_t> glyphs, std::vector<std::int32_t> advances,
                                      Value offsetX = {}, Value offsetY = {}, Value color = {}) {
  auto r = symbols::StaticTextRecord::create();
  r->fontID = fontID;
  // 240 twips is 12 px, and the tests expect outlines scaled by 12 / 1024 = 0.01171875, so 1024
  // outline units become 12 px.
  r->fontHeight = 240;
  r->glyphs = ints(std::move(glyphs));
  r->advances = ints(std::move(advances));
  r->offsetX = offsetX;
  r->offsetY = offsetY;
  r->color = color;
  return r;
}

Ref<symbols::StaticTextSymbol> textOf(std::vector<Ref<symbols::StaticTextRecord>> records, bool withMatrix = true) {
  auto t = symbols::StaticTextSymbol::create();
  // The translation (10, 20) is where the pen starts before any record offset.
  if (withMatrix) t->matrix = openfl::geom::Matrix::create(1, 0, 0, 1, 10, 20);
  t->records = runtime::make<runtime::Array>();
  for (auto& r : records) t->records->push(Value(r));
  return t;
}

Ref<StaticText> create(const Ref<symbols::StaticTextSymbol>& t, const Ref<SWFLite>& swf) {
  // Gives null when the created object is not a StaticText, which the tests check with
  // ASSERT_TRUE.
  return std::dynamic_pointer_cast<StaticText>(t->_createObject(swf));
}

// The worked example: pen (12, 35), scale 0.01171875, the run's colour and alpha.
TEST(StaticTextSymbol, DrawsGlyphOutlinesAtThePen) {
  auto swf = library();
  struct Case {
    const char* name;
    std::int32_t color;
    double alpha;
  };
  // The top byte of the colour is the alpha: 0xFF gives 1.0 and 0x80 gives 128/255, and only the
  // low 24 bits reach the fill colour.
  for (const Case& c : {Case{"opaque", static_cast<std::int32_t>(0xFFAABBCC), 1.0},
                        Case{"alpha byte 128", static_cast<std::int32_t>(0x80AABBCC), 128 / 255.0}}) {
    SCOPED_TRACE(c.name);
    // Pen: (10, 20) plus offsets (40, 300) twips / 20 = (2, 15), giving (12, 35); A's (1024, -512)
    // scales to (12, -6), so the outline starts at (24, 29).
    auto t = textOf({record(Value(7), {0, 1}, {200, 0}, Value(40), Value(300), Value(c.color))});
    auto text = create(t, swf);
    auto expected = Graphics::create();
    expected->beginFill(0xAABBCC, c.alpha);
    expected->moveTo(24, 29);
    expected->curveTo(12, 35, 24, 35);
    expected->endFill();
    expected->moveTo(22, 35);  // the advance of 200 twips
    expected->lineTo(34, 47);
    EXPECT_EQ(text->get_graphics()->commands(), expected->commands());
    EXPECT_EQ(text->text, "AB");
  }
}

TEST(StaticTextSymbol, RunsCarryPenFontAndColourOver) {
  auto swf = library();
  // The first B sits at (10, 20), and its 100-twip advance moves x to 15. The second record keeps
  // x and font 7 and sets y to 20 + 200/20 = 30. Records three and four draw nothing, because the
  // fourth inherits font 8 from the third.
  auto t = textOf({record(Value(7), {1}, {100}, Value(0), Value(0)),
                   // no fontID, offsetX or colour: continues after the advance of 5 px
                   record(Value(), {1}, {}, Value(), Value(200)),
                   // a font id that names a shape: nothing drawn, no text, pen unmoved
                   record(Value(8), {1}, {100}), record(Value(), {1}, {100})});
  auto text = create(t, swf);
  auto expected = Graphics::create();
  expected->moveTo(10, 20);
  expected->lineTo(22, 32);
  expected->moveTo(15, 30);
  expected->lineTo(27, 42);
  EXPECT_EQ(text->get_graphics()->commands(), expected->commands());
  EXPECT_EQ(text->text, "BB");
}

TEST(StaticTextSymbol, WithoutAColourFillsAreTransparentWhite) {
  // No colour on the run gives a fill of 0xFFFFFF with alpha 0, so glyph fills draw invisibly.
  auto t = textOf({record(Value(7), {0}, {})});
  auto text = create(t, library());
  const auto& commands = text->get_graphics()->commands();
  ASSERT_FALSE(commands.empty());
  ASSERT_TRUE(commands[0].fill);
  EXPECT_EQ(commands[0].fill->color, 0xFFFFFFu);
  EXPECT_EQ(commands[0].fill->alpha, 0);
}

TEST(StaticTextSymbol, GlyphsOutsideTheFontAndEmptyOutlines) {
  // Index 9 lies outside the font: no drawing, no character, but its advance counts.
  auto t = textOf({record(Value(7), {2, 9, -1, 1}, {20, 20, 20})});
  auto text = create(t, library());
  auto expected = Graphics::create();
  expected->moveTo(13, 20);
  expected->lineTo(25, 32);
  EXPECT_EQ(text->get_graphics()->commands(), expected->commands());
  EXPECT_EQ(text->text, "CB");
}

TEST(StaticTextSymbol, RecordsWithoutAMatrixStartAtTheOrigin) {
  // Without a matrix the pen starts at (0, 0), so B's outline runs from (0, 0) to (12, 12).
  auto t = textOf({record(Value(7), {1}, {})}, false);
  auto expected = Graphics::create();
  expected->moveTo(0, 0);
  expected->lineTo(12, 12);
  EXPECT_EQ(create(t, library())->get_graphics()->commands(), expected->commands());
}

// One record repeating a large glyph multiplies its outline: the drawing
// stops at its budget, and the text still holds every character.
TEST(StaticTextSymbol, ALongRunOfALargeGlyphStopsAtTheCommandBudget) {
  support::LogLines log;
  auto swf = library();
  auto font = swf->symbols->get(7).as<symbols::FontSymbol>();
  auto big = runtime::make<runtime::Array>();
  for (int i = 0; i < 2000; ++i) big->push(Value(ShapeCommand::LineTo(i, i)));
  font->glyphs->items[1] = Value(big);
  // Each B now has 2000 commands, so this many glyphs holds about twice the budget plus ten
  // glyphs' worth more.
  const std::size_t glyphs = 2 * Graphics::kMaxCommands / 2000 + 10;
  auto text = textOf({record(Value(7), std::vector<std::int32_t>(glyphs, 1), {})});
  auto object = std::dynamic_pointer_cast<StaticText>(text->_createObject(swf));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->get_graphics()->commands().size(), Graphics::kMaxCommands);
  // The text keeps every glyph's character even though the drawing was cut, and log.lines shows
  // one warning for the cut.
  EXPECT_EQ(object->text.str(), std::string(glyphs, 'B'));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(StaticTextSymbol, DrawsOnceThenCopies) {
  auto swf = library();
  // A colour of -1 is 0xFFFFFFFF: opaque white fills.
  auto t = textOf({record(Value(7), {0, 1}, {200, 0}, Value(40), Value(300), Value(-1))});
  auto first = create(t, swf);
  // After the first creation the records are dropped and the finished object is kept in rendered.
  EXPECT_FALSE(t->records);
  ASSERT_TRUE(t->rendered);
  // New records are set only to show that later creations ignore them and copy rendered, text
  // included.
  t->records = runtime::make<runtime::Array>(std::vector<Value>{Value(record(Value(7), {2}, {}))});
  auto second = create(t, swf);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->text, "AB");
  EXPECT_EQ(second->get_graphics()->commands(), first->get_graphics()->commands());

  // A symbol with no records still gives an object with empty text, and still sets rendered.
  auto empty = symbols::StaticTextSymbol::create();
  auto made = create(empty, swf);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->text, "");
  ASSERT_TRUE(empty->rendered);
  EXPECT_EQ(empty->rendered->text, "");
}

}  // namespace
