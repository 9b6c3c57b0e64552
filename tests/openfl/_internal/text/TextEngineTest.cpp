/*
 * Tests TextEngine layout and drawing against fonts registered through the FontConfig singleton.
 * The fixture resets the font configuration and registers three test fonts under aliases before
 * each test, so every case starts from the same fonts. format builds a TextFormat with font, size
 * and colour, and setText makes it the default and applies a clone of it over the whole text.
 * Tests then read line metrics, text width and height, or draw into a Canvas and inspect its
 * pixels for placement, colour, wrapping, crispness and clipping. Most expected numbers rest on
 * the pixel fonts' fixed advances and a 2-pixel gutter on each side.
 */
#include "openfl/_internal/text/TextEngine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "openfl/_internal/text/FontConfig.h"
#include "openfl/text/TextFormatAlign.h"
#include "support/Fonts.h"
#include "support/ScratchDir.h"

using openfl::_internal::text::AntiAlias;
using openfl::_internal::text::FontConfig;
using openfl::_internal::text::TextEngine;
using openfl::text::TextFormat;
using openfl::text::TextFormatAlign;
using runtime::Ref;
using testsupport::Canvas;

namespace {

// The colour is passed as unsigned so hex literals read naturally, then stored in the signed
// field; every other property stays unset.
Ref<TextFormat> format(const char* font, int size, std::uint32_t color = 0) {
  auto f = runtime::make<TextFormat>();
  f->font = font;
  f->size = size;
  f->color = static_cast<std::int32_t>(color);
  return f;
}

void setText(TextEngine& engine, const std::string& text, const Ref<TextFormat>& f) {
  engine.setDefaultFormat(f);
  // One range spans bytes 0 to text.size(); it gets its own clone while f itself becomes the
  // default.
  engine.setContent(text, {{f->clone(), 0, text.size()}});
}

class TextEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontConfig::instance().reset(true);
    // An ASSERT here stops the test when a font file cannot be registered; the aliases k8x12L,
    // misaki and dejavu are the names the tests pass to format.
    ASSERT_TRUE(FontConfig::instance().registerFile(testsupport::kDotGothic16, "k8x12L"));
    ASSERT_TRUE(FontConfig::instance().registerFile(testsupport::kMisakiGothic, "misaki"));
    ASSERT_TRUE(FontConfig::instance().registerFile(testsupport::kDejaVuSans, "dejavu"));
  }
};

TEST_F(TextEngineTest, RegistrationNeedsAFontFile) {
  FontConfig& fonts = FontConfig::instance();
  // A missing path and a file that is not a font are both refused.
  EXPECT_FALSE(fonts.registerFile("/nonexistent/font.ttf", "x"));
  EXPECT_FALSE(fonts.registerFile(MASCOT_SOURCE_DIR "/CMakeLists.txt", "x"));
  // Neither a FIFO nor an endless device is opened (that would wait or never end).
  support::ScratchDir dir;
  // The FIFO has a font extension, so the name alone cannot turn it away.
  ASSERT_EQ(::mkfifo(dir.path("font.ttf").c_str(), 0600), 0);
  EXPECT_FALSE(fonts.registerFile(dir.path("font.ttf"), "x"));
  EXPECT_FALSE(fonts.registerFile("/dev/zero", "x"));
  // No failed registration leaves the alias behind.
  EXPECT_EQ(fonts.find("x"), nullptr);
  const auto* font = fonts.find("k8x12L");
  ASSERT_NE(font, nullptr);
  // fileFamily comes from the file itself, not from the alias it was registered under.
  EXPECT_EQ(font->fileFamily, "DotGothic16");
  EXPECT_EQ(FontConfig::familyOfFile(testsupport::kMisakiGothic), "MisakiGothic");
}

// Each text in a family not asked for before starts new font sets, which the
// text library matches and sorts on threads of its own. Registering a font or
// resetting the fonts right after must wait for them: otherwise the threads
// finish on tables that are being torn down.
TEST_F(TextEngineTest, FontsChangeSafelyWhileNewFontSetsAreStillSorted) {
  FontConfig& fonts = FontConfig::instance();
  // Every round asks for a family never seen before; even rounds then register a file under that
  // family and odd rounds reset, both right after the engine is destroyed.
  for (int i = 0; i < 100; ++i) {
    const std::string family = "unheard-of-" + std::to_string(i);
    {
      TextEngine engine;
      setText(engine, "Aa", format(family.c_str(), 12));
      // A positive width shows the text was laid out in some font although the family is unknown.
      EXPECT_GT(engine.textWidth(), 0);
    }
    if (i % 2 == 0) {
      EXPECT_TRUE(fonts.registerFile(testsupport::kMisakiGothic, family));
    } else {
      fonts.reset(true);
    }
  }
}

TEST_F(TextEngineTest, PixelFontsAreRecognisedByTheirOutlines) {
  FontConfig& fonts = FontConfig::instance();
  EXPECT_TRUE(fonts.find("k8x12L")->pixel);
  EXPECT_TRUE(fonts.find("misaki")->pixel);
  // misaki's pixel size of 8 is the design size the crispness test scales from.
  EXPECT_EQ(fonts.find("misaki")->pixelSize, 8);
  EXPECT_FALSE(fonts.find("dejavu")->pixel);
}

// With only the program's files in the configuration, text in the alias can
// only have come from the registered file: Misaki's half-width letters are 4
// pixels wide at 8 pixels.
TEST_F(TextEngineTest, AnAliasDrawsWithTheFileUnderIt) {
  // After this reset and one registration, the alias k8x12L points at the misaki file; four
  // half-width letters give 4 × 4 = 16 and two full-width ones 2 × 8 = 16.
  FontConfig::instance().reset(false);
  ASSERT_TRUE(FontConfig::instance().registerFile(testsupport::kMisakiGothic, "k8x12L"));
  TextEngine engine;
  setText(engine, "AAAA", format("k8x12L", 8));
  EXPECT_EQ(engine.textWidth(), 16);
  setText(engine, "\u3042\u3042", format("k8x12L", 8));
  EXPECT_EQ(engine.textWidth(), 16);
}

TEST_F(TextEngineTest, AMissingFontFallsBackToAnotherFont) {
  TextEngine engine;
  engine.setSize(300, 40);
  // NoSuchFont is never registered; a width over 40 and more than 50 inked pixels show both
  // scripts drew in a fallback font.
  setText(engine, "Hello \u3042\u3044", format("NoSuchFont", 16));
  Canvas canvas(300, 40);
  engine.draw(canvas.cr());
  EXPECT_GT(engine.textWidth(), 40);
  EXPECT_GT(canvas.inkCount(), 50);
}

TEST_F(TextEngineTest, LatinWrapsAtSpacesAndJapaneseBetweenCharacters) {
  TextEngine probe;
  setText(probe, "aaa bbb", format("dejavu", 12));
  // The unwrapped width of two words sets the latin box: that width plus 4 for the gutters and 3
  // to spare holds two words but not a third.
  const double twoWords = probe.textWidth();

  struct Case {
    const char* name;
    std::string text;
    const char* font;
    double width;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // byte ranges
  };
  // Line ranges are bytes. The first latin line keeps its trailing space, 0 to 8. Each hiragana
  // character is 3 bytes, so four per line make 12 and the tenth ends at 30. The long word at 8
  // pixels per letter fits 5 letters in 44 - 4 = 40 pixels and so breaks inside the word.
  const Case cases[] = {
      {"latin", "aaa bbb ccc", "dejavu", twoWords + 4 + 3, {{0, 8}, {8, 11}}},
      // Full-width glyphs are 16 pixels: four fit in 64 pixels plus the gutters.
      {"japanese", "\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053", "k8x12L", 68,
       {{0, 12}, {12, 24}, {24, 30}}},
      {"long word", "abcdefghijklmnop", "k8x12L", 4 + 8 * 5, {{0, 5}, {5, 10}, {10, 15}, {15, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEngine engine;
    engine.setWordWrap(true);
    engine.setSize(c.width, 100);
    // dejavu at 12 matches the probe's measurement; the pixel font is used at 16.
    setText(engine, c.text, format(c.font, c.font == std::string("dejavu") ? 12 : 16));
    ASSERT_EQ(engine.numLines(), static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(engine.lineMetrics(static_cast<int>(i)).start, c.lines[i].first) << "line " << i;
      EXPECT_EQ(engine.lineMetrics(static_cast<int>(i)).end, c.lines[i].second) << "line " << i;
    }
    // None of the texts holds a line break, so without wrapping each is one line.
    engine.setWordWrap(false);
    EXPECT_EQ(engine.numLines(), 1);
  }
}

TEST_F(TextEngineTest, LinesStackByAscentDescentAndLeading) {
  TextEngine engine;
  auto f = format("k8x12L", 16);
  // \r\n counts as a single break: "a\n" is bytes 0-1 and "b\r\n" bytes 2-4, so the third line
  // starts at byte 5.
  setText(engine, "a\nb\r\nc", f);
  ASSERT_EQ(engine.numLines(), 3);
  const auto first = engine.lineMetrics(0);
  // Line height without leading is ascent plus descent, and exceeds the 16-pixel size.
  const double lineHeight = first.ascent + first.descent;
  EXPECT_GT(lineHeight, 16);
  EXPECT_EQ(first.y, TextEngine::GUTTER);
  EXPECT_EQ(engine.textHeight(), 3 * lineHeight);
  EXPECT_EQ(engine.lineMetrics(2).start, 5u);

  // Leading 6 is added to every line's height, but textHeight counts it only between lines: 3 ×
  // lineHeight + 2 × 6, not 3 × 6.
  f->leading = 6;
  setText(engine, "a\nb\r\nc", f);
  EXPECT_EQ(engine.numLines(), 3);
  EXPECT_EQ(engine.lineMetrics(1).y, TextEngine::GUTTER + lineHeight + 6);
  EXPECT_EQ(engine.lineMetrics(1).height, lineHeight + 6);
  EXPECT_EQ(engine.textHeight(), 3 * lineHeight + 2 * 6);

  // The authored font's ascent and descent, as fractions of the size, take
  // the place of the drawing font's.
  f->leading = 0;
  // At size 16, 0.75 and 0.25 give ascent 12 and descent 4, so two lines are 32 high.
  f->_ascent = 0.75;
  f->_descent = 0.25;
  setText(engine, "a\nb", f);
  EXPECT_EQ(engine.lineMetrics(0).ascent, 12);
  EXPECT_EQ(engine.lineMetrics(0).descent, 4);
  EXPECT_EQ(engine.textHeight(), 32);
}

TEST_F(TextEngineTest, EmptyTextIsOneLineOfItsFormat) {
  TextEngine engine;
  setText(engine, "", format("k8x12L", 16));
  // Empty text still has one line of the format's height.
  EXPECT_EQ(engine.numLines(), 1);
  EXPECT_EQ(engine.textWidth(), 0);
  EXPECT_GT(engine.textHeight(), 16);
  // Asking for a line that does not exist returns metrics with zero height rather than failing.
  EXPECT_EQ(engine.lineMetrics(5).height, 0);
}

TEST_F(TextEngineTest, AlignmentPlacesLinesInsideTheGutter) {
  // Two full-width glyphs, 32 pixels, in a 200-pixel box: 196 pixels inside the gutters.
  auto inkFor = [](const runtime::String& align, bool wrap) {
    TextEngine engine;
    engine.setSize(200, 30);
    engine.setWordWrap(wrap);
    auto f = format("k8x12L", 16);
    f->align = align;
    setText(engine, "\u56FD\u56FD", f);
    Canvas canvas(200, 30);
    engine.draw(canvas.cr());
    // Returns both the computed line x and the inked box, so placement is checked in metrics and
    // in pixels.
    return std::pair{engine.lineMetrics(0).x, canvas.ink()};
  };
  // Wrapping on or off must not change where a short line is aligned.
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "single line");
    const auto [leftX, left] = inkFor(TextFormatAlign::LEFT, wrap);
    const auto [centerX, center] = inkFor(TextFormatAlign::CENTER, wrap);
    const auto [rightX, right] = inkFor(TextFormatAlign::RIGHT, wrap);
    // Left sits on the 2-pixel gutter; centre adds half of 196 - 32 = 164, which is 82; right adds
    // all 164.
    EXPECT_EQ(leftX, 2);
    EXPECT_EQ(centerX, 2 + 82);
    EXPECT_EQ(rightX, 2 + 164);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(center.left - left.left, 82);
    EXPECT_EQ(right.left - left.left, 164);
    EXPECT_EQ(right.top, left.top);
  }
}

TEST_F(TextEngineTest, MarginsAndIndentMoveLines) {
  TextEngine engine;
  // 4 for the gutters, 10 left margin and 5 right margin leave 64 pixels of text, four 16-pixel
  // glyphs.
  engine.setSize(4 + 10 + 5 + 64, 100);
  engine.setWordWrap(true);
  auto f = format("k8x12L", 16);
  f->leftMargin = 10;
  f->rightMargin = 5;
  f->indent = 16;
  // Indented by one glyph, the first line holds three of the four that fit.
  setText(engine, "\u56FD\u56FD\u56FD\u56FD\u56FD\u56FD\u56FD", f);
  ASSERT_EQ(engine.numLines(), 2);
  EXPECT_EQ(engine.lineMetrics(0).x, 2 + 10 + 16);
  // Three 3-byte glyphs end the first line at byte 9; the second line holds the other four, 64
  // pixels, and starts at the margin with no indent.
  EXPECT_EQ(engine.lineMetrics(0).end, 9u);
  EXPECT_EQ(engine.lineMetrics(1).x, 2 + 10);
  EXPECT_EQ(engine.lineMetrics(1).width, 64);
}

TEST_F(TextEngineTest, JustifiedLinesFillTheWidthButTheLast) {
  struct Drawn {
    std::vector<double> ends;  // right end of each line's advance
    std::vector<int> inkRight;
  };
  auto draw = [](const runtime::String& align) {
    TextEngine engine;
    engine.setSize(160, 100);
    engine.setWordWrap(true);
    auto f = format("k8x12L", 16);
    f->align = align;
    setText(engine, "ab cd ef gh ij kl mn op", f);
    Canvas canvas(160, 100);
    engine.draw(canvas.cr());
    Drawn d;
    for (int i = 0; i < engine.numLines(); ++i) {
      const auto m = engine.lineMetrics(i);
      // ends holds the right end of each line's advance, inkRight the rightmost inked column
      // within that line's band.
      d.ends.push_back(m.x + m.width);
      d.inkRight.push_back(canvas.inkIn(0, static_cast<int>(m.y), 160, static_cast<int>(m.height)).right);
    }
    return d;
  };
  const Drawn left = draw(TextFormatAlign::LEFT);
  const Drawn justified = draw(TextFormatAlign::JUSTIFY);
  ASSERT_EQ(left.ends.size(), 2u);
  ASSERT_EQ(justified.ends.size(), 2u);
  // At 8 pixels per half-width character the first line is "ab cd ef gh ij kl", 17 characters.
  // Justified it reaches 158, the inner edge of the right gutter.
  EXPECT_EQ(justified.ends[0], 160 - 2);
  EXPECT_EQ(left.ends[0], 2 + 17 * 8) << "the space at the break takes no room";
  EXPECT_GT(justified.inkRight[0], left.inkRight[0] + 8);
  // The last line of a justified paragraph keeps its natural spacing, so its ink matches left
  // alignment.
  EXPECT_EQ(justified.inkRight[1], left.inkRight[1]);
}

TEST_F(TextEngineTest, FormatRunsKeepTheirColoursAndStyles) {
  TextEngine engine;
  engine.setSize(200, 40);
  auto red = format("k8x12L", 16, 0xFF0000);
  auto blue = format("k8x12L", 16, 0x0000FF);
  blue->underline = true;
  engine.setDefaultFormat(red);
  // Ranges are bytes: each ideograph is 3 bytes, so red covers 0-3 and blue 3-6.
  engine.setContent("\u56FD\u56FD", {{red, 0, 3}, {blue, 3, 6}});
  Canvas canvas(200, 40);
  engine.draw(canvas.cr());
  int reds = 0, blues = 0, strays = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const auto c = canvas.rgb(x, y);
      // Column 18 splits the glyphs, 2 gutter pixels plus 16 for the first one; red to its right
      // or blue to its left counts as stray.
      if (c == 0xFF0000) (x < 18 ? reds : strays)++;
      if (c == 0x0000FF) (x >= 18 ? blues : strays)++;
    }
  }
  EXPECT_GT(reds, 20);
  EXPECT_GT(blues, 20);
  EXPECT_EQ(strays, 0);
  // The underline is a full row of blue under the second glyph only.
  const double baseline = engine.lineMetrics(0).y + engine.lineMetrics(0).ascent;
  bool underlined = false;
  // Scans rows from the baseline down for one where all 16 columns of the second glyph are blue.
  for (int y = static_cast<int>(baseline); y < 40 && !underlined; ++y) {
    int row = 0;
    for (int x = 18; x < 18 + 16; ++x) row += canvas.rgb(x, y) == 0x0000FF ? 1 : 0;
    underlined = row == 16;
  }
  EXPECT_TRUE(underlined);
}

TEST_F(TextEngineTest, LetterSpacingWidensText) {
  TextEngine engine;
  auto f = format("k8x12L", 16);
  setText(engine, "abcd", f);
  const double plain = engine.textWidth();
  f->letterSpacing = 3;
  setText(engine, "abcd", f);
  // Four letters have three gaps, so spacing 3 adds 9 rather than 12.
  EXPECT_EQ(engine.textWidth(), plain + 3 * 3) << "spacing goes between letters";
}

TEST_F(TextEngineTest, PixelFontsDrawCrispAtTheirSizeAndWholeMultiples) {
  struct Case {
    const char* font;
    int size;
    int scale;     // of the drawing transform
    bool doubled;  // each pixel of the size-1 drawing becomes a square of scale x size/design
  };
  // Misaki's squares sit exactly on its 8-pixel grid; DotGothic16's strokes
  // are a little wider than its pixels, so it stays crisp without being an
  // exact enlargement.
  const Case cases[] = {
      {"misaki", 8, 1, false}, {"misaki", 8, 2, true},  {"misaki", 16, 1, true},  {"misaki", 8, 3, true},
      {"k8x12L", 16, 1, false}, {"k8x12L", 16, 2, false}, {"k8x12L", 32, 1, false},
  };
  const std::string text = "Aa\u3042\u56FD0";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + "px x" + std::to_string(c.scale));
    TextEngine design;
    design.setSize(60, 20);
    // The reference drawing uses each font's design size, 8 or 16, with no transform.
    setText(design, text, format(c.font, c.font == std::string("misaki") ? 8 : 16));
    Canvas once(60, 20);
    design.draw(once.cr());

    // factor is the total enlargement over the design drawing, the transform scale times size over
    // design size: misaki 8 at scale 3 gives 3, and misaki 16 at scale 1 gives 2.
    const int factor = c.scale * c.size / (c.font == std::string("misaki") ? 8 : 16);
    TextEngine engine;
    // The box grows with the size so the layout is unchanged, and its height times the scale fills
    // the canvas of 20 × factor device pixels.
    engine.setSize(60.0 * c.size / (c.font == std::string("misaki") ? 8 : 16), 20.0 * factor / c.scale);
    setText(engine, text, format(c.font, c.size));
    Canvas canvas(60 * factor, 20 * factor);
    cairo_scale(canvas.cr(), c.scale, c.scale);
    engine.draw(canvas.cr());
    EXPECT_EQ(canvas.colourCount(), 2) << "only the paper and the ink, no blur";
    // Each device pixel must equal the design pixel at x / factor, y / factor measured from the
    // ink's corner.
    if (c.doubled) {
      // Compared from the ink's corner: a larger size does not widen the gutter.
      const auto big = canvas.ink();
      const auto small = once.ink();
      ASSERT_EQ(big.width(), small.width() * factor);
      ASSERT_EQ(big.height(), small.height() * factor);
      int differences = 0;
      for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
          differences += canvas.pixel(big.left + x, big.top + y) !=
                                 once.pixel(small.left + x / factor, small.top + y / factor)
                             ? 1
                             : 0;
        }
      }
      EXPECT_EQ(differences, 0);
    }
  }
}

TEST_F(TextEngineTest, SmoothFontsAreAntialiased) {
  TextEngine engine;
  engine.setSize(120, 30);
  setText(engine, "Aa0", format("dejavu", 16));
  Canvas canvas(120, 30);
  engine.draw(canvas.cr());
  // More than paper and ink means the edges were blended.
  EXPECT_GT(canvas.colourCount(), 2);
}

TEST_F(TextEngineTest, APasswordDrawsOneBulletPerCharacter) {
  auto draw = [](const std::string& text, bool password) {
    TextEngine engine;
    engine.setSize(200, 30);
    engine.setDisplayAsPassword(password);
    setText(engine, text, format("k8x12L", 16));
    auto canvas = std::make_unique<Canvas>(200, 30);
    engine.draw(canvas->cr());
    // Even when masked, line ranges stay in the real text's bytes, so the last line ends at
    // text.size().
    EXPECT_EQ(engine.lineMetrics(engine.numLines() - 1).end, text.size());
    return canvas;
  };
  // Every character is masked, the line break too.
  const auto masked = draw("p\u3042\nw", true);
  const auto bullets = draw("\u2022\u2022\u2022\u2022", false);
  const auto plain = draw("p\u3042\nw", false);
  int sameAsBullets = 0, sameAsPlain = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      sameAsBullets += masked->pixel(x, y) == bullets->pixel(x, y) ? 1 : 0;
      sameAsPlain += masked->pixel(x, y) == plain->pixel(x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(sameAsBullets, 200 * 30);
  EXPECT_LT(sameAsPlain, 200 * 30);
}

TEST_F(TextEngineTest, LayoutIsRedoneOnlyWhenSomethingThatMovesTextChanges) {
  TextEngine engine;
  engine.setSize(100, 50);
  auto f = format("k8x12L", 16);
  setText(engine, "abc", f);
  Canvas canvas(100, 50);
  engine.draw(canvas.cr());
  engine.draw(canvas.cr());
  engine.numLines();
  // Two draws and a numLines query share one layout.
  EXPECT_EQ(engine.layoutCount(), 1);
  // Background, border, a height-only resize and turning word wrap off all leave the existing
  // layout in use.
  engine.background = true;
  engine.border = true;
  engine.setSize(100, 80);  // the height only clips
  engine.setWordWrap(false);
  engine.draw(canvas.cr());
  EXPECT_EQ(engine.layoutCount(), 1);
  // A width change moves lines and forces a new layout, as does setting content again even when it
  // is the same.
  engine.setSize(90, 80);
  engine.draw(canvas.cr());
  EXPECT_EQ(engine.layoutCount(), 2);
  setText(engine, "abc", f);
  engine.draw(canvas.cr());
  EXPECT_EQ(engine.layoutCount(), 3);
  // A newly registered font may be the one the text asked for.
  FontConfig::instance().registerFile(testsupport::kDejaVuSans, "later");
  engine.draw(canvas.cr());
  EXPECT_EQ(engine.layoutCount(), 4);
}

TEST_F(TextEngineTest, BoxColourAdjustAndAlpha) {
  TextEngine engine;
  engine.setSize(60, 30);
  engine.background = true;
  engine.backgroundColor = 0x00FF00;
  engine.border = true;
  engine.borderColor = 0xFF0000;
  setText(engine, "\u56FD", format("k8x12L", 16, 0xFF0000));
  {
    Canvas canvas(80, 40);
    // The 60 × 30 box lands at (10, 6), so the border columns are 10 and 69 and the bottom row is
    // 6 + 29 = 35, with white outside.
    cairo_translate(canvas.cr(), 10.4, 5.6);  // drawn at whole pixels (10, 6)
    engine.draw(canvas.cr());
    EXPECT_EQ(canvas.rgb(10, 20), 0xFF0000u);  // border, left column
    EXPECT_EQ(canvas.rgb(69, 20), 0xFF0000u);  // border, right column
    EXPECT_EQ(canvas.rgb(9, 20), 0xFFFFFFu);
    EXPECT_EQ(canvas.rgb(50, 20), 0x00FF00u);  // background
    EXPECT_EQ(canvas.rgb(40, 35), 0xFF0000u);  // border, bottom row
    EXPECT_EQ(canvas.rgb(40, 36), 0xFFFFFFu);  // below the box
  }
  {
    // Red becomes blue: red channel to 0, blue offset full.
    engine.background = false;
    engine.border = false;
    Canvas canvas(60, 30);
    openfl::geom::ColorXform adjust;
    adjust.redMultiplier = 0;
    adjust.blueOffset = 255;
    engine.draw(canvas.cr(), adjust);
    // Only the glyph is inked now that box and border are off; its pixels must have turned blue.
    const auto box = canvas.ink();
    ASSERT_FALSE(box.empty());
    int blue = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) blue += canvas.rgb(x, y) == 0x0000FF ? 1 : 0;
    }
    EXPECT_GT(blue, 20);
  }
  {
    engine.background = true;
    Canvas canvas(60, 30, 0x000000);
    // Alpha 0.5 over the black canvas halves the green channel.
    engine.draw(canvas.cr(), {}, 0.5);
    EXPECT_NEAR((canvas.rgb(50, 20) >> 8) & 0xFF, 0x80, 1);  // half the green background over black
  }
}

TEST_F(TextEngineTest, TextOutsideTheBoxIsClipped) {
  TextEngine engine;
  // A 10-pixel box is shorter than a 16-pixel line, so nothing may ink below row 9.
  engine.setSize(100, 10);
  setText(engine, "\u56FD\u56FD", format("k8x12L", 16));
  Canvas canvas(100, 40);
  engine.draw(canvas.cr());
  const auto box = canvas.ink();
  ASSERT_FALSE(box.empty());
  EXPECT_LE(box.bottom, 9);
}

}  // namespace
