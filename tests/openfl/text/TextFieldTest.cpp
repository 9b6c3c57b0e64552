/*
 * Checks TextField behaviour by rendering fields onto a white Stage and reading the frame back
 * pixel by pixel. The fixture registers the DotGothic16 file under the name k8x12L and clears the
 * static focus before each test. field() builds a 16-pixel field in that font. rgb, ink and
 * sameFrames inspect the rendered frame, and show places an object on a fresh stage and renders it
 * once. The tests cover defaults, HTML versus literal text, format ranges, font fallback, position
 * offsets, redraw marking, passwords, wrapping, alignment, alpha and colour transforms, typed
 * input, access by name and StaticText.
 */
#include "openfl/text/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/text/StaticText.h"
#include "openfl/text/TextFieldType.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/Fonts.h"

using openfl::_internal::renderer::cairo::CairoRenderer;
using openfl::_internal::text::FontConfig;
using openfl::geom::Box;
using openfl::display::Sprite;
using openfl::display::Stage;
using openfl::text::StaticText;
using openfl::text::TextField;
using openfl::text::TextFormat;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace {

Ref<TextFormat> fontOnly(const char* font) {
  // Every argument after the font is left empty, so applying this format changes only the font and
  // keeps the field's other settings. For example, the size stays at 12.
  return TextFormat::create(font, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
}

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FontConfig is reset and the pixel font registered again for every test, so the name k8x12L
    // always resolves. Focus is static and would otherwise carry over from an earlier test.
    FontConfig::instance().reset(true);
    ASSERT_TRUE(FontConfig::instance().registerFile(testsupport::kDotGothic16, "k8x12L"));
    TextField::setFocus(nullptr);
  }

  // A field in the pixel font at 16 pixels, on a white stage.
  Ref<TextField> field(const std::string& text, double width = 200, double height = 40) {
    auto f = TextField::create();
    auto format = fontOnly("k8x12L");
    format->size = 16;
    // The default format is set before the text, so the text takes the 16-pixel font.
    f->set_defaultTextFormat(format);
    f->set_width(width);
    f->set_height(height);
    f->set_text(text);
    return f;
  }

  // The frame's pixels in 0xRRGGBB.
  std::uint32_t rgb(const Ref<Stage>& stage, int x, int y) { return stage->framePixel(x, y) & 0xFFFFFF; }
  // Bounding box of non-white pixels of the frame.
  testsupport::Canvas::Box ink(const Ref<Stage>& stage) {
    // The box starts inverted, with left and top at the stage size and right and bottom at -1, so
    // the first non-white pixel sets all four edges. If right is still -1, nothing was drawn and
    // an empty Box is returned. Edges are inclusive pixel coordinates.
    testsupport::Canvas::Box box{stage->get_stageWidth(), stage->get_stageHeight(), -1, -1};
    for (int y = 0; y < stage->get_stageHeight(); ++y) {
      for (int x = 0; x < stage->get_stageWidth(); ++x) {
        if (rgb(stage, x, y) == 0xFFFFFF) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box.right < 0 ? testsupport::Canvas::Box{} : box;
  }
  bool sameFrames(const Ref<Stage>& a, const Ref<Stage>& b) {
    // Compares full pixel values, alpha included, over a's dimensions. b is read at the same
    // coordinates, so it must be at least as large as a.
    for (int y = 0; y < a->get_stageHeight(); ++y) {
      for (int x = 0; x < a->get_stageWidth(); ++x) {
        if (a->framePixel(x, y) != b->framePixel(x, y)) return false;
      }
    }
    return true;
  }
  Ref<Stage> show(const Ref<openfl::display::DisplayObject>& object, int width = 200, int height = 60) {
    // A white background means ink() sees only what the object draws. The single render leaves a
    // frame ready to read.
    auto stage = Stage::create(width, height, 0xFFFFFF);
    stage->addChild(object);
    stage->render();
    return stage;
  }
};

TEST_F(TextFieldTest, ANewFieldIsAnEmptyDynamicBox) {
  // Built through the registry so the defaults come from the registered constructor.
  // get_defaultTextFormat hands out a copy, not the field's own _textFormat.
  auto made = runtime::registry().findClass("openfl.text.TextField")->construct({});
  auto f = std::dynamic_pointer_cast<TextField>(made);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->get_text(), "");
  EXPECT_EQ(f->get_type(), "dynamic");
  EXPECT_EQ(f->get_width(), 100);
  EXPECT_EQ(f->get_height(), 100);
  EXPECT_TRUE(f->get_selectable());
  EXPECT_FALSE(f->get_multiline());
  EXPECT_FALSE(f->get_wordWrap());
  EXPECT_EQ(f->get_numLines(), 1);
  auto format = f->get_defaultTextFormat();
  EXPECT_EQ(format->font, "Times New Roman");
  EXPECT_EQ(format->size, 12);
  EXPECT_EQ(format->color, 0);
  EXPECT_EQ(format->align, "left");
  EXPECT_NE(format, f->_textFormat) << "a copy";
}

TEST_F(TextFieldTest, HtmlTextIsMarkupAndTextIsShownLiterally) {
  const char* markup = "<b>ab</b>&amp;<font color=\"#FF0000\">c</font>";
  auto html = field("");
  // The markup decodes to "ab&c". Indices 0 to 1 are bold, and 'c' at index 3 is red. Over the
  // whole text, bold is mixed and so reads back as nullopt.
  html->set_htmlText(markup);
  EXPECT_EQ(html->get_text(), "ab&c");
  EXPECT_EQ(html->get_htmlText(), markup);
  EXPECT_EQ(html->getTextFormat(0, 1)->bold, true);
  EXPECT_EQ(html->getTextFormat(3, 4)->color, 0xFF0000);
  EXPECT_EQ(html->getTextFormat()->bold, std::nullopt) << "mixed over the whole text";

  // Plain text keeps every tag character, and htmlText escapes it. The literal string is therefore
  // more than four times wider than the four decoded characters.
  auto plain = field(markup);
  EXPECT_EQ(plain->get_text(), markup);
  EXPECT_EQ(plain->get_htmlText(), "&lt;b&gt;ab&lt;/b&gt;&amp;amp;&lt;font color=&quot;#FF0000&quot;&gt;c&lt;/font&gt;");
  EXPECT_EQ(plain->getTextFormat()->bold, false);
  EXPECT_GT(plain->get_textWidth(), 4 * html->get_textWidth());

  // Drawn: the markup field shows red, the literal one only black.
  auto countRed = [&](const Ref<TextField>& f) {
    // Only pixels exactly 0xFF0000 count, so blended edge pixels of red text are not included.
    auto stage = show(f, 400);
    int red = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 400; ++x) red += rgb(stage, x, y) == 0xFF0000 ? 1 : 0;
    }
    return red;
  };
  EXPECT_GT(countRed(html), 10);
  EXPECT_EQ(countRed(plain), 0);
}

TEST_F(TextFieldTest, SetTextFormatOverTheWholeTextBecomesTheDefault) {
  auto f = TextField::create();
  f->set_text("abc");
  // With no range, the format covers the whole text and also becomes the default. Text set later
  // therefore keeps k8x12L, while size keeps the create() default of 12.
  f->setTextFormat(fontOnly("k8x12L"));
  EXPECT_EQ(f->getTextFormat()->font, "k8x12L");
  EXPECT_EQ(f->get_defaultTextFormat()->font, "k8x12L");
  f->set_type(openfl::text::TextFieldType::DYNAMIC);
  f->set_text("");
  f->set_text("later");
  EXPECT_EQ(f->getTextFormat()->font, "k8x12L") << "text set afterwards keeps it";
  EXPECT_EQ(f->getTextFormat()->size, 12) << "the rest of the default stays";

  // A part of the text: only those characters, and not the default.
  auto bold = runtime::make<TextFormat>();
  bold->bold = true;
  // The end index is exclusive. In "later", only 'a' and 't' at indices 1 and 2 turn bold, and the
  // default format's bold stays false.
  f->setTextFormat(bold, 1, 3);
  EXPECT_EQ(f->getTextFormat(0, 1)->bold, false);
  EXPECT_EQ(f->getTextFormat(1, 3)->bold, true);
  EXPECT_EQ(f->getTextFormat(3, 5)->bold, false);
  EXPECT_EQ(f->getTextFormat()->bold, std::nullopt);
  EXPECT_EQ(f->get_defaultTextFormat()->bold, false);
  // An end index of 0 is one character.
  f->setTextFormat(bold, 4);
  // Index 4 is the final 'r'.
  EXPECT_EQ(f->getTextFormat(4, 5)->bold, true);
  EXPECT_EQ(f->getTextFormat(3, 4)->bold, false);
}

TEST_F(TextFieldTest, AMissingFontFallsBackAndKeepsItsName) {
  // The field keeps reporting the requested font name, while drawing uses a fallback. Ink appears,
  // including for the hiragana, and the text width exceeds 20.
  auto f = field("Hello \u3042");
  f->setTextFormat(fontOnly("NoSuchFont"));
  EXPECT_EQ(f->getTextFormat()->font, "NoSuchFont");
  auto stage = show(f);
  EXPECT_FALSE(ink(stage).empty());
  EXPECT_GT(f->get_textWidth(), 20);
}

TEST_F(TextFieldTest, OffsetsMoveTheFieldButNotItsTransform) {
  // _offsetX and _offsetY are added to x and y, to the reflected x, to drawing, to hit tests and
  // to bounds, but not to the local matrix. A 20×10 field at (5, 7) fills pixels 5 to 24 and 7 to
  // 16.
  auto f = field("", 20, 10);
  f->set_background(true);
  f->set_backgroundColor(0xFF0000);
  f->_offsetX = 5;
  f->_offsetY = 7;
  EXPECT_EQ(f->get_x(), 5);
  EXPECT_EQ(f->get_y(), 7);
  EXPECT_EQ(f->getLocalMatrix().tx, 0);
  EXPECT_EQ(runtime::getField(Value(f), "x").floatValue(), 5);
  {
    auto stage = show(f);
    EXPECT_EQ(rgb(stage, 5, 7), 0xFF0000u);
    EXPECT_EQ(rgb(stage, 24, 16), 0xFF0000u);
    EXPECT_EQ(rgb(stage, 4, 7), 0xFFFFFFu);
    EXPECT_EQ(rgb(stage, 25, 16), 0xFFFFFFu);
    EXPECT_EQ(stage->hitTestAt(6, 8).target, f);
    EXPECT_NE(stage->hitTestAt(2, 2).target, f);
    auto bounds = f->getBounds(stage);
    EXPECT_EQ(bounds->x, 5);
    EXPECT_EQ(bounds->y, 7);
    EXPECT_EQ(bounds->width, 20);
  }
  // A placement adds its own position to the offsets.
  f->set_x(15);
  // set_x(15) subtracts the offset of 5 and stores 10 in tx. Inside a holder at y = 20, the
  // field's corner lands at (15, 27).
  EXPECT_EQ(f->getLocalMatrix().tx, 10);
  auto holder = Sprite::create();
  holder->set_y(20);
  holder->addChild(f);
  auto stage = show(holder);
  EXPECT_EQ(rgb(stage, 15, 27), 0xFF0000u);
  EXPECT_EQ(rgb(stage, 14, 27), 0xFFFFFFu);
  EXPECT_EQ(holder->get_width(), 20);
  EXPECT_EQ(holder->getBounds(stage)->x, 15);
}

TEST_F(TextFieldTest, ChangesMarkTheFieldForLayoutAndRedraw) {
  // After a render nothing is pending, and render() returns false when nothing has changed.
  // Setting identical text also counts as no change.
  auto f = field("abc");
  auto stage = show(f);
  CairoRenderer& renderer = stage->renderer();
  // The last frame drew the field again where it lies (a frame drawn whole lists no damage).
  auto redrewTheField = [&] {
    // Uses the field's bounds on the stage. An empty damage list counts as a redraw, since a frame
    // drawn whole lists no damage.
    const Box field = f->getBounds(stage)->toBox();
    const auto& damage = renderer.damage();
    return damage.empty() ||
           std::any_of(damage.begin(), damage.end(), [&](const Box& b) { return !b.intersection(field).empty(); });
  };
  EXPECT_FALSE(renderer.pending(*stage)) << "drawn, nothing is marked";
  EXPECT_FALSE(stage->render()) << "nothing changed";
  f->set_text("abc");
  EXPECT_FALSE(stage->render()) << "the same text is no change";
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"text", [&] { f->set_text("abcd"); }},
      {"htmlText", [&] { f->set_htmlText("<b>abcd</b>"); }},
      {"width", [&] { f->set_width(150); }},
      {"height", [&] { f->set_height(30); }},
      {"wordWrap", [&] { f->set_wordWrap(true); }},
      {"multiline", [&] { f->set_multiline(true); }},
      {"displayAsPassword", [&] { f->set_displayAsPassword(true); }},
      {"border", [&] { f->set_border(true); }},
      {"background", [&] { f->set_background(true); }},
      {"backgroundColor", [&] { f->set_backgroundColor(0x00FF00); }},
      {"borderColor", [&] { f->set_borderColor(0x0000FF); }},
      {"selectable", [&] { f->set_selectable(false); }},
      {"type", [&] { f->set_type(openfl::text::TextFieldType::INPUT); }},
      {"setTextFormat", [&] { f->setTextFormat(fontOnly("NoSuchFont")); }},
      {"defaultTextFormat", [&] { f->set_defaultTextFormat(fontOnly("k8x12L")); }},
      {"embedFonts", [&] { f->set_embedFonts(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every property change must mark the field, make render() report work and damage the field's
    // area. After the render nothing may remain pending.
    c.change();
    EXPECT_TRUE(renderer.pending(*stage));
    EXPECT_TRUE(stage->render());
    EXPECT_TRUE(redrewTheField());
    EXPECT_FALSE(renderer.pending(*stage));
  }
}

TEST_F(TextFieldTest, APasswordFieldDrawsBulletsAndKeepsItsText) {
  // A masked field draws exactly as a field of four bullets would, while get_text still returns
  // the real text. Turning masking off draws the plain text again.
  auto masked = field("pass");
  masked->set_displayAsPassword(true);
  EXPECT_EQ(masked->get_text(), "pass");
  auto bullets = field("\u2022\u2022\u2022\u2022");
  auto plain = field("pass");
  auto a = show(masked), b = show(bullets), c = show(plain);
  EXPECT_TRUE(sameFrames(a, b));
  EXPECT_FALSE(sameFrames(a, c));
  masked->set_displayAsPassword(false);
  a->render();
  EXPECT_TRUE(sameFrames(a, c));
}

TEST_F(TextFieldTest, JapaneseWrapsBetweenCharactersAndLeadingSpacesLines) {
  // A width of 68 less the 4 pixels of gutters leaves 64, which holds four 16-pixel glyphs. Ten
  // characters therefore wrap as 4, 4 and 2. A leading of 4 adds to each of the 2 gaps between
  // lines, giving +8. At width 200, all ten characters fit on one line.
  auto f = field("\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053", 68, 100);
  f->set_wordWrap(true);
  f->set_multiline(true);
  EXPECT_EQ(f->get_numLines(), 3);
  EXPECT_EQ(f->getLineText(0), "\u3042\u3044\u3046\u3048");
  EXPECT_EQ(f->getLineText(2), "\u3051\u3053");
  const double tight = f->get_textHeight();
  auto leading = runtime::make<TextFormat>();
  leading->leading = 4;
  f->setTextFormat(leading);
  EXPECT_EQ(f->get_numLines(), 3);
  EXPECT_EQ(f->get_textHeight(), tight + 2 * 4);
  f->set_width(200);
  EXPECT_EQ(f->get_numLines(), 1);
}

TEST_F(TextFieldTest, CentredAndRightAlignedTextSitsWhereExpected) {
  auto inkFor = [&](const runtime::String& align) {
    // Each alignment gets its own fresh field, so one run cannot affect the next.
    auto f = field("\u56FD", 100, 30);
    auto format = runtime::make<TextFormat>();
    format->align = align;
    f->setTextFormat(format);
    return ink(show(f));
  };
  const auto left = inkFor("left");
  const auto center = inkFor("center");
  const auto right = inkFor("right");
  ASSERT_FALSE(left.empty());
  // 96 pixels inside the gutters, a 16-pixel glyph: 40 to the middle, 80 to the right.
  EXPECT_EQ(center.left - left.left, 40);
  EXPECT_EQ(right.left - left.left, 80);
}

TEST_F(TextFieldTest, AlphaAndColourTransformReachTheText) {
  // A blue background at alpha 0.5 over white keeps the blue channel at 0xFF and halves red to
  // about 0x80. The colour transform then zeroes blue and adds 255 to red, giving pure red.
  auto f = field("", 40, 20);
  f->set_background(true);
  f->set_backgroundColor(0x0000FF);
  f->set_alpha(0.5);
  auto stage = show(f);
  EXPECT_NEAR(static_cast<int>(rgb(stage, 10, 10) & 0xFF), 0xFF, 1);
  EXPECT_NEAR(static_cast<int>((rgb(stage, 10, 10) >> 16) & 0xFF), 0x80, 2);
  f->set_alpha(1);
  openfl::geom::ColorXform toRed;
  toRed.blueMultiplier = 0;
  toRed.redOffset = 255;
  f->setColorTransform(toRed);
  stage->render();
  EXPECT_EQ(rgb(stage, 10, 10), 0xFF0000u);
}

TEST_F(TextFieldTest, InputFieldsTakeTypedTextAtTheEnd) {
  auto f = field("");
  auto stage = show(f);
  int changes = 0;
  f->addEventListener("change", [&](const Ref<openfl::events::Event>&) { ++changes; });
  // A dynamic field ignores typed text.
  f->_textInput("x");
  EXPECT_EQ(f->get_text(), "") << "a dynamic field takes no typing";

  f->set_type(openfl::text::TextFieldType::INPUT);
  // A mouse down on an input field gives it the focus that _textInput and _keyDown need.
  f->dispatchEvent(openfl::events::MouseEvent::create(openfl::events::MouseEvent::MOUSE_DOWN, true, false));
  EXPECT_EQ(TextField::getFocus(), f);
  f->_textInput("a\u3042");
  // The line break in "b\nc" is dropped, giving "bc". Key 8 is Backspace, and the third press
  // removes the whole hiragana character at once.
  f->_textInput("b\nc");
  EXPECT_EQ(f->get_text(), "a\u3042bc") << "a single-line field drops line breaks";
  f->_keyDown(8);
  f->_keyDown(8);
  EXPECT_EQ(f->get_text(), "a\u3042");
  f->_keyDown(8);
  EXPECT_EQ(f->get_text(), "a") << "Backspace removes a whole character";
  // Key 13 adds a line break only once the field is multiline.
  f->_keyDown(13);
  EXPECT_EQ(f->get_text(), "a");
  f->set_multiline(true);
  f->_keyDown(13);
  f->_textInput("z");
  EXPECT_EQ(f->get_text(), "a\nz");
  EXPECT_EQ(f->get_numLines(), 2);
  // Seven changes: two insertions, three Backspaces, the multiline Enter and "z". The
  // dynamic-field typing and the single-line Enter add none.
  EXPECT_EQ(changes, 7);
  // There are five presses for three characters. The presses made on empty text leave it empty.
  for (int i = 0; i < 5; ++i) f->_keyDown(8);
  EXPECT_EQ(f->get_text(), "");

  // The caret stands after the last character while the field has the focus.
  f->set_text("\u56FD");
  // While the field has focus, a caret is drawn after the last glyph and widens the ink to the
  // right. Losing focus removes it.
  stage->render();
  const auto withCaret = ink(stage);
  TextField::setFocus(nullptr);
  stage->render();
  const auto without = ink(stage);
  EXPECT_GT(withCaret.right, without.right);
  f->set_type(openfl::text::TextFieldType::DYNAMIC);
  TextField::setFocus(f);
  EXPECT_EQ(TextField::getFocus(), nullptr) << "only input fields take the focus";
}

TEST_F(TextFieldTest, ByNameAccessAndTheSymbolHook) {
  auto f = TextField::create();
  Value v(f);
  // Access by name runs the field's setters and getters. Calling setTextFormat by name over the
  // whole text also updates the default format.
  runtime::setField(v, "text", Value("hello"));
  runtime::setField(v, "wordWrap", Value(true));
  runtime::setField(v, "width", Value(50));
  EXPECT_EQ(runtime::getField(v, "text").text(), "hello");
  EXPECT_EQ(runtime::getField(v, "width").floatValue(), 50);
  EXPECT_TRUE(runtime::getField(v, "wordWrap").boolValue());
  EXPECT_EQ(runtime::getField(v, "numLines").intValue(), f->get_numLines());
  runtime::callMethod(v, "setTextFormat", {Value(fontOnly("k8x12L"))});
  EXPECT_EQ(f->get_defaultTextFormat()->font, "k8x12L");

  auto warnings = runtime::getStatic(runtime::registry().findClass("openfl.text.TextField"), "__missingFontWarning");
  // The reflected static is the same StringMap object as _missingFontWarning.
  EXPECT_EQ(warnings.as<runtime::StringMap>(), TextField::_missingFontWarning);

  // std::exchange installs a recording hook and keeps the previous body. That body is restored
  // right after the one call, so later tests get it back. The call checks that __fromSymbol passes
  // the field and both arguments through unchanged.
  int calls = 0;
  // The symbol layer's body, put back for the tests that come later.
  auto symbolBody = std::exchange(TextField::fromSymbolImpl_, [&](TextField& field, const Value& swf, const Value& symbol) {
    ++calls;
    EXPECT_EQ(&field, f.get());
    EXPECT_EQ(swf.text(), "swf");
    EXPECT_EQ(symbol.intValue(), 3);
  });
  runtime::callMethod(v, "__fromSymbol", {Value("swf"), Value(3)});
  TextField::fromSymbolImpl_ = std::move(symbolBody);
  EXPECT_EQ(calls, 1);
}

TEST_F(TextFieldTest, StaticTextDrawsItsGraphicsLikeAShape) {
  // A StaticText created through the registry draws its graphics. The 5×5 fill at (10, 10) covers
  // pixel 12 but not pixel 16. The text field can still be read back by name.
  auto madeText = runtime::registry().findClass("openfl.text.StaticText")->construct({});
  auto t = std::dynamic_pointer_cast<StaticText>(madeText);
  ASSERT_TRUE(t);
  t->text = "\u3042";
  t->get_graphics()->beginFill(0x00FF00, 1);
  t->get_graphics()->drawRect(10, 10, 5, 5);
  t->get_graphics()->endFill();
  auto stage = show(t);
  EXPECT_EQ(rgb(stage, 12, 12), 0x00FF00u);
  EXPECT_EQ(rgb(stage, 16, 12), 0xFFFFFFu);
  EXPECT_EQ(runtime::getField(Value(t), "text").text(), "\u3042");
}

}  // namespace
