// The registry's asynchronous loads and loading of libraries by name.
#include <gtest/gtest.h>

#include "lime/app/Application.h"
#include "lime/app/Preloader.h"
#include "lime/graphics/Image.h"
#include "lime/system/MainQueue.h"
#include "lime/system/ThreadPool.h"
#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Bytes.h"
#include "support/AssetFixtures.h"
#include "support/AssetTestClasses.h"

namespace {

using lime::utils::AssetLibrary;
using lime::utils::Assets;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using support::failure;
using support::raised;

// A library whose image loads the test settles by hand.
class SlowImageLibrary : public AssetLibrary {
 public:
  // Types three ids so the registry's type checks see them: "pic" is an IMAGE served by the
  // hand-settled loadImage, "remote" is a TEXT asset that is not local, and "clip" is a
  // MOVIE_CLIP.
  static Ref<SlowImageLibrary> create() {
    auto library = runtime::make<SlowImageLibrary>();
    library->construct();
    library->types->set("pic", Value("IMAGE"));
    library->types->set("remote", Value("TEXT"));
    library->types->set("clip", Value("MOVIE_CLIP"));
    return library;
  }
  // Each call keeps a new promise and returns its future, which stays pending until the test
  // completes that promise.
  AnyFuture loadImage(const String&) override {
    auto promise = runtime::make<lime::app::Promise<Value>>();
    promises.push_back(promise);
    return promise->future;
  }
  // Only "remote" is reported as not local, which makes it loadable only asynchronously.
  bool isLocal(const String& id, const String&) override { return id != "remote"; }
  // Returns a future that is already complete, so a text load settles inside the call.
  AnyFuture loadText(const String& id) override { return lime::app::Future<Value>::withValue(Value("far " + id)); }
  // The promises are kept in call order; index 0 belongs to the first loadImage call.
  std::vector<Ref<lime::app::Promise<Value>>> promises;
};

class AssetsLoadTest : public support::AssetTest {
 protected:
  // The test classes are registered after the base setup, so lookups by class name during a test
  // can find them.
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerAssetTestClasses();
  }
  // One round of the main loop: waits for the workers, then drains the queue once.
  static void oneUpdate() {
    lime::system::ThreadPool::shared().waitIdle();
    lime::system::MainQueue::shared().drain();
  }
  // Each test gets a fresh scratch directory for the files it writes.
  support::ScratchDir dir;
};

// A cache hit returns a future that is already complete, so a listener added by onComplete runs
// inside that call. A MOVIE_CLIP load with the cache on completes with null, while a TEMPLATE load
// raises instead of returning a failed future.
TEST_F(AssetsLoadTest, CacheHitsAreAlreadyComplete) {
  auto image = support::solidImage(1, 1, 0xff000000);
  Assets::cache->image->set("zelvic:ZelvicImage", Value(image));
  bool called = false;
  auto future = Assets::loadImage("zelvic:ZelvicImage");
  future->onComplete([&](const Value& v) { called = v.as<lime::graphics::Image>() == image; });
  EXPECT_TRUE(called) << "the listener runs inside onComplete";
  EXPECT_TRUE(Assets::loadAsset("zelvic:clip", "MOVIE_CLIP", true)->isComplete());
  EXPECT_TRUE(Assets::loadAsset("zelvic:clip", "MOVIE_CLIP", true)->anyValue().isNull());
  EXPECT_EQ(raised([] { Assets::loadAsset("x:y", "TEMPLATE", true); }), "Not sure how to get template: x:y");
}

// Before the preloader starts, a missing "default" library gives a message that mentions
// preloading, and an empty prefix as in ":pic" also means "default". Once the preloader has
// started, the message drops that part. Asking for "pic", an IMAGE, as FONT or as MOVIE_CLIP gives
// a failed future, but a MOVIE_CLIP load of a real MOVIE_CLIP without the cache raises. None of
// these messages reach the captured log lines.
TEST_F(AssetsLoadTest, FailuresAreFailedFuturesWithBareMessages) {
  auto app = lime::app::Application::create();
  app->preloader = lime::app::Preloader::create();
  EXPECT_EQ(failure(Assets::loadText("ZelvicText")),
            "There is no asset library named \"default\", or it is not yet preloaded");
  EXPECT_EQ(failure(Assets::loadImage(":pic")),
            "There is no asset library named \"default\", or it is not yet preloaded");
  std::dynamic_pointer_cast<lime::app::Preloader>(app->preloader)->start();
  EXPECT_EQ(failure(Assets::loadBytes("zelvic:x")), "There is no asset library named \"zelvic\"");
  Assets::registerLibrary("zelvic", SlowImageLibrary::create());
  EXPECT_EQ(failure(Assets::loadFont("zelvic:pic")), "There is no FONT asset with an ID of \"zelvic:pic\"");
  EXPECT_EQ(failure(Assets::loadAsset("zelvic:pic", "MOVIE_CLIP", false)),
            "There is no MOVIE_CLIP asset with an ID of \"zelvic:pic\"");
  EXPECT_EQ(raised([] { Assets::loadAsset("zelvic:clip", "MOVIE_CLIP", false); }), "Unknown asset type: MOVIE_CLIP");
  EXPECT_TRUE(lines.empty()) << "nothing goes through the log";
}

// loadText reaches the asynchronous-only asset through the library's own loadText, while the
// synchronous getText raises for the same id.
TEST_F(AssetsLoadTest, AnAssetThatIsOnlyAsynchronousStillLoads) {
  Assets::registerLibrary("zelvic", SlowImageLibrary::create());
  EXPECT_EQ(Assets::loadText("zelvic:remote")->anyValue().text(), "far remote");
  EXPECT_EQ(raised([] { Assets::getText("zelvic:remote"); }),
            "[lime.utils.Assets] ERROR: TEXT asset \"zelvic:remote\" exists, but only asynchronously");
}

// After settle, the cached load and a second cached load share one Image, and the load with the
// cache off gets its own. Only the one cached image appears in the image cache, and the font cache
// stays empty. The Bytes-classed entry completes at once with a value that is not an Image, so the
// cache refuses it and the refusal is raised at the call.
TEST_F(AssetsLoadTest, CompletedLoadsAreCached) {
  dir.write("a.png", support::pngFile(2, 1, 0xff123456));
  dir.write("t.txt", "text");
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "pic"}, {"type", "IMAGE"}, {"path", "a.png"}}),
       entry({{"id", "txt"}, {"type", "TEXT"}, {"path", "t.txt"}}),
       entry({{"id", "bytesAsImage"}, {"type", "IMAGE"}, {"className", "lime.utils.Bytes"}})},
      dir.root()));
  Assets::registerLibrary("zelvic", library);
  auto image = Assets::loadImage("zelvic:pic");
  auto uncached = Assets::loadImage("zelvic:pic", false);
  auto text = Assets::loadText("zelvic:txt");
  support::settle();
  ASSERT_TRUE(image->isComplete());
  EXPECT_EQ(Assets::cache->image->get("zelvic:pic").as<lime::graphics::Image>(),
            image->anyValue().as<lime::graphics::Image>());
  EXPECT_NE(uncached->anyValue().as<lime::graphics::Image>(), image->anyValue().as<lime::graphics::Image>());
  EXPECT_EQ(Assets::loadImage("zelvic:pic")->anyValue().as<lime::graphics::Image>(),
            image->anyValue().as<lime::graphics::Image>());
  EXPECT_EQ(text->anyValue().text(), "text");
  EXPECT_TRUE(Assets::cache->font->entries.empty());
  EXPECT_EQ(Assets::cache->image->entries.size(), 1u);
  // A value the cache refuses, already there when the load returns, is raised at the call.
  EXPECT_EQ(raised([] { Assets::loadImage("zelvic:bytesAsImage"); }), "Cannot cache non-Image asset:  as Image");
}

// The promise is completed with null only after loadImage has returned, so the refusal cannot be
// raised at the call. Instead it becomes a logged warning: the listener still receives null, and
// nothing is cached.
TEST_F(AssetsLoadTest, ARefusalAfterTheCallIsContained) {
  auto library = SlowImageLibrary::create();
  Assets::registerLibrary("zelvic", library);
  auto future = Assets::loadImage("zelvic:pic");
  Value received = Value("nothing yet");
  future->onComplete([&](const Value& v) { received = v; });
  ASSERT_EQ(library->promises.size(), 1u);
  library->promises[0]->complete(Value());
  EXPECT_TRUE(received.isNull()) << "every listener still receives the value";
  EXPECT_EQ(lines, (std::vector<std::string>{"[lime.utils.Assets] WARNING: Cannot cache non-Image asset: null as Image"}));
  EXPECT_FALSE(Assets::cache->image->exists("zelvic:pic"));
}

// For a registered library, loadLibrary returns that library's own pending load future. The empty
// name means "default", and an already-loaded library gives a future that is already complete.
TEST_F(AssetsLoadTest, LoadLibraryOfARegisteredLibraryIsItsLoad) {
  auto hand = support::HandLibrary::create();
  Assets::registerLibrary("zelvic", hand);
  EXPECT_EQ(Assets::loadLibrary("zelvic"), hand->pending->future);
  auto loaded = AssetLibrary::create();
  Assets::registerLibrary("default", loaded);
  loaded->load();
  auto again = Assets::loadLibrary("");
  ASSERT_TRUE(again->isComplete()) << "the empty name means \"default\"";
  EXPECT_EQ(again->value(), loaded);
}

// libraryPaths maps the name to its manifest file, and defaultRootPath makes the entry path
// "lib/z.txt" resolve against the scratch root. One update registers the library from the
// manifest, but the future stays pending while the preloaded 9-byte text loads. The last progress
// report is (9, 9), from that entry's size.
TEST_F(AssetsLoadTest, LoadLibraryReadsTheManifestOfTheLibraryPath) {
  dir.write("lib/zelvic.json",
            support::manifestText({entry({{"id", "ZelvicText"}, {"type", "TEXT"}, {"path", "lib/z.txt"}, {"size", 9},
                                          {"preload", true}})},
                                  "zelvic"));
  dir.write("lib/z.txt", "zelvic!!!");
  Assets::defaultRootPath = String(dir.root());
  Assets::libraryPaths->set("zelvic", Value(dir.path("lib/zelvic.json")));
  std::vector<std::pair<int, int>> pairs;
  auto future = Assets::loadLibrary("zelvic");
  future->onProgress([&](int l, int t) { pairs.emplace_back(l, t); });
  EXPECT_FALSE(Assets::getLibrary("zelvic")) << "nothing before the manifest arrives";
  oneUpdate();
  auto library = Assets::getLibrary("zelvic");
  ASSERT_TRUE(library) << "registered once the manifest is in";
  EXPECT_TRUE(future->isPending());
  EXPECT_EQ(library->paths->get("ZelvicText").text(), dir.root() + "/lib/z.txt");
  support::settle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(future->value(), library);
  EXPECT_EQ(pairs.back(), std::make_pair(9, 9));
  EXPECT_EQ(Assets::getText("zelvic:ZelvicText"), "zelvic!!!");
}

// A bundle path loads the library.json inside it, and its root is the bundle, so "t.txt" resolves
// within the bundle. Each library is registered under the exact string given, and its asset ids
// are prefixed with that string.
TEST_F(AssetsLoadTest, LoadLibraryOfABundleOrAPath) {
  dir.write("x.bundle/library.json",
            support::manifestText({entry({{"id", "t"}, {"type", "TEXT"}, {"path", "t.txt"}, {"preload", true}})}));
  dir.write("x.bundle/t.txt", "in the bundle");
  dir.write("plain.json", support::manifestText({entry({{"id", "p"}, {"type", "TEXT"}})}));
  String bundle(dir.path("x.bundle"));
  String plain(dir.path("plain.json"));
  auto fromBundle = Assets::loadLibrary(bundle);
  auto fromPath = Assets::loadLibrary(plain);
  support::settle();
  ASSERT_TRUE(fromBundle->isComplete()) << failure(fromBundle);
  EXPECT_EQ(fromBundle->value()->cachedText->get("t").text(), "in the bundle");
  EXPECT_EQ(Assets::getLibrary(bundle), fromBundle->value()) << "registered under the name as given";
  ASSERT_TRUE(fromPath->isComplete());
  EXPECT_TRUE(Assets::exists(plain + ":p", "TEXT"));
}

// Files that cannot be read or parsed fail as an unknown library, an empty file as a manifest that
// cannot be parsed, and an unknown library class as a library that cannot be opened. In every case
// nothing is registered.
TEST_F(AssetsLoadTest, LoadLibraryFailuresRegisterNothing) {
  dir.write("notjson.json", "this is { not json");
  dir.write("badassets.json", "{\"assets\":\"@@\"}");
  dir.write("empty.json", "");
  dir.write("noclass.json", support::manifestText({entry({{"id", "a"}})}, "x", "no.Such.Library"));
  struct Case {
    const char* file;
    std::string message;  // with NAME for the name
  };
  const Case cases[] = {
      {"missing.json", "There is no asset library with an ID of \"NAME\""},
      {"notjson.json", "There is no asset library with an ID of \"NAME\""},
      {"badassets.json", "There is no asset library with an ID of \"NAME\""},
      {"empty.json", "Cannot parse asset manifest for library \"NAME\""},
      {"noclass.json", "Cannot open library \"NAME\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name = dir.path(c.file);
    auto future = Assets::loadLibrary(String(name));
    EXPECT_TRUE(future->isPending()) << "read on a worker: nothing settles inside the call";
    support::settle();
    std::string expected = c.message;
    // Substitutes the full file path, since the registry names the library by the path it was
    // given.
    expected.replace(expected.find("NAME"), 4, name);
    EXPECT_EQ(failure(future), expected);
    EXPECT_FALSE(Assets::hasLibrary(String(name)));
  }
  EXPECT_TRUE(Assets::libraries->entries.empty());
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] WARNING"),
            (std::vector<std::string>{"[lime.utils.AssetLibrary] WARNING: Could not find library type: no.Such.Library"}));
  // A file that cannot be read or parsed is named with the cause before the
  // registry's own message.
  auto warnings = linesFrom("[lime.utils.Assets] WARNING: Cannot load the manifest \"");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("missing.json\": Cannot read file"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("notjson.json\": Invalid JSON"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("badassets.json\": Invalid char @ at position 0"), std::string::npos) << warnings[2];
}

// What the library's construction raises leaves the main loop as it was
// raised, instead of a message that hides it.
TEST_F(AssetsLoadTest, ALibraryThatCannotBeMadeRaisesItsOwnError) {
  // The second entry lacks an "id", so building the library raises out of settle instead of
  // failing the future. The future stays pending, and nothing is registered.
  dir.write("noid.json", support::manifestText({entry({{"id", "a"}}), entry({{"type", "TEXT"}})}));
  auto future = Assets::loadLibrary(String(dir.path("noid.json")));
  EXPECT_EQ(raised([] { support::settle(); }), "Invalid asset manifest: asset entry 1 has no \"id\"");
  EXPECT_TRUE(future->isPending());
  EXPECT_TRUE(Assets::libraries->entries.empty());
}

// A change dispatched by the loaded library reaches Assets::onChange once and leaves the font
// cache alone. After unloadLibrary, one listener remains on the library.
TEST_F(AssetsLoadTest, ALibraryLoadedByNamePassesChangesOnWithoutClearingTheCache) {
  dir.write("m.json", support::manifestText({entry({{"id", "a"}, {"type", "TEXT"}})}));
  auto future = Assets::loadLibrary(String(dir.path("m.json")));
  support::settle();
  ASSERT_TRUE(future->isComplete());
  int changes = 0;
  Assets::onChange->add([&] { ++changes; });
  Assets::cache->font->set("kept", Value("font"));
  future->value()->onChange->dispatch();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Assets::cache->font->exists("kept"));
  Assets::unloadLibrary(String(dir.path("m.json")));
  EXPECT_EQ(future->value()->onChange->size(), 1u) << "unloading removes only the registry's own listener";
}

}  // namespace
