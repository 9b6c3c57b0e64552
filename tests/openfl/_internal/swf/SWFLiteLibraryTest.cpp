/*
 * Tests SWFLiteLibrary end to end. The fixture writes a serialized SWFLite text and four solid
 * PNGs under a scratch `assets` directory, and the registry builds the library from a manifest.
 * The tests then check loading, symbol lookups, mask merging and unloading. Road two reads
 * `rootPath/id` straight from disk, while road one asks a registered "default" library for the
 * text. Images preloaded while `preloading` is set stay unmerged, and `getImage` or a later
 * `loadImage` merges the first mask found for a path once, recording that in `alphaCheck`.
 * `Assets::reset` runs in both SetUp and TearDown so registry, cache and static state never carry
 * over between tests.
 */
#include "openfl/_internal/swf/SWFLiteLibrary.h"

#include <gtest/gtest.h>

#include "lime/graphics/Image.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Assets.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/events/ErrorEvent.h"
#include "openfl/utils/Assets.h"
#include "openfl/utils/IAssetCache.h"
#include "support/AssetFixtures.h"

namespace {

namespace symbols = openfl::_internal::symbols;
using lime::graphics::Image;
using openfl::_internal::swf::SWFLite;
using openfl::_internal::swf::SWFLiteLibrary;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;

// A null className or alpha leaves that field as `create` set it, which gives a bitmap that is
// found only by path or that has no mask.
Ref<symbols::BitmapSymbol> bitmap(std::int32_t id, const char* className, const char* path, const char* alpha) {
  auto b = symbols::BitmapSymbol::create();
  b->id = id;
  if (className) b->className = className;
  b->path = path;
  if (alpha) b->alpha = alpha;
  return b;
}

// A library text with a shape "Star" and bitmaps: "Photo" (a.png with the
// mask a_alpha.png), and b.png twice, first without and then with a mask.
std::string libraryText() {
  // Symbols are keyed by their ids 1 to 4, and the same serialized text is what the load tests
  // compare against `cachedText`.
  auto swf = SWFLite::create();
  swf->frameRate = 24;
  auto shape = symbols::ShapeSymbol::create();
  shape->id = 1;
  shape->className = "Star";
  swf->symbols->set(1, Value(shape));
  swf->symbols->set(2, Value(bitmap(2, "Photo", "images/a.png", "images/a_alpha.png")));
  swf->symbols->set(3, Value(bitmap(3, nullptr, "images/b.png", nullptr)));
  swf->symbols->set(4, Value(bitmap(4, nullptr, "images/b.png", "images/b_alpha.png")));
  return swf->serialize().str();
}

// Takes the top byte of the ARGB pixel: 0x80FF0000 >> 24 gives 0x80, and an opaque pixel gives
// 0xFF.
std::uint32_t alphaAt(const Ref<Image>& image, int x, int y) { return image->getPixel32(x, y) >> 24; }

class SWFLiteLibraryTest : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    // Resets before writing files, so a library, cache entry or `SWFLite::instances` entry left by
    // another test cannot answer for this one.
    openfl::utils::Assets::reset();
    dir.write("assets/lib.bin", libraryText());
    // The images are fully opaque (top byte 0xFF); the merge tests below expect the two masks to
    // give alpha 0x80 and 0x40.
    dir.write("assets/images/a.png", support::pngFile(4, 4, 0xFF00FF00));
    dir.write("assets/images/a_alpha.png", support::pngFile(2, 2, 0xFF800000));
    dir.write("assets/images/b.png", support::pngFile(2, 2, 0xFF0000FF));
    dir.write("assets/images/b_alpha.png", support::pngFile(2, 2, 0xFF400000));
  }
  void TearDown() override {
    openfl::utils::Assets::reset();
    support::AssetTest::TearDown();
  }

  // The library as the registry makes it from a manifest below `assets`.
  Ref<SWFLiteLibrary> fromManifest(std::vector<Value> entries, const String& rootPath) {
    // The manifest names the library class and passes "lib.bin" as its one constructor argument,
    // which becomes the library id; the cast yields null if the registry built some other kind of
    // library.
    auto m = support::manifest(std::move(entries), rootPath, "openfl._internal.swf.SWFLiteLibrary", {Value("lib.bin")});
    return std::dynamic_pointer_cast<SWFLiteLibrary>(lime::utils::AssetLibrary::fromManifest(m));
  }
  std::vector<Value> imageEntries(bool preload) {
    std::vector<Value> out;
    for (const char* p : {"images/a.png", "images/a_alpha.png", "images/b.png", "images/b_alpha.png"}) {
      // Every entry shares one preload flag, so road two's rule of preloading every asset with a
      // path is what makes them load.
      out.push_back(entry({{"id", p}, {"path", p}, {"type", "IMAGE"}, {"preload", preload}}));
    }
    return out;
  }
  // A loaded library (road two).
  Ref<SWFLiteLibrary> loaded() {
    auto library = fromManifest(imageEntries(false), dir.path("assets"));
    // Road two is taken because no "default" library is registered here.
    auto future = library->load();
    // `settle` runs the pending asynchronous work; EXPECT is used instead of ASSERT because the
    // helper must still return the library.
    support::settle();
    EXPECT_TRUE(future->isComplete()) << support::failure(future);
    return library;
  }

  support::ScratchDir dir;
};

TEST_F(SWFLiteLibraryTest, MadeByNameFromTheManifestArguments) {
  const auto* cls = runtime::registry().findClass("openfl._internal.swf.SWFLiteLibrary");
  // Construction by name takes the same argument list the manifest carries; the maps are created
  // by the constructor, not by load.
  auto made = std::dynamic_pointer_cast<SWFLiteLibrary>(cls->construct({Value("lib.bin")}));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, "lib.bin");
  EXPECT_EQ(made->rootPath, "");
  EXPECT_FALSE(made->preloading);
  EXPECT_TRUE(made->alphaCheck && made->imageClassNames && made->cachedImages);
  // With no arguments the id stays null and no exception is thrown.
  EXPECT_TRUE(std::dynamic_pointer_cast<SWFLiteLibrary>(cls->construct({}))->id.isNull());

  auto library = fromManifest(imageEntries(false), "assets");
  ASSERT_TRUE(library);
  EXPECT_EQ(library->rootPath, "assets");
  EXPECT_EQ(library->getPath("images/a.png"), "assets/images/a.png");
  // Every asset counts as local, whatever its id or type.
  EXPECT_TRUE(library->isLocal("anything", "TEXT"));
}

TEST_F(SWFLiteLibraryTest, RoadTwoReadsTheFileAndPreloadsEveryAssetWithAPath) {
  auto library = fromManifest(imageEntries(false), dir.path("assets"));
  std::vector<std::pair<int, int>> progress;
  auto future = library->load();
  // The progress callback is attached after `load()` has already started, yet it still receives
  // calls because nothing completes before `settle`.
  future->onProgress([&](int l, int t) { progress.emplace_back(l, t); });
  // `preloading` is already set by the call itself and is cleared only on success.
  EXPECT_TRUE(library->preloading);
  EXPECT_TRUE(future->isPending());
  support::settle();
  ASSERT_TRUE(future->isComplete()) << support::failure(future);
  EXPECT_EQ(future->value(), library);
  EXPECT_FALSE(library->preloading);
  ASSERT_TRUE(library->swf);
  EXPECT_EQ(library->swf->get_library(), library);
  // The decoded library is registered in the static `instances` map under the library id, and it
  // points back at its loader.
  EXPECT_EQ(SWFLite::instances->get("lib.bin").objectValue(), library->swf);
  EXPECT_EQ(library->cachedText->get("lib.bin").toString().str(), libraryText());
  EXPECT_EQ(library->imageClassNames->get("Photo").toString(), "images/a.png");
  // The preload map marks each image path and the text file itself.
  for (const char* p : {"images/a.png", "images/a_alpha.png", "images/b.png", "lib.bin"}) {
    EXPECT_TRUE(library->preload->get(p).boolValue()) << p;
  }
  // Preloaded through loadImage while preloading: stored without their masks.
  auto a = library->cachedImages->get("images/a.png").as<Image>();
  ASSERT_TRUE(a);
  EXPECT_EQ(alphaAt(a, 0, 0), 0xFFu);
  EXPECT_TRUE(library->cachedImages->exists("images/a_alpha.png"));
  EXPECT_FALSE(library->alphaCheck->exists("images/a.png"));
  EXPECT_FALSE(progress.empty());
}

// The error text quotes the path that was tried: "missing" joins as "missing/lib.bin", a trailing
// slash doubles to "missing//lib.bin", and an empty or null root gives just "lib.bin".
TEST_F(SWFLiteLibraryTest, RoadTwoJoinsTheRootPathAndTheIdentifier) {
  struct Case {
    const char* name;
    Value rootPath;
    std::string expected;
  };
  const Case cases[] = {
      {"root and identifier", Value("missing"), "missing/lib.bin"},
      {"a root ending in a slash", Value("missing/"), "missing//lib.bin"},
      {"an empty root", Value(""), "lib.bin"},
      {"no root", Value(), "lib.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty manifest points at a directory with no lib.bin, so every case ends in an ioError
    // event instead of an exception.
    auto library = fromManifest({}, c.rootPath.toString());
    auto future = library->load();
    support::settle();
    ASSERT_TRUE(future->isError());
    auto event = future->error().as<openfl::events::IOErrorEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->get_type(), "ioError");
    EXPECT_NE(event->text.str().find("\"" + c.expected + "\""), std::string::npos) << event->text.str();
    // A failed load leaves `preloading` set and `swf` unset.
    EXPECT_TRUE(library->preloading);
    EXPECT_FALSE(library->swf);
  }
}

TEST_F(SWFLiteLibraryTest, RoadOneLoadsTheTextAssetAndPreloadsOnlyWhatIsMarked) {
  // Road one: the text comes from the plain library registered as "default", which serves lib.bin
  // as TEXT from the same directory.
  auto plain = lime::utils::AssetLibrary::create();
  plain->_fromManifest(support::manifest({entry({{"id", "lib.bin"}, {"path", "lib.bin"}, {"type", "TEXT"}})},
                                          dir.path("assets")));
  lime::utils::Assets::registerLibrary("default", plain);
  auto entries = imageEntries(false);
  // Only b.png is marked for preload, so a.png must remain uncached, and its preload flag stays
  // false.
  entries[2] = entry({{"id", "images/b.png"}, {"path", "images/b.png"}, {"type", "IMAGE"}, {"preload", true}});
  entries.push_back(entry({{"id", "lib.bin"}, {"path", "lib.bin"}, {"type", "TEXT"}}));
  auto library = fromManifest(entries, dir.path("assets"));
  auto future = library->load();
  support::settle();
  ASSERT_TRUE(future->isComplete()) << support::failure(future);
  EXPECT_TRUE(library->swf);
  EXPECT_TRUE(library->cachedImages->exists("images/b.png"));
  EXPECT_FALSE(library->cachedImages->exists("images/a.png"));
  EXPECT_FALSE(library->preload->get("images/a.png").boolValue());
}

TEST_F(SWFLiteLibraryTest, ATextThatDoesNotDecodeFailsTheLoadAndKeepsNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"not the format", "X", "Invalid char X at position 0"},
      {"cut short", libraryText().substr(0, libraryText().size() - 1), "Invalid object"},
      {"another top value", "i5", "Invalid symbol library \"lib.bin\""},
      {"an empty file", "", "Invalid char  at position 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `instances` is replaced before each case so an entry from a previous case cannot satisfy or
    // spoil the `exists` check below.
    SWFLite::instances = runtime::make<runtime::StringMap>();
    dir.write("assets/lib.bin", c.text);
    auto library = fromManifest(imageEntries(false), dir.path("assets"));
    auto future = library->load();
    support::settle();
    // Each message comes from the reader, except "another top value": there the text decodes but
    // is not an SWFLite, so the library reports it by id. An empty file reports an empty character
    // at position 0.
    EXPECT_EQ(support::failure(future), c.expected);
    EXPECT_FALSE(library->swf);
    EXPECT_FALSE(library->cachedText->exists("lib.bin"));
    EXPECT_FALSE(SWFLite::instances->exists("lib.bin"));
    EXPECT_EQ(library->imageClassNames->entries.size(), 0u);
    // A failed decode leaves no root movie clip to answer for.
    EXPECT_FALSE(library->exists("", "MOVIE_CLIP"));
  }
}

TEST_F(SWFLiteLibraryTest, AMissingBitmapFailsTheLoadWithItsIdentifier) {
  auto entries = imageEntries(false);
  // An entry whose file does not exist; with road two it is preloaded like the rest, so the whole
  // load fails.
  entries.push_back(entry({{"id", "images/gone.png"}, {"path", "images/gone.png"}, {"type", "IMAGE"}}));
  auto library = fromManifest(entries, dir.path("assets"));
  auto future = library->load();
  support::settle();
  // `rfind(..., 0)` returning 0 checks that the message starts with this prefix and its text
  // follows the colon.
  EXPECT_EQ(support::failure(future).rfind("Error loading asset \"images/gone.png\": ", 0), 0u) << support::failure(future);
  EXPECT_TRUE(library->preloading);
}

TEST_F(SWFLiteLibraryTest, ExistsAnswersForSymbolsOnly) {
  auto library = fromManifest(imageEntries(false), dir.path("assets"));
  // Before loading there is no decoded library, so even the root clip is absent.
  EXPECT_FALSE(library->exists("", "MOVIE_CLIP"));
  EXPECT_FALSE(library->getMovieClip(""));
  library->load();
  support::settle();
  struct Case {
    const char* id;
    const char* type;
    bool expected;
  };
  // Only symbols answer. The empty id with MOVIE_CLIP is the root, a class name with IMAGE finds a
  // bitmap, and a class name with MOVIE_CLIP finds the shape. Image paths, the text file and a
  // null type all give false.
  const Case cases[] = {
      {"", "MOVIE_CLIP", true},   {"", "IMAGE", false},          {"Photo", "IMAGE", true},
      {"Star", "MOVIE_CLIP", true}, {"images/a.png", "IMAGE", false}, {"Photo", "TEXT", false},
      {"lib.bin", "TEXT", false}, {"Photo", nullptr, false},     {"lib.bin", "BINARY", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library->exists(c.id, c.type ? String(c.type) : String()), c.expected) << c.id << " " << (c.type ? c.type : "null");
  }
}

TEST_F(SWFLiteLibraryTest, GetImageMergesTheMaskOnceAndKeepsTheResult) {
  auto library = loaded();
  // Taken before merging so the test can later change it and prove the merge never reads it again.
  Ref<Image> mask = library->cachedImages->get("images/a_alpha.png").as<Image>();
  ASSERT_TRUE(mask);
  Ref<Image> first = library->getImage("Photo");  // the class name finds the path
  ASSERT_TRUE(first);
  // The 2x2 mask covers only the top-left part of the 4x4 image.
  EXPECT_EQ(alphaAt(first, 0, 0), 0x80u);
  EXPECT_EQ(alphaAt(first, 1, 1), 0x80u);
  EXPECT_EQ(alphaAt(first, 3, 3), 0xFFu);
  EXPECT_EQ(alphaAt(first, 2, 0), 0xFFu);
  EXPECT_TRUE(first->buffer->transparent);
  // After merging, the mask is removed from the cache, the path is marked in `alphaCheck`, and the
  // merged image replaces the cached one.
  EXPECT_FALSE(library->cachedImages->exists("images/a_alpha.png"));
  EXPECT_TRUE(library->alphaCheck->get("images/a.png").boolValue());
  EXPECT_EQ(library->cachedImages->get("images/a.png").objectValue(), first);

  // Later requests by path or by name return the same object; the mask is not read again.
  mask->setPixel32(0, 0, 0xFF000000);
  library->cachedImages->set("images/a_alpha.png", Value(mask));
  EXPECT_EQ(library->getImage("images/a.png"), first);
  EXPECT_EQ(library->getImage("Photo"), first);
  EXPECT_EQ(alphaAt(first, 0, 0), 0x80u);
}

TEST_F(SWFLiteLibraryTest, TheFirstSymbolWithAMaskForAPathIsMerged) {
  auto library = loaded();
  // Symbol 3 uses b.png with no mask and symbol 4 uses it with b_alpha.png. Alpha 0x40 shows the
  // mask came from symbol 4 even though symbol 3 comes first.
  Ref<Image> b = library->getImage("images/b.png");
  ASSERT_TRUE(b);
  EXPECT_EQ(alphaAt(b, 0, 0), 0x40u);
}

TEST_F(SWFLiteLibraryTest, LoadImageMergesOnlyAfterLoading) {
  auto library = fromManifest(imageEntries(false), dir.path("assets"));
  // The decoded library is set by hand instead of by load, so the `preloading` flag alone decides
  // whether loadImage merges.
  library->swf = SWFLite::unserialize(runtime::String(libraryText()));
  library->preloading = true;
  auto during = library->loadImage("images/a.png");
  support::settle();
  ASSERT_TRUE(during->isComplete());
  // While preloading, the image comes back with its own opaque alpha and no `alphaCheck` mark.
  EXPECT_EQ(alphaAt(during->anyValue().as<Image>(), 0, 0), 0xFFu);
  EXPECT_FALSE(library->alphaCheck->exists("images/a.png"));

  library->preloading = false;
  auto after = library->loadImage("images/a.png");
  support::settle();
  ASSERT_TRUE(after->isComplete()) << support::failure(after);
  auto merged = after->anyValue().as<Image>();
  ASSERT_TRUE(merged);
  EXPECT_EQ(alphaAt(merged, 0, 0), 0x80u);
  // The merged image is the one cached, so getImage returns the same object.
  EXPECT_EQ(library->getImage("images/a.png"), merged);
  EXPECT_FALSE(library->cachedImages->exists("images/a_alpha.png"));
}

TEST_F(SWFLiteLibraryTest, MissingImagesAndMasks) {
  // The mask file is replaced with bytes that do not decode as an image.
  dir.write("assets/images/a_alpha.png", std::string("not an image"));
  auto library = fromManifest(imageEntries(false), dir.path("assets"));
  // `swf` is set directly so the merge path runs without a full load.
  library->swf = SWFLite::unserialize(runtime::String(libraryText()));
  // A mask that does not decode leaves the image's own alpha, marked transparent.
  Ref<Image> a = library->getImage("images/a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(alphaAt(a, 0, 0), 0xFFu);
  EXPECT_TRUE(a->buffer->transparent);
  // An image that cannot be read gives null and is not marked as merged.
  std::filesystem::remove(dir.path("assets/images/b.png"));
  // A missing image gives null and no `alphaCheck` mark, so a later call may try again; loadImage
  // turns the same case into an error.
  EXPECT_FALSE(library->getImage("images/b.png"));
  EXPECT_FALSE(library->alphaCheck->exists("images/b.png"));
  auto future = library->loadImage("images/b.png");
  support::settle();
  EXPECT_TRUE(future->isError());
  // Before the text is decoded, images come unmerged from the base class.
  auto fresh = fromManifest(imageEntries(false), dir.path("assets"));
  // With no `swf` there is no symbol to find a mask through, so the image keeps its own alpha.
  EXPECT_EQ(alphaAt(fresh->getImage("images/a.png"), 0, 0), 0xFFu);
}

// A mask larger than its image gives the image its alpha where they overlap
// and keeps the image's size; a bitmap file that does not decode reads as a
// missing one.
TEST_F(SWFLiteLibraryTest, AMaskLargerThanItsImageAndABitmapThatDoesNotDecode) {
  // A 6x6 mask is written for the 2x2 image before loading.
  dir.write("assets/images/b_alpha.png", support::pngFile(6, 6, 0xFF400000));
  auto library = loaded();
  Ref<Image> b = library->getImage("images/b.png");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 2);
  EXPECT_EQ(b->height, 2);
  EXPECT_EQ(alphaAt(b, 1, 1), 0x40u);

  dir.write("assets/images/b.png", std::string("not an image"));
  auto broken = fromManifest(imageEntries(false), dir.path("assets"));
  broken->swf = SWFLite::unserialize(runtime::String(libraryText()));
  // An undecodable image file behaves exactly like a missing one.
  EXPECT_FALSE(broken->getImage("images/b.png"));
  EXPECT_FALSE(broken->alphaCheck->exists("images/b.png"));
}

TEST_F(SWFLiteLibraryTest, UnloadDropsEveryBitmapFromTheDisplayCache) {
  auto never = fromManifest({}, dir.path("assets"));
  // Unloading a library that never loaded must not fail.
  never->unload();
  auto library = loaded();
  auto& cache = openfl::utils::Assets::cache;
  // Only paths used by the library's bitmap symbols are dropped; other.png belongs to no symbol
  // and must survive.
  for (const char* p : {"images/a.png", "images/b.png", "other.png"}) {
    cache->setBitmapData(p, openfl::display::BitmapData::create(1, 1));
  }
  library->unload();
  EXPECT_FALSE(cache->hasBitmapData("images/a.png"));
  EXPECT_FALSE(cache->hasBitmapData("images/b.png"));
  EXPECT_TRUE(cache->hasBitmapData("other.png"));
  // A second unload is harmless, and unloading keeps the decoded library.
  library->unload();
  EXPECT_TRUE(library->swf);
}

// The decoded library holds its loader: symbols made after the registry has
// let the loader go still get their bitmaps. The two hold each other; under
// the sanitizer build the leak check at the end of this test's process
// finds them freed.
TEST_F(SWFLiteLibraryTest, TheDecodedLibraryKeepsItsLoaderAfterTheRegistryLetsItGo) {
  auto library = loaded();
  // The name is arbitrary; registering and then unloading it removes the registry's reference.
  openfl::utils::Assets::registerLibrary("zelvic", library);
  Ref<SWFLite> swf = library->swf;
  runtime::Weak<SWFLiteLibrary> loader = library;
  // The test drops its own strong reference so that only the decoded library's `library` field can
  // keep the loader alive.
  library.reset();
  openfl::utils::Assets::unloadLibrary("zelvic");
  ASSERT_FALSE(loader.expired());
  EXPECT_EQ(runtime::getField(Value(swf), "library").objectValue(), loader.lock());

  // Symbol 2 is "Photo"; creating it through the decoded library must reach the loader's cached
  // image for a.png.
  auto photo = std::dynamic_pointer_cast<openfl::display::Bitmap>(
      swf->symbols->get(2).as<symbols::BitmapSymbol>()->_createObject(swf));
  ASSERT_TRUE(photo);
  ASSERT_TRUE(photo->get_bitmapData());
  EXPECT_EQ(photo->get_bitmapData()->image, loader.lock()->cachedImages->get("images/a.png").objectValue());

  auto filled = symbols::ShapeSymbol::create();
  // BeginBitmapFill with bitmap id 2 makes the shape look the bitmap up through the decoded
  // library's loader.
  filled->commands = runtime::make<runtime::Array>(std::vector<Value>{
      Value(openfl::_internal::swf::ShapeCommand::BeginBitmapFill(2, nullptr, false, false)),
      Value(openfl::_internal::swf::ShapeCommand::LineTo(1, 1))});
  auto shape = std::dynamic_pointer_cast<openfl::display::Shape>(filled->_createObject(swf));
  ASSERT_TRUE(shape);
  const auto& commands = shape->get_graphics()->commands();
  ASSERT_FALSE(commands.empty());
  // A null fill would mean the bitmap lookup failed and the fill command was dropped.
  ASSERT_TRUE(commands[0].fill) << "the bitmap fill begins";
  EXPECT_EQ(commands[0].fill->kind, openfl::display::FillStyle::Kind::Bitmap);
}

// Maps written by name with a value of another kind are null: the loader
// reads them as empty and makes them again when it writes them.
TEST_F(SWFLiteLibraryTest, MapsWrittenByNameAsAnotherKindNeverCrashTheLoader) {
  struct Case {
    const char* name;
    std::function<void(const Ref<SWFLiteLibrary>&)> write;
    std::function<bool(const Ref<SWFLiteLibrary>&)> rewritten;
  };
  // Each case stores the integer 5 through reflection, and the typed field then reads as null.
  // Load must still complete and recreate the map where it writes one; `paths` is never written by
  // load, so it stays null.
  const Case cases[] = {
      {"preload", [](const Ref<SWFLiteLibrary>& l) { runtime::setField(Value(l), "preload", Value(5)); },
       [](const Ref<SWFLiteLibrary>& l) { return l->preload && l->preload->get("lib.bin").boolValue(); }},
      {"paths", [](const Ref<SWFLiteLibrary>& l) { runtime::setField(Value(l), "paths", Value(5)); },
       [](const Ref<SWFLiteLibrary>& l) { return !l->paths; }},
      {"cachedText", [](const Ref<SWFLiteLibrary>& l) { runtime::setField(Value(l), "cachedText", Value(5)); },
       [](const Ref<SWFLiteLibrary>& l) { return l->cachedText && l->cachedText->exists("lib.bin"); }},
      {"SWFLite.instances",
       [](const Ref<SWFLiteLibrary>&) {
         // The static map is replaced by class name, the same way the instance fields are.
         runtime::setStatic(runtime::registry().findClass("openfl._internal.swf.SWFLite"), "instances", Value(5));
       },
       [](const Ref<SWFLiteLibrary>& l) {
         return SWFLite::instances && SWFLite::instances->get("lib.bin").objectValue() == l->swf;
       }},
      {"alphaCheck", [](const Ref<SWFLiteLibrary>& l) { runtime::setField(Value(l), "alphaCheck", Value(5)); },
       [](const Ref<SWFLiteLibrary>& l) {
         // Only getImage writes `alphaCheck`, so the check calls it before looking.
         l->getImage("Photo");
         return l->alphaCheck && l->alphaCheck->get("images/a.png").boolValue();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto library = fromManifest(imageEntries(false), dir.path("assets"));
    c.write(library);
    auto future = library->load();
    support::settle();
    EXPECT_TRUE(future->isComplete()) << support::failure(future);
    EXPECT_TRUE(library->swf);
    EXPECT_TRUE(c.rewritten(library));
  }
}

}  // namespace
