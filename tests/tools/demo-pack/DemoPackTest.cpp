// The demo asset pack as the program reads it: manifests, the symbol library
// with every symbol the scene asks for, the bitmaps and the text asset.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "Outlines.h"
#include "Pack.h"
#include "Scene.h"
#include "lime/graphics/Image.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"
#include "support/AssetFixtures.h"
#include "support/Fonts.h"
#include "support/ScratchDir.h"

namespace {

using runtime::Array;
using runtime::Object;
using runtime::Ref;
using runtime::Value;

Value field(const Value& object, const char* name) { return object.objectValue()->getField(name); }
std::string text(const Value& v) { return v.toString().str(); }
// The elements of an array, typed (of Int or Float) or not.
std::vector<Value> items(const Value& array) {
  if (auto plain = array.as<Array>()) return plain->items;
  if (auto ints = array.as<runtime::IntArray>()) return {ints->items.begin(), ints->items.end()};
  if (auto floats = array.as<runtime::FloatArray>()) return {floats->items.begin(), floats->items.end()};
  ADD_FAILURE() << "not an array";
  return {};
}
bool isA(const Value& v, const char* className) {
  return v.isObject() && v.objectValue()->classInfo() && v.objectValue()->classInfo()->name() == className;
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra ? b & (0x3F >> extra) : b;
    for (int k = 1; k <= extra && i + k < s.size(); ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The decoded library, read once for the whole suite.
class DemoPackLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string textOfLibrary = demopack::symbolLibraryText(testsupport::kDotGothic16);
    const runtime::StaticInfo* unserialize =
        runtime::registry().findClass("openfl._internal.swf.SWFLite")->findStatic("unserialize");
    library_ = new Value(runtime::callValue(unserialize->get(), {Value(textOfLibrary)}));
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }

  static Value symbols() { return field(*library_, "symbols"); }
  static Value symbol(std::int32_t id) { return symbols().as<runtime::IntMap>()->get(id); }
  // The sprite symbol with this linkage name, or null.
  static Value sprite(const std::string& className) {
    for (const auto& [id, s] : symbols().as<runtime::IntMap>()->entries) {
      if (isA(s, "openfl._internal.symbols.SpriteSymbol") && text(field(s, "className")) == className) return s;
    }
    return Value();
  }
  // The symbol that the frame object named `name` on frame 1 places.
  static Value childNamed(const Value& sprite, const std::string& name) {
    for (const Value& object : items(field(items(field(sprite, "frames"))[0], "objects"))) {
      if (text(field(object, "name")) == name) return symbol(field(object, "symbol").toInt());
    }
    return Value();
  }

  static Value* library_;
};

Value* DemoPackLibrary::library_ = nullptr;

TEST_F(DemoPackLibrary, HoldsEverySymbolTheSceneAsksFor) {
  ASSERT_TRUE(isA(*library_, "openfl._internal.swf.SWFLite"));
  std::vector<std::string> names{"ZelvicImage", "TextClip", "TextIcon", "SerifClip"};
  for (const char* category : demopack::kCategories) {
    for (const char* suffix : {"", "2", "3", "4"}) names.push_back(std::string("button") + category + suffix);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(sprite(name).isNull());
  }
  // The panel and the balloon each hold a text field named "txt" from frame 1.
  for (const char* clip : {"TextClip", "SerifClip"}) {
    SCOPED_TRACE(clip);
    EXPECT_TRUE(isA(childNamed(sprite(clip), "txt"), "openfl._internal.symbols.DynamicTextSymbol"));
  }
  EXPECT_EQ(items(field(sprite("SerifClip"), "frames")).size(), std::size_t(demopack::BalloonFrames::total));
  EXPECT_GE(demopack::BalloonFrames::total, demopack::BalloonFrames::pause + 1);
}

// Every reference inside the library leads somewhere: frame objects to
// symbols, instance changes to earlier placements, glyphs into the font,
// bitmap fills to bitmap symbols.
TEST_F(DemoPackLibrary, EveryReferenceResolves) {
  for (const auto& [id, s] : symbols().as<runtime::IntMap>()->entries) {
    SCOPED_TRACE(id);
    EXPECT_EQ(field(s, "id").toInt(), id);
    if (isA(s, "openfl._internal.symbols.SpriteSymbol")) {
      std::set<std::int32_t> placed;
      for (const Value& frame : items(field(s, "frames"))) {
        for (const Value& object : items(field(frame, "objects"))) {
          const Value type = field(object, "type");
          ASSERT_TRUE(type.isObject());
          const std::string kind = type.objectValue()->toString();
          if (kind == "CREATE") {
            placed.insert(field(object, "id").toInt());
            EXPECT_FALSE(symbol(field(object, "symbol").toInt()).isNull());
          } else {
            EXPECT_TRUE(placed.count(field(object, "id").toInt())) << kind;
          }
        }
      }
    } else if (isA(s, "openfl._internal.symbols.StaticTextSymbol")) {
      for (const Value& record : items(field(s, "records"))) {
        const Value font = symbol(field(record, "fontID").toInt());
        ASSERT_TRUE(isA(font, "openfl._internal.symbols.FontSymbol"));
        const std::size_t glyphs = items(field(font, "glyphs")).size();
        EXPECT_EQ(items(field(font, "codes")).size(), glyphs);
        EXPECT_EQ(items(field(record, "advances")).size(), items(field(record, "glyphs")).size());
        for (const Value& g : items(field(record, "glyphs"))) EXPECT_LT(std::size_t(g.toInt()), glyphs);
      }
    } else if (isA(s, "openfl._internal.symbols.ShapeSymbol")) {
      for (const Value& command : items(field(s, "commands"))) {
        auto e = command.as<runtime::EnumValue>();
        ASSERT_TRUE(e);
        if (e->name() == "BeginBitmapFill") {
          EXPECT_TRUE(isA(symbol(e->arg(0).toInt()), "openfl._internal.symbols.BitmapSymbol"));
        }
      }
    }
  }
}

// At the design size every glyph corner lies on a whole pixel, so the labels
// are drawn without grey fringes: 16 px per em is 64 outline units a pixel.
TEST(DemoPackOutlines, SnapGlyphsToThePixelGrid) {
  demopack::Outlines font(testsupport::kDotGothic16, demopack::kTextSize);
  for (char32_t c : {U'A', U'g', U'占', U'ゼ', U'…'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const auto commands = font.glyph(c).outline.commands();
    ASSERT_FALSE(commands->items.empty());
    for (const Value& command : commands->items) {
      auto e = command.as<runtime::EnumValue>();
      if (e->name() != "MoveTo" && e->name() != "LineTo" && e->name() != "CurveTo") continue;
      for (const Value& coordinate : e->args) EXPECT_DOUBLE_EQ(std::fmod(coordinate.toFloat(), 64), 0);
    }
  }
  // Without a grid the outline keeps the font's own coordinates.
  demopack::Outlines plain(testsupport::kDotGothic16);
  const auto first = plain.glyph(U'A').outline.commands()->items[1].as<runtime::EnumValue>();
  EXPECT_NE(std::fmod(first->arg(0).toFloat(), 64), 0);
}

class DemoPackFiles : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    demopack::writePack(dir_.root(), testsupport::kDotGothic16);
  }
  support::ScratchDir dir_;
};

TEST_F(DemoPackFiles, ManifestsListFilesThatExist) {
  auto zelvic = lime::utils::AssetManifest::fromFile(dir_.path(demopack::PackPaths::zelvicManifest), dir_.root());
  ASSERT_TRUE(zelvic);
  EXPECT_EQ(zelvic->name.str(), "zelvic");
  EXPECT_EQ(zelvic->libraryType.str(), "openfl._internal.swf.SWFLiteLibrary");
  ASSERT_EQ(zelvic->libraryArgs->items.size(), 1u);
  EXPECT_EQ(text(zelvic->libraryArgs->items[0]), demopack::LibraryFiles::text);

  auto defaults = lime::utils::AssetManifest::fromFile(dir_.path(demopack::PackPaths::defaultManifest), dir_.root());
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->libraryType.isNull());

  std::set<std::string> ids;
  for (const auto& manifest : {zelvic, defaults}) {
    for (const Value& asset : manifest->assets->items) {
      SCOPED_TRACE(text(field(asset, "id")));
      ids.insert(text(field(asset, "id")));
      EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path(text(field(asset, "path")))));
      EXPECT_EQ(std::filesystem::file_size(dir_.path(text(field(asset, "path")))), std::uintmax_t(field(asset, "size").toInt()));
    }
  }
  for (const char* id : {demopack::LibraryFiles::text, demopack::LibraryFiles::shell, demopack::LibraryFiles::shellAlpha,
                         demopack::LibraryFiles::paper, demopack::PackPaths::textId, demopack::PackPaths::font}) {
    EXPECT_TRUE(ids.count(id)) << id;
  }
  // The font is read by the program relative to its working directory, which is the pack's root.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path(demopack::PackPaths::assetsPathFont)));
}

// The shell picture is opaque; its shape comes from the mask's red channel.
TEST_F(DemoPackFiles, ShellMaskShapesTheDome) {
  auto image = lime::graphics::Image::fromFile(runtime::String(dir_.path(demopack::LibraryFiles::shell)));
  auto mask = lime::graphics::Image::fromFile(runtime::String(dir_.path(demopack::LibraryFiles::shellAlpha)));
  ASSERT_TRUE(image && mask);
  EXPECT_FALSE(image->get_transparent());
  EXPECT_EQ(image->width, mask->width);
  EXPECT_EQ(image->height, mask->height);
  auto red = [&](int x, int y) { return (mask->getPixel32(x, y) >> 16) & 0xFF; };
  EXPECT_EQ(red(0, 0), 0u);                                   // outside the dome
  EXPECT_EQ(red(mask->width - 1, mask->height - 1), 0u);      // below its base
  EXPECT_EQ(red(mask->width / 2, mask->height / 2), 255u);    // inside
}

// Loaded by the symbol library loader, as the program does, the shell takes
// its alpha from the mask, and the scene's clips exist under their names.
TEST_F(DemoPackFiles, LoadsThroughTheSymbolLibraryLoader) {
  auto library = lime::utils::AssetLibrary::fromFile(runtime::String(dir_.path(demopack::PackPaths::zelvicManifest)),
                                                     runtime::String(dir_.root() + "/"));
  auto swfLibrary = std::dynamic_pointer_cast<openfl::_internal::swf::SWFLiteLibrary>(library);
  ASSERT_TRUE(swfLibrary);
  auto future = swfLibrary->load();
  support::settle();
  ASSERT_TRUE(future->isComplete()) << support::failure(future);
  for (const char* name : {"ZelvicImage", "TextClip", "TextIcon", "SerifClip", "buttonTen4"}) {
    EXPECT_TRUE(swfLibrary->exists(name, "MOVIE_CLIP")) << name;
  }
  auto shell = swfLibrary->getImage(demopack::LibraryFiles::shell);
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->get_transparent());
  EXPECT_EQ(shell->getPixel32(0, 0) >> 24, 0u);
  EXPECT_EQ(shell->getPixel32(shell->width / 2, shell->height / 2) >> 24, 0xFFu);
}

// Each category has entries in Japanese and in English, and the font has a
// glyph for every character of them.
TEST_F(DemoPackFiles, TextAssetHasBothLanguagesInEveryCategory) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(dir_.path(demopack::PackPaths::text).c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
  demopack::Outlines font(testsupport::kDotGothic16);
  std::vector<std::string> categories(demopack::kCategories.begin(), demopack::kCategories.end());
  categories.push_back("Voice");
  for (const std::string& category : categories) {
    SCOPED_TRACE(category);
    bool japanese = false, english = false;
    for (pugi::xml_node data : doc.child("all").child(category.c_str()).children("data")) {
      std::string entry;
      for (pugi::xml_node part : data.children()) entry += part.value();
      const std::u32string chars = decodeUtf8(entry);
      bool wide = false;
      for (char32_t c : chars) {
        wide = wide || c >= 0x3000;
        if (c != '\n' && c != ' ') {
          EXPECT_TRUE(font.has(c)) << "U+" << std::hex << unsigned(c);
        }
      }
      (wide ? japanese : english) = true;
    }
    EXPECT_TRUE(japanese);
    EXPECT_TRUE(english);
  }
}

}  // namespace
