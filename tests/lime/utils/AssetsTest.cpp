// The registry's state and synchronous lookups.
#include "lime/utils/Assets.h"

#include <gtest/gtest.h>

#include "lime/app/Application.h"
#include "lime/app/Preloader.h"
#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/AssetTestClasses.h"

namespace {

using lime::utils::AssetLibrary;
using lime::utils::Assets;
using lime::utils::Log;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using support::raised;

// Counts the library's answers; `local` decides isLocal.
class CountingLibrary : public AssetLibrary {
 public:
  // Builds the object with runtime::make, calls construct, then fills it from a manifest of the
  // given entries; relative paths are taken under root, which defaults to an empty String.
  static Ref<CountingLibrary> create(std::vector<Value> entries, const String& root = {}) {
    auto library = runtime::make<CountingLibrary>();
    library->construct();
    library->_fromManifest(support::manifest(std::move(entries), root));
    return library;
  }
  // Counts every lookup that reaches this library before delegating, so a test can tell a cache
  // hit (count unchanged) from a real load.
  Value getAsset(const String& id, const String& type) override {
    ++gets;
    return AssetLibrary::getAsset(id, type);
  }
  // Ignores id and type: every answer is the local flag, which a test turns off to make assets
  // available only asynchronously.
  bool isLocal(const String&, const String&) override { return local; }
  // Only counts; the base unload is not called.
  void unload() override { ++unloads; }
  int gets = 0;
  int unloads = 0;
  bool local = true;
};

// Each test gets a scratch directory holding one PNG, one WAV and one text file, plus two counting
// libraries over it; neither library is registered until the test registers it.
class AssetsTest : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerAssetTestClasses();
    dir = std::make_unique<support::ScratchDir>();
    dir->write("a.png", support::pngFile(2, 2, 0xff0000ff));
    dir->write("s.wav", support::wavFile(80));
    dir->write("t.txt", "hello text");
    // "gone" points at a file that is never written, "clip" and "tpl" have no path, and "lower"
    // uses a lowercase type so tests can show that type names match case-sensitively.
    zelvic = CountingLibrary::create(
        {entry({{"id", "ZelvicImage"}, {"type", "IMAGE"}, {"path", "a.png"}}),
         entry({{"id", "voice"}, {"type", "SOUND"}, {"path", "s.wav"}}),
         entry({{"id", "gone"}, {"type", "IMAGE"}, {"path", "gone.png"}}),
         entry({{"id", "clip"}, {"type", "MOVIE_CLIP"}}), entry({{"id", "tpl"}, {"type", "TEMPLATE"}}),
         entry({{"id", "lower"}, {"type", "image"}, {"path", "a.png"}}),
         entry({{"id", "font"}, {"type", "FONT"}, {"path", support::kFontPath}})},
        dir->root());
    // Stores kFontPath for "font" directly in the paths map.
    zelvic->paths->set("font", Value(support::kFontPath));
    // fallback has the only TEXT entry and a second ZelvicImage, so bare ids resolve here once it
    // is registered as "default".
    fallback = CountingLibrary::create(
        {entry({{"id", "ZelvicText"}, {"type", "TEXT"}, {"path", "t.txt"}}),
         entry({{"id", "ZelvicImage"}, {"type", "IMAGE"}, {"path", "a.png"}})},
        dir->root());
  }
  std::unique_ptr<support::ScratchDir> dir;
  Ref<CountingLibrary> zelvic;
  Ref<CountingLibrary> fallback;
};

// Checks the registry's statics as the fixture leaves them, then checks that each of the five is
// reachable by name through reflection.
TEST_F(AssetsTest, StartsEmpty) {
  EXPECT_TRUE(Assets::cache->enabled);
  EXPECT_EQ(Assets::cache->version, 58101);
  EXPECT_TRUE(Assets::libraries->entries.empty());
  EXPECT_TRUE(Assets::libraryPaths->entries.empty());
  EXPECT_TRUE(Assets::defaultRootPath.isNull());
  EXPECT_EQ(Assets::onChange->size(), 0u);
  EXPECT_TRUE(Assets::list(String())->items.empty());
  const auto* cls = runtime::registry().findClass("lime.utils.Assets");
  ASSERT_TRUE(cls);
  for (const char* name : {"cache", "onChange", "libraries", "libraryPaths", "defaultRootPath"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(cls->findStatic(name));
  }
}

// With no Application the message only names the library; with a preloader that has not started it
// adds "or it is not yet preloaded", and after start it goes back to the short form. A bare id and
// a leading colon both map to "default".
TEST_F(AssetsTest, MissingLibraryMessagesFollowThePreloader) {
  const std::string prefix = "[lime.utils.Assets] ERROR: ";
  EXPECT_EQ(raised([] { Assets::getText("ZelvicText"); }),
            prefix + "There is no asset library named \"default\"") << "no application";
  auto app = lime::app::Application::create();
  auto preloader = lime::app::Preloader::create();
  app->preloader = preloader;
  struct Case {
    const char* id;
    const char* library;
  };
  const Case cases[] = {{"ZelvicText", "default"}, {":x", "default"}, {"zelvic:x", "zelvic"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(raised([&] { Assets::getText(c.id); }),
              prefix + "There is no asset library named \"" + c.library + "\", or it is not yet preloaded");
    EXPECT_EQ(raised([&] { Assets::getPath(c.id); }),
              prefix + "There is no asset library named \"" + c.library + "\", or it is not yet preloaded");
  }
  preloader->start();
  EXPECT_EQ(raised([] { Assets::getText("ZelvicText"); }), prefix + "There is no asset library named \"default\"");
  // A null name is reported as "default", and _libraryNotFound gives the message without the log
  // prefix.
  EXPECT_EQ(Assets::_libraryNotFound(String()), "There is no asset library named \"default\"");
  // lines holds what the log printed; raised errors printed nothing.
  EXPECT_TRUE(lines.empty());
  // Where the log does not raise, the line is printed and the lookup gives null.
  Log::throwErrors = false;
  // With raising off, the missing library is printed once and getImage gives null instead of an
  // image.
  EXPECT_FALSE(Assets::getImage("nothing:here"));
  EXPECT_EQ(lines, (std::vector<std::string>{prefix + "There is no asset library named \"nothing\""}));
}

TEST_F(AssetsTest, ExistsAndIsLocalReportNothing) {
  EXPECT_FALSE(Assets::exists("zelvic:ZelvicImage", String()));
  EXPECT_FALSE(Assets::isLocal("zelvic:ZelvicImage"));
  Assets::registerLibrary("zelvic", zelvic);
  EXPECT_TRUE(Assets::exists("zelvic:ZelvicImage", String())) << "no type means BINARY, which any type answers";
  EXPECT_TRUE(Assets::exists("zelvic:voice", "MUSIC"));
  EXPECT_FALSE(Assets::exists("zelvic:missing", String()));
  EXPECT_FALSE(Assets::exists("zelvic:ZelvicImage", "FONT"));
  // isLocal does not check that the asset exists; it passes the library's answer straight through.
  EXPECT_TRUE(Assets::isLocal("zelvic:missing")) << "whatever the library answers";
  zelvic->local = false;
  // Once the library says the asset is not local, the synchronous getter raises rather than
  // loading it.
  EXPECT_FALSE(Assets::isLocal("zelvic:ZelvicImage", "IMAGE"));
  EXPECT_EQ(raised([] { Assets::getImage("zelvic:ZelvicImage"); }),
            "[lime.utils.Assets] ERROR: IMAGE asset \"zelvic:ZelvicImage\" exists, but only asynchronously");
  EXPECT_TRUE(lines.empty());
}

// A bare id reads from "default", and getPath gives the entry's path taken under the scratch
// directory.
TEST_F(AssetsTest, TypedGettersReachTheLibrary) {
  Assets::registerLibrary("zelvic", zelvic);
  Assets::registerLibrary("default", fallback);
  EXPECT_EQ(Assets::getText("ZelvicText"), "hello text");
  EXPECT_EQ(Assets::getBytes("default:ZelvicText")->toString(), "hello text");
  EXPECT_EQ(Assets::getImage("zelvic:ZelvicImage")->width, 2);
  EXPECT_EQ(Assets::getAudioBuffer("zelvic:voice")->frames(), 80);
  EXPECT_EQ(Assets::getFont("zelvic:font")->name, "DejaVu Sans");
  EXPECT_EQ(Assets::getPath("zelvic:ZelvicImage").str(), dir->path("a.png"));
  // A missing asset is reported with its type by the typed getters, and without a type by getPath.
  EXPECT_EQ(raised([] { Assets::getImage("zelvic:nope"); }),
            "[lime.utils.Assets] ERROR: There is no IMAGE asset with an ID of \"zelvic:nope\"");
  EXPECT_EQ(raised([] { Assets::getPath("zelvic:nope"); }),
            "[lime.utils.Assets] ERROR: There is no asset with an ID of \"zelvic:nope\"");
}

TEST_F(AssetsTest, TheCacheServesImagesFontsAndAudioByIdentifier) {
  Assets::registerLibrary("zelvic", zelvic);
  Assets::registerLibrary("default", fallback);
  auto image = Assets::getImage("zelvic:ZelvicImage");
  EXPECT_EQ(Assets::getImage("zelvic:ZelvicImage"), image);
  EXPECT_EQ(zelvic->gets, 1) << "the second call is served by the cache";
  EXPECT_TRUE(Assets::isLocal("zelvic:ZelvicImage", "IMAGE"));
  // Passing false neither reads the cache nor replaces its entry: the library is asked again, the
  // object is new, and the cached image stays the first one.
  auto uncached = Assets::getImage("zelvic:ZelvicImage", false);
  EXPECT_NE(uncached, image);
  EXPECT_EQ(zelvic->gets, 2);
  EXPECT_EQ(Assets::cache->image->get("zelvic:ZelvicImage").as<lime::graphics::Image>(), image);
  // The key is the identifier as written: the bare form is another entry.
  auto bare = Assets::getImage("ZelvicImage");
  EXPECT_NE(bare, image);
  EXPECT_TRUE(Assets::cache->image->exists("ZelvicImage"));
  // An image without pixels is no hit.
  Assets::cache->image->set("zelvic:ZelvicImage", Value(runtime::make<lime::graphics::Image>()));
  EXPECT_TRUE(Assets::getImage("zelvic:ZelvicImage")->buffer);
  EXPECT_EQ(zelvic->gets, 3);
  // SOUND and MUSIC share the audio map.
  auto sound = Assets::getAudioBuffer("zelvic:voice");
  // Asking for MUSIC with the cache on returns the very buffer loaded as SOUND.
  EXPECT_EQ(Assets::getAsset("zelvic:voice", "MUSIC", true).as<lime::media::AudioBuffer>(), sound);
  auto font = Assets::getFont("zelvic:font");
  EXPECT_EQ(Assets::getFont("zelvic:font"), font);
  // Disabled, the cache is neither read nor filled.
  Assets::cache->enabled = false;
  // Both calls reach the library, so gets grows by exactly 2.
  int before = zelvic->gets;
  Assets::getImage("zelvic:ZelvicImage");
  Assets::getFont("zelvic:font");
  EXPECT_EQ(zelvic->gets, before + 2);
}

TEST_F(AssetsTest, BytesAndTextAreNeverCached) {
  Assets::registerLibrary("default", fallback);
  for (bool enabled : {true, false}) {
    Assets::cache->enabled = enabled;
    Assets::getText("ZelvicText");
    Assets::getBytes("ZelvicText");
    Assets::getAsset("ZelvicText", "TEXT", true);
  }
  // Two passes of three calls give 6 library lookups, whether the cache is on or off, and no cache
  // map gets an entry.
  EXPECT_EQ(fallback->gets, 6);
  EXPECT_TRUE(Assets::cache->image->entries.empty());
  EXPECT_TRUE(Assets::cache->font->entries.empty());
  EXPECT_TRUE(Assets::cache->audio->entries.empty());
}

TEST_F(AssetsTest, TypesTheCacheDoesNotKnow) {
  Assets::registerLibrary("zelvic", zelvic);
  // With the cache on, a type the cache does not know gives null without asking the library or
  // logging anything.
  EXPECT_TRUE(Assets::getAsset("zelvic:clip", "MOVIE_CLIP", true).isNull());
  EXPECT_TRUE(Assets::getAsset("zelvic:lower", "image", true).isNull()) << "\"image\" is not \"IMAGE\"";
  EXPECT_EQ(zelvic->gets, 0);
  EXPECT_TRUE(lines.empty());
  // With the cache off the library is asked and raises its own unprefixed message.
  EXPECT_EQ(raised([] { Assets::getAsset("zelvic:clip", "MOVIE_CLIP", false); }), "Unknown asset type: MOVIE_CLIP");
  EXPECT_EQ(raised([] { Assets::getAsset("zelvic:lower", "image", false); }), "Unknown asset type: image");
  // The asset exists only as IMAGE, so asking for "image" gets the prefixed "no asset" message
  // rather than the unknown-type one.
  EXPECT_EQ(raised([] { Assets::getAsset("zelvic:ZelvicImage", "image", false); }),
            "[lime.utils.Assets] ERROR: There is no image asset with an ID of \"zelvic:ZelvicImage\"");
  // TEMPLATE raises whichever way it is asked; with the cache the message shows the full id,
  // without it only the symbol name.
  EXPECT_EQ(raised([] { Assets::getAsset("zelvic:tpl", "TEMPLATE", true); }),
            "Not sure how to get template: zelvic:tpl");
  EXPECT_EQ(raised([] { Assets::getAsset("zelvic:tpl", "TEMPLATE", false); }), "Not sure how to get template: tpl");
}

TEST_F(AssetsTest, TheCacheRefusesWhatIsNoImage) {
  Assets::registerLibrary("zelvic", zelvic);
  // The file behind "gone" was never written, so the library yields null; with the cache on this
  // raises and leaves no entry, and with it off the call just gives null.
  EXPECT_EQ(raised([] { Assets::getImage("zelvic:gone"); }), "Cannot cache non-Image asset: null as Image");
  EXPECT_FALSE(Assets::cache->image->exists("zelvic:gone"));
  EXPECT_FALSE(Assets::getImage("zelvic:gone", false));
}

TEST_F(AssetsTest, RegisteringAndUnloading) {
  Assets::registerLibrary("zelvic", zelvic);
  Assets::registerLibrary("zelvic", zelvic);
  // Registering the same object again does not add a second change listener.
  EXPECT_EQ(zelvic->onChange->size(), 1u) << "the same object twice adds one listener";
  Assets::getImage("zelvic:ZelvicImage");
  auto replacement = CountingLibrary::create({});
  // Replacing a library unloads the old one, removes its listener and drops the cache keys
  // carrying its prefix.
  Assets::registerLibrary("zelvic", replacement);
  EXPECT_EQ(zelvic->unloads, 1);
  EXPECT_EQ(zelvic->onChange->size(), 0u);
  EXPECT_FALSE(Assets::cache->image->exists("zelvic:ZelvicImage"));
  EXPECT_EQ(Assets::getLibrary("zelvic"), replacement);

  // A null registration makes hasLibrary true while getLibrary is null, and lookups report the
  // library as missing; registering null twice is accepted.
  Assets::registerLibrary("empty", nullptr);
  Assets::registerLibrary("empty", nullptr);
  EXPECT_TRUE(Assets::hasLibrary("empty"));
  EXPECT_FALSE(Assets::getLibrary("empty"));
  EXPECT_EQ(raised([] { Assets::getText("empty:x"); }),
            "[lime.utils.Assets] ERROR: There is no asset library named \"empty\"");
  Assets::unloadLibrary("empty");
  EXPECT_FALSE(Assets::hasLibrary("empty"));

  // The empty name stands for "default" in lookups, but registration uses names as given.
  EXPECT_FALSE(Assets::hasLibrary(""));
  // Registered under "", the library is still not found, because lookups of "" go to "default".
  Assets::registerLibrary("", fallback);
  EXPECT_FALSE(Assets::getLibrary(""));
  EXPECT_FALSE(Assets::hasLibrary(String()));
  Assets::unloadLibrary("");
  Assets::registerLibrary("default", fallback);
  EXPECT_TRUE(Assets::hasLibrary(""));
  EXPECT_EQ(Assets::getLibrary(String()), fallback);
}

// Only keys written with the "default:" prefix are dropped; the bare-key entry loaded from the
// same library stays in the cache.
TEST_F(AssetsTest, UnloadClearsOnlyThePrefixedKeys) {
  Assets::registerLibrary("default", fallback);
  Assets::getImage("ZelvicImage");
  Assets::getImage("default:ZelvicImage");
  Assets::unloadLibrary("default");
  EXPECT_TRUE(Assets::cache->image->exists("ZelvicImage"));
  EXPECT_FALSE(Assets::cache->image->exists("default:ZelvicImage"));
  EXPECT_EQ(fallback->unloads, 1);
  EXPECT_FALSE(Assets::hasLibrary("default"));
}

TEST_F(AssetsTest, AChangeEmptiesTheCacheAndIsPassedOn) {
  Assets::registerLibrary("zelvic", zelvic);
  int changes = 0;
  Assets::onChange->add([&] { ++changes; });
  auto oldImages = Assets::cache->image;
  Assets::getImage("zelvic:ZelvicImage");
  // A change from a registered library fires Assets::onChange and swaps in a new, empty image map
  // instead of clearing the old one in place.
  zelvic->onChange->dispatch();
  EXPECT_EQ(changes, 1);
  EXPECT_NE(Assets::cache->image, oldImages);
  EXPECT_TRUE(Assets::cache->image->entries.empty());
  EXPECT_EQ(oldImages->entries.size(), 1u) << "whoever holds the old map keeps it";
}

TEST_F(AssetsTest, ListJoinsTheLibrariesBareNames) {
  Assets::registerLibrary("zelvic", zelvic);
  Assets::registerLibrary("default", fallback);
  Assets::registerLibrary("nothing", nullptr);
  // list gives bare names from every library, skips the null one and keeps duplicates: ZelvicImage
  // twice and gone once are the IMAGE entries.
  auto images = Assets::list("IMAGE");
  std::vector<std::string> names;
  for (const Value& v : images->items) names.push_back(v.text());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ZelvicImage", "ZelvicImage", "gone"}));
  // A null type lists every entry: 7 from zelvic plus 2 from fallback gives 9.
  EXPECT_EQ(Assets::list(String())->length(), 9u);
}

TEST_F(AssetsTest, ByNameTheCacheFlagDefaultsToTrue) {
  Assets::registerLibrary("zelvic", zelvic);
  const auto* cls = runtime::registry().findClass("lime.utils.Assets");
  Value getImage = runtime::getStatic(cls, "getImage");
  // Called by name without the second argument, getImage uses the cache, so both calls give the
  // same object; an explicit false gives a new one.
  Value first = runtime::callValue(getImage, {Value("zelvic:ZelvicImage")});
  Value second = runtime::callValue(getImage, {Value("zelvic:ZelvicImage")});
  EXPECT_TRUE(first.as<lime::graphics::Image>());
  EXPECT_TRUE(first.equals(second));
  EXPECT_FALSE(runtime::callValue(getImage, {Value("zelvic:ZelvicImage"), Value(false)}).equals(first));
  EXPECT_TRUE(runtime::callValue(runtime::getStatic(cls, "hasLibrary"), {Value("zelvic")}).boolValue());
  EXPECT_TRUE(runtime::callValue(runtime::getStatic(cls, "isValidImage"), {first}).boolValue());
  EXPECT_FALSE(runtime::callValue(runtime::getStatic(cls, "isValidAudio"), {first}).boolValue());
  runtime::setStatic(cls, "defaultRootPath", Value("root/"));
  EXPECT_EQ(Assets::defaultRootPath, "root/");
}

}  // namespace
