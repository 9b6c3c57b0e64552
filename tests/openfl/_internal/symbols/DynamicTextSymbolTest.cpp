// Text fields made from dynamic text symbols (TextField.__fromSymbol).
#include "openfl/_internal/symbols/DynamicTextSymbol.h"

#include <gtest/gtest.h>

#include "lime/utils/Log.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/text/Font.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFormat.h"

namespace {

namespace symbols = openfl::_internal::symbols;
using openfl::_internal::swf::SWFLite;
using openfl::text::TextField;
using runtime::Ref;
using runtime::Value;

// Each test gets a font registry of just "Other" and "k8x12L", a log sink that collects lines, and
// an SWFLite whose symbol 3 is a font with ascent 20480 and descent 4096. TearDown restores the
// registry and detaches the sink.
class DynamicTextSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so TearDown can put back the registry the rest of the test run sees.
    savedFonts_ = openfl::text::Font::_registeredFonts;
    openfl::text::Font::_registeredFonts = runtime::make<runtime::Array>();
    for (const char* name : {"Other", "k8x12L"}) {
      openfl::text::Font::_registeredFonts->push(Value(openfl::text::Font::create(name)));
    }
    // A fresh map, so what an earlier test recorded here cannot change which warnings this test
    // sees.
    TextField::_missingFontWarning = runtime::make<runtime::StringMap>();
    // Every logged line lands in lines, which tests compare word for word.
    lime::utils::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    swf = SWFLite::create();
    auto font = symbols::FontSymbol::create();
    font->id = 3;
    font->ascent = 20480;
    // BoxFlagsColourAndText expects these as 20480 / 20480 = 1.0 and 4096 / 20480 = 0.2.
    font->descent = 4096;
    swf->symbols->set(3, Value(font));
  }
  void TearDown() override {
    lime::utils::Log::setSink(nullptr);
    openfl::text::Font::_registeredFonts = savedFonts_;
  }

  // A baseline symbol of 120 by 40 using "k8x12L" at 240 twips (12 px) and font symbol 3. Tests
  // change only the fields they check.
  static Ref<symbols::DynamicTextSymbol> symbol() {
    auto s = symbols::DynamicTextSymbol::create();
    s->width = 120;
    s->height = 40;
    s->fontName = "k8x12L";
    s->fontHeight = 240;
    s->fontID = 3;
    return s;
  }
  // A field filled by name, as the timeline reaches the builder.
  Ref<TextField> fieldFrom(const Ref<symbols::DynamicTextSymbol>& s, Ref<TextField> field = nullptr) {
    if (!field) field = TextField::create();
    // Called by name, with the swf first and the symbol second. Passing a field in lets a test
    // preset its format before the symbol is applied.
    runtime::callMethod(Value(field), "__fromSymbol", {Value(swf), Value(s)});
    return field;
  }

  Ref<SWFLite> swf;
  std::vector<std::string> lines;

 private:
  Ref<runtime::Array> savedFonts_;
};

TEST_F(DynamicTextSymbolTest, SizesRoundTwipsToTheNearestPixel) {
  // Twips are divided by 20 and rounded half up: 250 is 12.5 and gives 13, 249 is 12.45 and gives
  // 12, 230 is 11.5 and gives 12, 0 gives 0. The streamed twips names a failing case.
  for (auto [twips, size] : std::vector<std::pair<int, int>>{{250, 13}, {249, 12}, {230, 12}, {0, 0}}) {
    auto s = symbol();
    s->fontHeight = twips;
    EXPECT_EQ(fieldFrom(s)->_textFormat->size, size) << twips;
  }
}

TEST_F(DynamicTextSymbolTest, MarginsIndentAndLeadingApplyOnlyWithAnAlignment) {
  struct Case {
    const char* name;
    runtime::String align;
    Value leftMargin;
    std::int32_t expectedLeft;  // the field's default is 0
    runtime::String expectedAlign;
  };
  // Twips are divided by 20 and truncated toward zero: 30 is 1.5 and gives 1, 39 gives 1, 40 gives
  // 2, -30 gives -1. An alignment of "left" leaves the preset "right" in place but its margins
  // still apply.
  const Case cases[] = {
      {"30 twips", "center", Value(30), 1, "center"}, {"39 twips", "right", Value(39), 1, "right"},
      {"40 twips", "justify", Value(40), 2, "justify"}, {"negative truncates", "center", Value(-30), -1, "center"},
      {"left keeps the default alignment", "left", Value(40), 2, "right"},
      {"null counts as 0", "center", Value(), 0, "center"},
      {"no alignment: not applied", runtime::String(), Value(200), 5, "right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = TextField::create();
    // A preset of "right" and a margin of 5 show what the symbol leaves untouched when it carries
    // no alignment.
    field->_textFormat->align = "right";
    field->_textFormat->leftMargin = 5;
    if (!c.align.isNull()) field->_textFormat->leftMargin = 0;
    auto s = symbol();
    s->align = c.align;
    s->leftMargin = c.leftMargin;
    s->rightMargin = Value(60);
    s->indent = Value(20);
    s->leading = Value(45);
    fieldFrom(s, field);
    const auto& f = *field->_textFormat;
    EXPECT_EQ(f.leftMargin, c.expectedLeft);
    EXPECT_EQ(f.align, c.expectedAlign);
    // With an alignment, rightMargin 60 gives 3, indent 20 gives 1, and leading 45 (2.25) gives 2.
    if (!c.align.isNull()) {
      EXPECT_EQ(f.rightMargin, 3);
      EXPECT_EQ(f.indent, 1);
      EXPECT_EQ(f.leading, 2);
    }
  }
}

TEST_F(DynamicTextSymbolTest, FontResolution) {
  struct Case {
    const char* name;
    runtime::String fontName;
    runtime::String expectedFont;
    bool embedded;
  };
  // "k8x12L" without digits is "kxL", so both "kxL" and its prefix "kx" resolve to it. Generic and
  // empty names stay as given and count as embedded, while an unknown name stays as given with
  // embedFonts false.
  const Case cases[] = {
      {"exact", "k8x12L", "k8x12L", true},
      {"without digits", "kxL", "k8x12L", true},
      {"a prefix of the cleaned name", "kx", "k8x12L", true},
      {"the generic sans", "_sans", "_sans", true},
      {"the generic serif", "_serif", "_serif", true},
      {"the generic typewriter", "_typewriter", "_typewriter", true},
      {"empty", "", "", true},
      {"missing", "Nowhere", "Nowhere", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = symbol();
    s->fontName = c.fontName;
    auto field = fieldFrom(s);
    EXPECT_EQ(field->_textFormat->font, c.expectedFont);
    EXPECT_EQ(field->get_embedFonts(), c.embedded);
  }
  auto s = symbol();
  // Unlike the empty string, a null name leaves the field's own font but still turns embedFonts
  // on.
  s->fontName = runtime::String();
  auto field = TextField::create();
  runtime::String before = field->_textFormat->font;
  fieldFrom(s, field);
  EXPECT_EQ(field->_textFormat->font, before);
  EXPECT_TRUE(field->get_embedFonts());
}

TEST_F(DynamicTextSymbolTest, EachMissingFontIsReportedOnce) {
  // Repeating "Nowhere" adds no second warning, and a registered font or a generic name adds none.
  for (const char* name : {"Nowhere", "Nowhere", "Elsewhere", "k8x12L", "_sans"}) {
    auto s = symbol();
    s->fontName = name;
    fieldFrom(s);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[openfl.text.TextField] WARNING: Could not find required font \"Nowhere\", it has not been embedded",
                       "[openfl.text.TextField] WARNING: Could not find required font \"Elsewhere\", it has not been "
                       "embedded"}));
}

TEST_F(DynamicTextSymbolTest, BoxFlagsColourAndText) {
  auto s = symbol();
  s->x = 5;
  s->y = 7;
  s->multiline = true;
  s->wordWrap = true;
  s->selectable = false;
  s->border = true;
  s->input = true;
  // The top byte 0x80 is dropped, leaving 0xFF8000 as the text colour.
  s->color = Value(static_cast<std::int32_t>(0x80FF8000));
  s->text = "a <b>b</b>";
  // Created through _createObject, which keeps the symbol on the field and sets its box, flags,
  // format and text.
  auto field = std::dynamic_pointer_cast<TextField>(s->_createObject(swf));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->_symbol, s);
  EXPECT_EQ(field->get_width(), 120);
  EXPECT_EQ(field->get_height(), 40);
  EXPECT_EQ(field->get_x(), 5);
  EXPECT_EQ(field->get_y(), 7);
  EXPECT_EQ(field->getLocalMatrix().tx, 0);
  EXPECT_TRUE(field->get_multiline());
  EXPECT_TRUE(field->get_wordWrap());
  EXPECT_FALSE(field->get_selectable());
  EXPECT_TRUE(field->get_border());
  // The test expects turning on the border to turn on the background too.
  EXPECT_TRUE(field->get_background());
  EXPECT_EQ(field->get_type(), "input");
  EXPECT_EQ(field->_textFormat->color, 0xFF8000);
  EXPECT_EQ(field->_textFormat->_ascent, 1.0);
  EXPECT_EQ(field->_textFormat->_descent, 0.2);
  EXPECT_EQ(field->get_text(), "a <b>b</b>");

  // With html the tags are stripped from the text, a null colour keeps the field's default, and
  // font id 99 names no symbol, so no ascent is set.
  s->html = true;
  s->border = false;
  s->color = Value();
  s->fontID = 99;
  auto html = std::dynamic_pointer_cast<TextField>(s->_createObject(swf));
  EXPECT_EQ(html->get_text(), "a b");
  EXPECT_FALSE(html->get_border());
  EXPECT_FALSE(html->get_background());
  EXPECT_EQ(html->_textFormat->color, TextField::create()->_textFormat->color);
  EXPECT_FALSE(html->_textFormat->_ascent);
}

}  // namespace

// The library's text fields hold a budget of text between them: a field
// whose text fits is filled; one byte past it, the field is left empty and
// one warning says so. A field that goes gives its share back.
TEST_F(DynamicTextSymbolTest, TheLibrarysFieldsHoldABudgetOfText) {
  // Its destructor resets the budget to kMaxSceneTextBytes even when an assertion ends the test
  // early, so other tests keep the full budget.
  struct Restore {
    ~Restore() { symbols::DynamicTextSymbol::setSceneTextBudget(symbols::DynamicTextSymbol::kMaxSceneTextBytes); }
  } restore;
  auto s = symbol();
  s->text = "hello";
  // The budget is what fields already hold plus 10, so two 5-byte "hello" fields fill it exactly.
  symbols::DynamicTextSymbol::setSceneTextBudget(TextField::symbolTextHeld() + 10);
  auto first = fieldFrom(s);
  auto second = fieldFrom(s);
  EXPECT_EQ(second->get_text().text(), "hello");  // at the budget
  EXPECT_TRUE(lines.empty());
  // A third "hello" would bring the total to 15, past the budget of 10, so its field is left
  // empty.
  auto third = fieldFrom(s);
  EXPECT_EQ(third->get_text().text(), "");
  auto html = symbol();
  html->html = true;
  html->text = "<b>x</b>";
  EXPECT_EQ(fieldFrom(html)->get_text().text(), "");
  // The third field and the html field are both refused, yet only one warning is logged.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[openfl.text.TextField] WARNING: Symbol 0 has 5 bytes of text, past the " +
                          std::to_string(TextField::symbolTextHeld()) +
                          " that text fields of the library may hold; its field is left empty");
  // Dropping the first field returns its 5 bytes, so a new "hello" fits again.
  first.reset();
  EXPECT_EQ(fieldFrom(s)->get_text().text(), "hello");
}
