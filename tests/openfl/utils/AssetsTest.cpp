// The display facade: its cache of display objects, movie clips, the change
// event, and what it passes to the registry.
#include "openfl/utils/Assets.h"

#include <gtest/gtest.h>

#include "lime/app/Application.h"
#include "lime/app/Preloader.h"
#include "lime/graphics/Image.h"
#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Bytes.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/Event.h"
#include "openfl/events/EventDispatcher.h"
#include "openfl/media/Sound.h"
#include "openfl/text/Font.h"
#include "openfl/utils/AssetCache.h"
#include "openfl/utils/ByteArray.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/DisplayAssetTestClasses.h"

namespace {

using openfl::utils::Assets;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using support::raised;
using Registry = lime::utils::Assets;

// Counts what the registry is asked for.
class CountingLibrary : public lime::utils::AssetLibrary {
 public:
  // Same two-step construction as the other test libraries, so the base library is set up before
  // the manifest is applied.
  static Ref<CountingLibrary> create() {
    auto library = runtime::make<CountingLibrary>();
    library->construct();
    return library;
  }
  // Both overrides only count the calls and then defer to the plain library. The tests use the
  // counts to tell when the display cache answered without the registry.
  Value getAsset(const String& id, const String& type) override {
    ++gets;
    return AssetLibrary::getAsset(id, type);
  }
  AnyFuture loadAsset(const String& id, const String& type) override {
    ++loads;
    return AssetLibrary::loadAsset(id, type);
  }
  int gets = 0;
  int loads = 0;
};

class DisplayAssets : public support::AssetTest {
 protected:
  // The facade's state is reset after the base fixture so every test starts with an empty display
  // cache and no listeners.
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerDisplayAssetTestClasses();
    Assets::reset();
    dir = std::make_unique<support::ScratchDir>();
    dir->write("a.png", support::pngFile(2, 2, 0xff00ff00));
    dir->write("s.wav", support::wavFile(40));
    dir->write("bad.ttf", "no font here");
    dir->write("b.bin", "bytes");
    plain = CountingLibrary::create();
    // The plain library holds an image, a real font, a file that is no font, a short sound, some
    // bytes and a second image whose id has no library prefix.
    plain->_fromManifest(support::manifest(
        {entry({{"id", "img"}, {"type", "IMAGE"}, {"path", "a.png"}}),
         entry({{"id", "font"}, {"type", "FONT"}, {"path", support::kFontPath}}),
         entry({{"id", "badfont"}, {"type", "FONT"}, {"path", "bad.ttf"}}),
         entry({{"id", "voice"}, {"type", "SOUND"}, {"path", "s.wav"}}),
         entry({{"id", "bin"}, {"type", "BINARY"}, {"path", "b.bin"}}),
         entry({{"id", "ZelvicImage"}, {"type", "IMAGE"}, {"path", "a.png"}})},
        dir->root()));
    // The font's path is also written straight into the library's path map alongside the manifest
    // entry.
    plain->paths->set("font", Value(support::kFontPath));
    clips = support::ClipLibrary::create();
    // The clip ids include one containing a colon, plus "slow" and "raise", which ClipLibrary
    // treats as asynchronous-only and failing.
    clips->_fromManifest(support::manifest({entry({{"id", "a:b"}, {"type", "MOVIE_CLIP"}}),
                                             entry({{"id", "slow"}, {"type", "MOVIE_CLIP"}}),
                                             entry({{"id", "raise"}, {"type", "MOVIE_CLIP"}})}));
    // Ids without a prefix go to "default", so they reach the counting library, while the
    // "zelvic:" prefix reaches the clip library.
    Registry::registerLibrary("default", plain);
    Registry::registerLibrary("zelvic", clips);
  }
  void TearDown() override {
    // The facade is reset before the base teardown.
    Assets::reset();
    support::AssetTest::TearDown();
  }
  std::unique_ptr<support::ScratchDir> dir;
  Ref<CountingLibrary> plain;
  Ref<support::ClipLibrary> clips;
};

TEST_F(DisplayAssets, FontsAreTheSameObjectFromTheCacheAndNewWithout) {
  auto font = Assets::getFont("font");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "DejaVu Sans");
  // The second call is served from the display cache, so the library was asked only once.
  EXPECT_EQ(Assets::getFont("font"), font);
  EXPECT_EQ(plain->gets, 1);
  EXPECT_TRUE(Registry::cache->font->entries.empty()) << "the registry's own cache is not used";
  // A null prefix empties the display cache by swapping in new maps. With the cache flag off each
  // call then builds a new font and stores nothing.
  Assets::cache->clear(String());
  auto first = Assets::getFont("font", false);
  auto second = Assets::getFont("font", false);
  EXPECT_NE(first, second);
  EXPECT_FALSE(Assets::cache->hasFont("font"));
  // A font that decodes to nothing gives an empty display font, not cached.
  auto empty = Assets::getFont("badfont");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->name.isNull());
  EXPECT_FALSE(Assets::cache->hasFont("badfont"));
  // A disabled cache is neither read nor filled.
  Assets::cache->set_enabled(false);
  // With the cache disabled, two calls give two different objects.
  EXPECT_NE(Assets::getFont("font"), Assets::getFont("font"));
  EXPECT_FALSE(Assets::cache->hasFont("font"));
}

TEST_F(DisplayAssets, BitmapDataWhoseCachedEntryLostItsImageIsRemade) {
  auto bitmap = Assets::getBitmapData("img");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 2);
  EXPECT_EQ(Assets::getBitmapData("img"), bitmap);
  // Disposing drops the bitmap's image, so the cached entry is no longer valid bitmap data and the
  // next call asks the library again. That is why the count of library gets reaches 2.
  bitmap->dispose();
  auto remade = Assets::getBitmapData("img");
  ASSERT_TRUE(remade);
  EXPECT_NE(remade, bitmap);
  EXPECT_EQ(Assets::cache->getBitmapData("img"), remade) << "stored over the old entry";
  EXPECT_EQ(plain->gets, 2);
  // The registry's errors pass through unchanged.
  EXPECT_EQ(raised([] { Assets::getBitmapData("nolib:x"); }),
            "[lime.utils.Assets] ERROR: There is no asset library named \"nolib\"");
  EXPECT_EQ(raised([] { Assets::getSound("missing"); }),
            "[lime.utils.Assets] ERROR: There is no SOUND asset with an ID of \"missing\"");
}

TEST_F(DisplayAssets, SoundsAndMusicShareTheSoundCache) {
  auto sound = Assets::getSound("voice");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->_buffer->frames(), 40);
  // Music and sound read the same map, so getMusic returns the object getSound cached.
  EXPECT_EQ(Assets::getMusic("voice"), sound);
  EXPECT_TRUE(Assets::isLocal("voice", "MUSIC"));
  // isLocal answers from the display cache without asking any library.
  Assets::cache->setSound("nolib:x", sound);
  // No library named "nolib" exists, yet the sound map holds the id, so the display cache alone
  // answers true. With no type given, any display map counts. The IMAGE check is false because
  // only a sound is held, and turning the cache off sends the question to libraries, which answer
  // false.
  EXPECT_TRUE(Assets::isLocal("nolib:x", "MUSIC"));
  EXPECT_TRUE(Assets::isLocal("nolib:x"));
  EXPECT_FALSE(Assets::isLocal("nolib:x", "IMAGE"));
  EXPECT_FALSE(Assets::isLocal("nolib:x", "MUSIC", false));
}

TEST_F(DisplayAssets, LoadSoundAsksTheRegistryEvenWhenCached) {
  auto cached = Assets::getSound("voice");
  // The cached sound is ignored, so the library's load runs once and the result is a new object.
  auto future = Assets::loadSound("voice");
  EXPECT_EQ(plain->loads, 1) << "the display cache is not consulted";
  support::settle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_NE(future->value(), cached);
  EXPECT_EQ(Assets::cache->getSound("voice"), future->value()) << "the new sound is stored";
  EXPECT_TRUE(Registry::cache->audio->exists("voice")) << "with the flag on the registry caches the buffer";
}

TEST_F(DisplayAssets, LoadBitmapDataIsCompleteAtOnceForAValidEntry) {
  auto bitmap = Assets::getBitmapData("img");
  // A valid cached bitmap completes the future at once with the same object, and no library load
  // runs.
  auto hit = Assets::loadBitmapData("img");
  ASSERT_TRUE(hit->isComplete());
  EXPECT_EQ(hit->value(), bitmap);
  EXPECT_EQ(plain->loads, 0);
  // With the cache flag off the future stays pending until the main loop runs, and then holds a
  // new bitmap.
  auto miss = Assets::loadBitmapData("img", false);
  EXPECT_TRUE(miss->isPending());
  support::settle();
  ASSERT_TRUE(miss->isComplete());
  EXPECT_NE(miss->value(), bitmap);
}

// An image without pixels (a size of 0) converts to null bitmap data: that
// null is the result, stored in the cache, and never a failure.
TEST_F(DisplayAssets, AnImageWithoutPixelsGivesNullBitmapDataAndCachesIt) {
  // Putting the image straight into the library's cached images with an IMAGE type makes the
  // library answer with it without reading a file.
  plain->cachedImages->set("nopixels", Value(lime::graphics::Image::create(nullptr, 0, 0, Value())));
  plain->types->set("nopixels", Value("IMAGE"));
  EXPECT_FALSE(Assets::getBitmapData("nopixels"));
  EXPECT_TRUE(Assets::cache->hasBitmapData("nopixels"));
  EXPECT_FALSE(Assets::cache->getBitmapData("nopixels"));
  // The entry is removed before each load so that only the load can store it. The null result is
  // stored when the cache flag is on and not stored when it is off.
  for (bool useCache : {true, false}) {
    SCOPED_TRACE(useCache);
    Assets::cache->removeBitmapData("nopixels");
    auto future = Assets::loadBitmapData("nopixels", useCache);
    support::settle();
    ASSERT_TRUE(future->isComplete()) << support::failure(future);
    EXPECT_FALSE(future->value());
    EXPECT_EQ(Assets::cache->hasBitmapData("nopixels"), useCache);
  }
}

TEST_F(DisplayAssets, AsynchronousFailuresAreFailedFutures) {
  // These null cached values with matching types make the library report assets that exist but
  // have nothing to load.
  plain->cachedImages->set("noimage", Value());
  plain->types->set("noimage", Value("IMAGE"));
  plain->cachedAudioBuffers->set("nosound", Value());
  plain->types->set("nosound", Value("SOUND"));
  plain->cachedFonts->set("nofont", Value());
  plain->types->set("nofont", Value("FONT"));
  struct Case {
    const char* name;
    std::function<Ref<lime::app::FutureState>()> start;
    const char* error;
  };
  // The registry's errors keep its wording without the "[Assets]" prefix, while the facade's own
  // image, sound and clip errors add it. With its cache flag on, loadSound fails in the registry's
  // cache, which refuses the null buffer before the facade sees it.
  const Case cases[] = {
      {"no library", [] { return Assets::loadBitmapData("nolib:x"); },
       "There is no asset library named \"nolib\""},
      {"no asset", [] { return Assets::loadFont("missing"); }, "There is no FONT asset with an ID of \"missing\""},
      {"no image", [] { return Assets::loadBitmapData("noimage"); }, "[Assets] Could not load Image \"noimage\""},
      {"no sound", [] { return Assets::loadSound("nosound", false); }, "[Assets] Could not load Sound \"nosound\""},
      {"no music", [] { return Assets::loadMusic("nosound", false); }, "[Assets] Could not load Sound \"nosound\""},
      {"the registry's cache refuses a null buffer", [] { return Assets::loadSound("nosound"); },
       "Cannot cache non-AudioBuffer asset: null as AudioBuffer"},
      {"no bytes library", [] { return Assets::loadBytes("nolib:x"); }, "There is no asset library named \"nolib\""},
      {"no clip library", [] { return Assets::loadMovieClip("nolib:x"); },
       "[Assets] There is no asset library named \"nolib\""},
      {"a plain library has no clips", [] { return Assets::loadMovieClip("ZelvicImage"); },
       "[Assets] There is no MovieClip asset with an ID of \"ZelvicImage\""},
      {"a missing clip", [] { return Assets::loadMovieClip("zelvic:none"); },
       "[Assets] There is no MovieClip asset with an ID of \"zelvic:none\""},
      {"the clip's own error", [] { return Assets::loadMovieClip("zelvic:raise"); }, "clip failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<lime::app::FutureState> future;
    // Each start must only return a future: nothing is raised synchronously, and the error appears
    // only as the future's failure.
    EXPECT_EQ(raised([&] { future = c.start(); }), "<nothing raised>");
    EXPECT_EQ(support::failure(future), c.error);
  }
  // A font that is not there completes with an empty display font, cached.
  auto font = Assets::loadFont("nofont");
  ASSERT_TRUE(font->isComplete());
  ASSERT_TRUE(font->value());
  EXPECT_TRUE(font->value()->name.isNull());
  EXPECT_EQ(Assets::cache->getFont("nofont"), font->value());
  EXPECT_EQ(Assets::loadFont("nofont")->value(), font->value()) << "any entry is a hit";
}

TEST_F(DisplayAssets, MovieClipsComeOnlyFromDisplayLibraries) {
  auto app = lime::app::Application::create();
  // A preloader is added whose loading has not completed.
  app->preloader = lime::app::Preloader::create();  // not complete: the registry's message would say so
  const std::string error = "[openfl.utils.Assets] ERROR: ";
  struct Case {
    const char* id;
    std::string result;  // the clip's name, or the error raised
  };
  // The first colon splits library from id: "zelvic:" asks the clip library for the empty id,
  // which gives a clip named "", and "zelvic:a:b" asks for "a:b". An id without a prefix reaches
  // the plain default library, which has no clips.
  const Case cases[] = {
      {"ZelvicImage", error + "There is no MovieClip asset with an ID of \"ZelvicImage\""},
      {"zelvic:", ""},
      {"zelvic:a:b", "a:b"},
      {"zelvic:none", error + "There is no MovieClip asset with an ID of \"zelvic:none\""},
      {"zelvic:slow", error + "MovieClip asset \"zelvic:slow\" exists, but only asynchronously"},
      {"nolib:x", error + "There is no asset library named \"nolib\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string got = raised([&] {
      auto clip = Assets::getMovieClip(c.id);
      // Throwing turns both outcomes into one string: the clip's name, "<null>" for no clip, or
      // the error text.
      throw runtime::Error(Value(clip ? clip->get_name() : String("<null>")));
    });
    EXPECT_EQ(got, c.result);
  }
  // The clip library was asked only for the empty id and "a:b": the missing and asynchronous-only
  // ids were turned away before reaching it.
  EXPECT_EQ(clips->asked, (std::vector<std::string>{"", "a:b"}));
  auto loaded = Assets::loadMovieClip("zelvic:a:b");
  ASSERT_TRUE(loaded->isComplete());
  EXPECT_EQ(loaded->value()->get_name(), "a:b");
  // The current application is cleared so later tests don't see this one.
  lime::app::Application::current = nullptr;
}

TEST_F(DisplayAssets, BytesBecomeByteArrays) {
  auto bytes = Assets::getBytes("bin");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->toString(), "bytes");
  auto future = Assets::loadBytes("bin");
  support::settle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(future->value()->toString(), "bytes");
  auto array = openfl::utils::ByteArray::fromBytes(lime::utils::Bytes::ofString("x"));
  // fromBytes returns a ByteArray passed to it unchanged, and a null input gives null.
  EXPECT_EQ(openfl::utils::ByteArray::fromBytes(array), array);
  EXPECT_EQ(openfl::utils::ByteArray::fromBytes(nullptr), nullptr);
}

TEST_F(DisplayAssets, ChangeEventsReachEveryDisplayListener) {
  std::vector<std::string> heard;
  openfl::events::Listener first = [&](const Ref<openfl::events::Event>& e) { heard.push_back("1:" + e->get_type().str()); };
  openfl::events::Listener second = [&](const Ref<openfl::events::Event>&) { heard.push_back("2"); };
  Assets::addEventListener("change", first);
  Assets::addEventListener("change", second);
  // However many display listeners are added, the registry's change signal gets only one listener
  // from the facade.
  EXPECT_EQ(Registry::onChange->size(), 1u) << "the registry listener is added once";
  EXPECT_TRUE(Assets::hasEventListener("change"));
  Assets::cache->setFont("kept", nullptr);
  // A registry change reaches the display listeners in the order they were added, as events of
  // type "change".
  Registry::onChange->dispatch();
  EXPECT_EQ(heard, (std::vector<std::string>{"1:change", "2"}));
  EXPECT_TRUE(Assets::cache->hasFont("kept")) << "a change does not clear the display cache";
  Assets::removeEventListener("change", first);
  // After the first listener is removed, a direct dispatch reaches only the second, which brings
  // the list to three entries.
  Assets::dispatchEvent(openfl::events::Event::create("change"));
  EXPECT_EQ(heard.back(), "2");
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(DisplayAssets, StaticsAndOperationsByName) {
  const auto* cls = runtime::registry().findClass("openfl.utils.Assets");
  ASSERT_TRUE(cls);
  EXPECT_TRUE(runtime::getStatic(cls, "cache").as<openfl::utils::AssetCache>());
  auto replacement = openfl::utils::AssetCache::create();
  // The cache static can be replaced by name, and the facade then uses the new cache.
  runtime::setStatic(cls, "cache", Value(replacement));
  EXPECT_EQ(Assets::cache, replacement);
  for (const char* name : {"loadBitmapData_onComplete", "loadFont_onComplete", "loadSound_onComplete",
                           "LimeAssets_onChange", "getMovieClip", "loadMovieClip", "isValidBitmapData", "dispatcher"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(cls->findStatic(name));
  }
  auto call = [&](const char* name, const runtime::Function::Args& args) {
    // Calls by name go through the runtime's value call, so arguments left out take their
    // defaults.
    return runtime::callValue(runtime::getStatic(cls, name), args);
  };
  EXPECT_EQ(call("getFont", {Value("font")}).as<openfl::text::Font>(), call("getFont", {Value("font")}).as<openfl::text::Font>())
      << "a left-out cache flag is true";
  EXPECT_EQ(call("resolveClass", {Value("openfl.utils.Assets")}).as<runtime::ClassObject>()->info, cls);
  // resolveClass gives the registered class object for a known name and null for an unknown one.
  EXPECT_TRUE(call("resolveClass", {Value("no.such.Class")}).isNull());
  EXPECT_TRUE(Assets::isValidBitmapData(Value(openfl::display::BitmapData::create(1, 1))));
  // Only bitmap data counts as valid, so a string is rejected.
  EXPECT_FALSE(Assets::isValidBitmapData(Value("x")));
}

}  // namespace
