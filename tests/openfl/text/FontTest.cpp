/*
 * Checks Font registration and its hand-off to the text engine's FontConfig. Two Font subclasses
 * stand in for program asset classes: one points at a real font file and one at a path that does
 * not exist. The fixture registers both with the runtime registry once per process. Before each
 * test it clears the static font list and name map and resets FontConfig, so every test starts
 * with no fonts. The tests cover ordering, duplicates, rejected values, device fonts and
 * conversion from lime fonts.
 */
#include "openfl/text/Font.h"

#include <gtest/gtest.h>

#include "lime/utils/Bytes.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/_internal/text/TextEngine.h"
#include "runtime/ClassBuilder.h"
#include "support/Fonts.h"

using openfl::_internal::text::FontConfig;
using openfl::text::Font;
using runtime::Ref;
using runtime::Value;

namespace {

// A font asset class as the program declares one: a path and a name set
// before the base constructor runs without a name.
class DotGothicAsset : public Font {
 public:
  static Ref<DotGothicAsset> create() {
    // The path and name are assigned before construct runs, so the base constructor finds them
    // already set even though it receives no name.
    auto font = runtime::make<DotGothicAsset>();
    font->_fontPath = testsupport::kDotGothic16;
    font->name = "k8x12L";
    font->construct(runtime::String());
    return font;
  }
};

class MissingFileAsset : public Font {
 public:
  static Ref<MissingFileAsset> create() {
    // Same setup, but the path cannot be read. The resulting font has no glyph data and never
    // reaches FontConfig.
    auto font = runtime::make<MissingFileAsset>();
    font->_fontPath = "no/such/font.ttf";
    font->name = "k8x12L";
    font->construct(runtime::String());
    return font;
  }
};

Value classValue(const char* name) {
  // Looks up the class by name and wraps its class object, which is the form registerFont accepts
  // for a class.
  return Value(runtime::registry().classObject(runtime::registry().findClass(name)));
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each TEST_F runs SetUp again, but ClassBuilder registration must happen only once per
    // process, so a static flag guards it.
    static bool registered = false;
    if (!registered) {
      registered = true;
      runtime::ClassBuilder<DotGothicAsset>("test.DotGothicAsset").base<Font>().constructor(&DotGothicAsset::create);
      runtime::ClassBuilder<MissingFileAsset>("test.MissingFileAsset")
          .base<Font>()
          .constructor(&MissingFileAsset::create);
    }
    // The font list and name map are static and outlive each test, so they are cleared both here
    // and in TearDown.
    Font::_registeredFonts->items.clear();
    Font::_fontByName->entries.clear();
    FontConfig::instance().reset(true);
  }
  void TearDown() override {
    Font::_registeredFonts->items.clear();
    Font::_fontByName->entries.clear();
  }
};

TEST_F(FontTest, RegisteringAClassMakesAnInstanceAndListsItInOrder) {
  // Registering a class value constructs an instance. enumerateFonts lists instances in
  // registration order, including the one whose file is missing.
  Font::registerFont(classValue("test.MissingFileAsset"));
  Font::registerFont(classValue("test.DotGothicAsset"));
  auto fonts = Font::enumerateFonts();
  ASSERT_EQ(fonts->length(), 2u);
  auto first = fonts->get(0).as<Font>();
  auto second = fonts->get(1).as<Font>();
  EXPECT_TRUE(std::dynamic_pointer_cast<MissingFileAsset>(first));
  EXPECT_TRUE(std::dynamic_pointer_cast<DotGothicAsset>(second));
  EXPECT_EQ(runtime::getField(Value(second), "fontName").text(), "k8x12L");
  EXPECT_EQ(second->fontType, "embedded");
  EXPECT_EQ(second->fontStyle, "regular");
  EXPECT_FALSE(first->hasGlyphData());
  // The map holds the later font of the name.
  EXPECT_EQ(Font::_fontByName->get("k8x12L").as<Font>(), second);
  // Registering again adds another instance.
  Font::registerFont(classValue("test.DotGothicAsset"));
  // Registering a class a second time adds a third instance rather than replacing the earlier one.
  EXPECT_EQ(Font::enumerateFonts()->length(), 3u);
  EXPECT_EQ(fonts->length(), 2u) << "the list handed out is a copy";
}

TEST_F(FontTest, ADecodedFontIsAvailableToTheEngineUnderItsName) {
  // The undecodable font is listed but not handed to FontConfig. The decoded one arrives under its
  // given name, with DotGothic16 as its file family and the pixel flag set.
  Font::registerFont(classValue("test.MissingFileAsset"));
  EXPECT_EQ(FontConfig::instance().find("k8x12L"), nullptr);
  Font::registerFont(classValue("test.DotGothicAsset"));
  const auto* registered = FontConfig::instance().find("k8x12L");
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->fileFamily, "DotGothic16");
  EXPECT_TRUE(registered->pixel);
}

TEST_F(FontTest, AFontFromBytesAloneReachesTheEngineToo) {
  // The font arrives only as bytes, read in 64 KiB chunks until fread returns 0, so it has no file
  // path to register.
  FontConfig::instance().reset(false);
  auto bytes = runtime::make<lime::utils::Bytes>();
  {
    std::FILE* in = std::fopen(testsupport::kMisakiGothic.c_str(), "rb");
    ASSERT_TRUE(in);
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes->data.insert(bytes->data.end(), buffer, buffer + n);
    std::fclose(in);
  }
  auto font = Font::_fromLimeFont(lime::text::Font::fromBytes(bytes));
  ASSERT_TRUE(font);
  font->name = "fromBytes";
  Font::registerFont(Value(font));
  ASSERT_NE(FontConfig::instance().find("fromBytes"), nullptr);
  openfl::_internal::text::TextEngine engine;
  // At size 8 each of the four letters is 4 pixels wide, giving the expected width of 16.
  auto f = runtime::make<openfl::text::TextFormat>();
  f->font = "fromBytes";
  f->size = 8;
  engine.setDefaultFormat(f);
  engine.setContent("AAAA", {});
  EXPECT_EQ(engine.textWidth(), 16);  // Misaki's 4-pixel half-width letters
}

TEST_F(FontTest, OnlyDisplayFontsCanBeRegistered) {
  struct Case {
    const char* name;
    Value value;
  };
  // Lime font classes and instances, strings and null all throw a runtime::Error whose value is
  // "Invalid Cast". None of them is added to the list.
  const Case cases[] = {
      {"a lime font class", classValue("lime.text.Font")},
      {"a lime font", Value(lime::text::Font::create("x"))},
      {"a string", Value("k8x12L")},
      {"null", Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Font::registerFont(c.value);
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.value().text(), "Invalid Cast");
    }
  }
  EXPECT_EQ(Font::enumerateFonts()->length(), 0u);
}

TEST_F(FontTest, DeviceFontsOnlyWhenAsked) {
  Font::registerFont(classValue("test.DotGothicAsset"));
  // With true, the registered font comes first and device fonts follow, each with a non-null name.
  // With false, only the registered font is listed.
  auto all = Font::enumerateFonts(true);
  ASSERT_GT(all->length(), 1u);
  EXPECT_EQ(all->get(0).as<Font>()->name, "k8x12L");
  auto device = all->get(1).as<Font>();
  EXPECT_EQ(device->fontType, "device");
  EXPECT_FALSE(device->name.isNull());
  EXPECT_EQ(Font::enumerateFonts(false)->length(), 1u);
}

TEST_F(FontTest, FromLimeFontSharesTheDecodedFace) {
  auto lime = lime::text::Font::fromFile(testsupport::kDejaVuSans);
  ASSERT_TRUE(lime);
  // The conversion copies the name, path and unitsPerEM and shares the decoded face. Null gives
  // null. The same function is reachable by reflection as the static __fromLimeFont.
  auto font = Font::_fromLimeFont(lime);
  EXPECT_EQ(font->name, "DejaVu Sans");
  EXPECT_EQ(font->_fontPath, lime->_fontPath);
  EXPECT_EQ(font->face(), lime->face());
  EXPECT_EQ(font->unitsPerEM, lime->unitsPerEM);
  EXPECT_EQ(Font::_fromLimeFont(nullptr), nullptr);
  EXPECT_EQ(runtime::callValue(runtime::getStatic(runtime::registry().findClass("openfl.text.Font"), "__fromLimeFont"),
                               {Value(lime)})
                .as<Font>()
                ->name,
            "DejaVu Sans");
}

}  // namespace
