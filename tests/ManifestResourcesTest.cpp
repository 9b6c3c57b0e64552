/*
 * Tests what ManifestResources::init leaves behind: the asset root and library paths, the fonts it
 * registers from the working directory and their order, which libraries become preloaded objects
 * or names, and its classes reached through the runtime registry by name. The fixture clears the
 * asset registry, both font lists and the font configuration before and after each test, because
 * init adds to that global state. Tests call initIn, which writes the two font files into a
 * scratch directory, changes into it for the call and changes back, since init reads the fonts
 * relative to the working directory.
 */
#include "ManifestResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FontAssets.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/text/Font.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/Fonts.h"
#include "support/ScratchDir.h"

using lime::utils::Assets;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace fs = std::filesystem;

namespace {

class ManifestResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Assets::reset();
    openfl::text::Font::_registeredFonts->items.clear();
    openfl::text::Font::_fontByName->entries.clear();
    openfl::_internal::text::FontConfig::instance().reset(true);
  }
  void TearDown() override {
    // Some tests change into a scratch directory without changing back, so the directory is
    // restored before the shared state is cleared again.
    fs::current_path(cwd_);
    SetUp();
  }
  // Runs init from `dir`, which holds the two font files.
  void initIn(const support::ScratchDir& dir, const Value& config) {
    // The same bytes go to both paths, so each registered font finds glyph data.
    std::string font = readFont();
    dir.write("font/k8x12L.ttf", font);
    dir.write("AssetsPath/font/k8x12L.ttf", font);
    fs::current_path(dir.root());
    ManifestResources::init(config);
    // Restored at once, so the assertions after init run from the directory the test started in.
    fs::current_path(cwd_);
  }
  static std::string readFont() {
    std::ifstream in(testsupport::kDotGothic16, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static Ref<runtime::Anon> configWithRoot(const Value& root) {
    auto config = runtime::make<runtime::Anon>();
    config->setField("rootPath", root);
    return config;
  }
  static std::string libraryPath(const char* name) { return Assets::libraryPaths->get(name).toString().str(); }

  // Taken when the fixture is constructed, before any test changes directory.
  fs::path cwd_ = fs::current_path();
};

TEST_F(ManifestResourcesTest, TheAssetRootFollowsTheConfigurationOrTheProgram) {
  // The executable's directory with a trailing separator, expected whenever the configuration
  // gives no usable rootPath.
  const std::string programDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  struct Case {
    const char* name;
    Value config;
    std::string root;
  };
  // A given rootPath is kept as written, with no separator added and no relative path resolved.
  // Library paths are plain concatenation, so "/srv/pack" yields "/srv/packlib/zelvic.json".
  const Case cases[] = {
      {"null configuration", Value(), programDir},
      {"no rootPath field", Value(runtime::make<runtime::Anon>()), programDir},
      {"rootPath null", Value(configWithRoot(Value())), programDir},
      {"root with separator", Value(configWithRoot(Value("/srv/pack/"))), "/srv/pack/"},
      {"root without separator", Value(configWithRoot(Value("/srv/pack"))), "/srv/pack"},
      {"relative root kept", Value(configWithRoot(Value("pack/"))), "pack/"},
  };
  // One directory serves every case; each init overwrites the same two font files.
  support::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    initIn(dir, c.config);
    EXPECT_EQ(Assets::defaultRootPath.str(), c.root);
    EXPECT_EQ(libraryPath("zelvic"), c.root + "lib/zelvic.json");
    EXPECT_EQ(libraryPath("default"), c.root + "manifest/default.json");
  }
  // The program's directory is absolute although the fonts came from elsewhere.
  EXPECT_EQ(programDir.front(), '/');
}

TEST_F(ManifestResourcesTest, FontsAreReadFromTheWorkingDirectoryInOrder) {
  support::ScratchDir dir;
  initIn(dir, Value());
  auto fonts = openfl::text::Font::enumerateFonts();
  // Both fonts share the name "k8x12L". The AssetsPath one is registered first, and the name
  // lookup at the end returns the second, so the later registration of a name replaces the earlier
  // one.
  ASSERT_EQ(fonts->length(), 2u);
  auto first = fonts->get(0).as<openfl::text::Font>();
  auto second = fonts->get(1).as<openfl::text::Font>();
  EXPECT_TRUE(std::dynamic_pointer_cast<AssetOpenflAssetspathFontK8x12lTtf>(first));
  EXPECT_TRUE(std::dynamic_pointer_cast<AssetOpenflFontK8x12lTtf>(second));
  EXPECT_EQ(first->_fontPath, "AssetsPath/font/k8x12L.ttf");
  EXPECT_EQ(second->_fontPath, "font/k8x12L.ttf");
  for (const auto& font : {first, second}) {
    EXPECT_EQ(font->name, "k8x12L");
    EXPECT_TRUE(font->hasGlyphData());
    EXPECT_TRUE(font->_fontID.isNull());
  }
  EXPECT_EQ(openfl::text::Font::_fontByName->get("k8x12L").as<openfl::text::Font>(), second);
}

// No font files are written here, yet both fonts are still registered with their name, only
// without glyph data.
TEST_F(ManifestResourcesTest, MissingFontFilesLeaveFontsWithoutGlyphs) {
  support::ScratchDir dir;
  fs::current_path(dir.root());
  ManifestResources::init(Value());
  auto fonts = openfl::text::Font::enumerateFonts();
  ASSERT_EQ(fonts->length(), 2u);
  EXPECT_FALSE(fonts->get(1).as<openfl::text::Font>()->hasGlyphData());
  EXPECT_EQ(fonts->get(1).as<openfl::text::Font>()->name, "k8x12L");
}

TEST_F(ManifestResourcesTest, RegisteredLibrariesArePreloadedAsObjects) {
  support::ScratchDir dir;
  initIn(dir, Value());
  // With no library registered, both names wait in preloadLibraryNames and no object is preloaded.
  EXPECT_EQ(ManifestResources::preloadLibraries->length(), 0u);
  ASSERT_EQ(ManifestResources::preloadLibraryNames->length(), 2u);
  EXPECT_EQ(ManifestResources::preloadLibraryNames->get(0).text(), "zelvic");
  EXPECT_EQ(ManifestResources::preloadLibraryNames->get(1).text(), "default");

  // Once "default" is registered, a second init preloads that same object and leaves only "zelvic"
  // as a name.
  auto library = lime::utils::AssetLibrary::create();
  Assets::registerLibrary("default", library);
  initIn(dir, Value());
  ASSERT_EQ(ManifestResources::preloadLibraries->length(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraries->get(0).as<lime::utils::AssetLibrary>(), library);
  ASSERT_EQ(ManifestResources::preloadLibraryNames->length(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraryNames->get(0).text(), "zelvic");
  // A second init registered both fonts again.
  EXPECT_EQ(openfl::text::Font::enumerateFonts()->length(), 4u);
}

// Reaches init, the static preloadLibraryNames and the four generated font classes only through
// the runtime registry. Setting the static to null through reflection also clears the C++ static
// it stands for.
TEST_F(ManifestResourcesTest, ClassesAnswerByName) {
  const auto* cls = runtime::registry().findClass("ManifestResources");
  ASSERT_TRUE(cls);
  support::ScratchDir dir;
  // The directory is empty, so the fonts load without glyphs; only the root is checked.
  fs::current_path(dir.root());
  runtime::callValue(runtime::getStatic(cls, "init"), {Value(configWithRoot(Value("/r/")))});
  EXPECT_EQ(Assets::defaultRootPath, "/r/");
  EXPECT_EQ(runtime::getStatic(cls, "preloadLibraryNames").as<runtime::Array>(), ManifestResources::preloadLibraryNames);
  runtime::setStatic(cls, "preloadLibraryNames", Value());
  EXPECT_FALSE(ManifestResources::preloadLibraryNames);

  struct FontClass {
    const char* name;
    const char* base;
    const char* path;
  };
  // Two font classes derive from openfl.text.Font and two from lime.text.Font, one for each file
  // path.
  const FontClass fonts[] = {
      {"__ASSET__OPENFL__assetspath_font_k8x12l_ttf", "openfl.text.Font", "AssetsPath/font/k8x12L.ttf"},
      {"__ASSET__OPENFL__font_k8x12l_ttf", "openfl.text.Font", "font/k8x12L.ttf"},
      {"__ASSET__assetspath_font_k8x12l_ttf", "lime.text.Font", "AssetsPath/font/k8x12L.ttf"},
      {"__ASSET__font_k8x12l_ttf", "lime.text.Font", "font/k8x12L.ttf"},
  };
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.name);
    const auto* info = runtime::registry().findClass(f.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->base()->name(), f.base);
    Value made(info->construct({}));
    EXPECT_EQ(runtime::getField(made, "__fontPath").text(), f.path);
    EXPECT_EQ(runtime::getField(made, "name").text(), "k8x12L");
    // Made without its constructor: no path, no name.
    EXPECT_TRUE(runtime::getField(Value(info->createEmpty()), "__fontPath").isNull());
  }
}

}  // namespace
