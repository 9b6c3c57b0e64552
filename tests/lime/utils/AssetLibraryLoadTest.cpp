// Loading and preloading of lime.utils.AssetLibrary.
#include <gtest/gtest.h>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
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
using lime::utils::Bytes;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using support::raised;
using Pairs = std::vector<std::pair<int, int>>;

// Like the other asset tests, this fixture collects the library's log output in lines, read back
// through linesFrom, and registers the extra test classes before each test.
class AssetLibraryLoadTest : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerAssetTestClasses();
  }
  // Records every progress pair of a load.
  AssetLibrary::LibraryFuture watch(const AssetLibrary::LibraryFuture& f) {
    // The listener captures this, so the fixture must outlive the future's reports; pairs keeps
    // each (loaded, total) in report order.
    f->onProgress([this](int l, int t) { pairs.emplace_back(l, t); });
    return f;
  }
  Pairs pairs;
};

// Builds a runtime Array of strings, the form a pathGroup entry takes.
Value strings(std::vector<std::string> items) {
  auto a = runtime::make<runtime::Array>();
  for (const auto& s : items) a->push(Value(s));
  return Value(a);
}

// With no entry flagged preload, load has nothing to wait for, so its future is complete on return
// and both asset counts read 1.
TEST_F(AssetLibraryLoadTest, WithoutPreloadedAssetsLoadCompletesInsideTheCall) {
  auto library = AssetLibrary::fromManifest(support::manifest({entry({{"id", "a"}, {"type", "TEXT"}, {"path", "x"}})}));
  auto future = library->load();
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(future->value(), library);
  EXPECT_TRUE(library->loaded);
  EXPECT_EQ(library->assetsLoaded, 1);
  EXPECT_EQ(library->assetsTotal, 1);
  // A second load on a loaded library returns a new completed future, while library->promise stays
  // the completed one from the first load.
  auto again = library->load();
  EXPECT_TRUE(again->isComplete());
  EXPECT_NE(again, future) << "a loaded library answers with a new completed future";
  ASSERT_TRUE(library->promise) << "the promise is kept once complete";
  EXPECT_TRUE(library->promise->isComplete());
  // The promise is also readable by name, and it is the very same object.
  EXPECT_EQ(runtime::getField(Value(library), "promise").as<lime::app::Promise<Ref<AssetLibrary>>>(), library->promise);
  // Nothing is logged when nothing is preloaded.
  EXPECT_TRUE(lines.empty());
  // The future handed out carries the library; the library and its own
  // promise do not keep each other alive.
  runtime::Weak<AssetLibrary> gone = library;
  library.reset();
  again.reset();
  // After library and again are dropped, only future still holds the library, so the weak
  // reference stays alive.
  ASSERT_FALSE(gone.expired());
  auto promise = gone.lock()->promise;
  bool heard = false;
  future->onComplete([&](const Ref<AssetLibrary>& value) { heard = value != nullptr; });
  EXPECT_TRUE(heard) << "a later listener of the kept future still gets the library";
  future.reset();
  // Releasing the last future frees the library; the promise copied out lives on by itself and
  // stays complete.
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(promise->isComplete());
}

// A caller that keeps only the future of a load still running gets the
// library when it completes; a second call meanwhile gives the same future.
TEST_F(AssetLibraryLoadTest, APendingLoadFutureKeptAloneCarriesItsLibrary) {
  support::ScratchDir dir;
  dir.write("a.txt", "alpha");
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "a"}, {"type", "TEXT"}, {"path", "a.txt"}, {"size", 10}, {"preload", true}})}, dir.root()));
  auto future = library->load();
  // A preloaded file is read asynchronously, so the future stays pending until support::settle
  // runs the pending work.
  ASSERT_TRUE(future->isPending());
  EXPECT_EQ(library->load(), future);
  // Only the future holds the library after the reset, and it must still complete with that
  // library.
  runtime::Weak<AssetLibrary> weak = library;
  library.reset();
  support::settle();
  ASSERT_TRUE(future->isComplete());
  Ref<AssetLibrary> heard;
  future->onComplete([&](const Ref<AssetLibrary>& value) { heard = value; });
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard, weak.lock());
  EXPECT_EQ(heard->cachedText->get("a").text(), "alpha");
}

// Three of the five entries are preloaded: d has preload false and f has no preload flag.
TEST_F(AssetLibraryLoadTest, PreloadsEveryFlaggedAssetFromItsFile) {
  support::ScratchDir dir;
  dir.write("a.txt", "alpha");
  dir.write("b.bin", std::string("\x01\x02\x03", 3));
  dir.write("c.png", support::pngFile(2, 2, 0xffff0000));
  dir.write("d.wav", support::wavFile(100));
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "a"}, {"type", "TEXT"}, {"path", "a.txt"}, {"size", 10}, {"preload", true}}),
       entry({{"id", "b"}, {"type", "BINARY"}, {"path", "b.bin"}, {"size", 20}, {"preload", true}}),
       entry({{"id", "c"}, {"type", "IMAGE"}, {"path", "c.png"}, {"size", 30}, {"preload", true}}),
       entry({{"id", "d"}, {"type", "MUSIC"}, {"path", "d.wav"}, {"size", 40}, {"preload", false}}),
       entry({{"id", "f"}, {"type", "FONT"}, {"path", support::kFontPath}, {"size", 50}})},
      dir.root()));
  // f's path is replaced by kFontPath as given, instead of being joined to the scratch root.
  library->paths->set("f", Value(support::kFontPath));
  // bytesTotal counts only preloaded entries: 10 + 20 + 30 = 60.
  EXPECT_EQ(library->bytesTotal, 60);
  auto future = watch(library->load());
  EXPECT_TRUE(future->isPending());
  // assetsTotal is one more than the three preloaded assets, just as it was 1 with none preloaded;
  // the Loaded lines below count against 3.
  EXPECT_EQ(library->assetsTotal, 4);
  // The Preloading lines are written synchronously inside load, in manifest order.
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] Preloading"),
            (std::vector<std::string>{"[lime.utils.AssetLibrary] Preloading asset: a [TEXT]",
                                      "[lime.utils.AssetLibrary] Preloading asset: b [BINARY]",
                                      "[lime.utils.AssetLibrary] Preloading asset: c [IMAGE]"}));
  support::settle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_TRUE(library->loaded);
  auto loadedLines = linesFrom("[lime.utils.AssetLibrary] Loaded");
  ASSERT_EQ(loadedLines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(loadedLines[i].ends_with("(" + std::to_string(i + 1) + "/3)")) << loadedLines[i];
  }
  ASSERT_FALSE(pairs.empty());
  // Progress ends at (60, 60), and the loaded count never goes down from one report to the next.
  EXPECT_EQ(pairs.back(), std::make_pair(60, 60));
  for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_LE(pairs[i - 1].first, pairs[i].first);
  EXPECT_EQ(library->cachedText->get("a").text(), "alpha");
  EXPECT_EQ(library->cachedBytes->get("b").as<Bytes>()->length(), 3);
  EXPECT_EQ(library->cachedImages->get("c").as<lime::graphics::Image>()->getPixel32(0, 0), 0xffff0000u);
  // d was not preloaded, so no buffer is cached for it.
  EXPECT_FALSE(library->cachedAudioBuffers->exists("d"));
  EXPECT_EQ(library->bytesLoaded, 60);
}

// An asset already in cachedText is finished inside load without reading a file: its line shows
// (0/1) and its size 5 is added to bytesLoaded at once, while b still waits for settle.
TEST_F(AssetLibraryLoadTest, ACachedAssetCompletesDuringLoad) {
  support::ScratchDir dir;
  dir.write("b.txt", "bravo");
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "a"}, {"type", "TEXT"}, {"size", 5}, {"preload", true}}),
       entry({{"id", "b"}, {"type", "TEXT"}, {"path", "b.txt"}, {"size", 7}, {"preload", true}})},
      dir.root()));
  library->cachedText->set("a", Value("cached"));
  auto future = library->load();
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] Loaded"),
            (std::vector<std::string>{"[lime.utils.AssetLibrary] Loaded asset: a [TEXT] (0/1)"}));
  EXPECT_EQ(library->bytesLoaded, 5);
  EXPECT_TRUE(future->isPending());
  support::settle();
  EXPECT_TRUE(future->isComplete());
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] Loaded").back(),
            "[lime.utils.AssetLibrary] Loaded asset: b [TEXT] (2/2)");
}

// Calls the progress handler directly with sizes of 1000, so bytesLoaded can be traced report by
// report. With a total, an asset counts loaded/total of its size: 300/600 of 1000 is 500. With no
// total, the raw bytes count, capped at the size. A later report replaces the asset's earlier
// share: c goes from 400 to 200, giving 2400 and then 2200.
TEST_F(AssetLibraryLoadTest, ProgressReportsBecomeSharesOfTheSize) {
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "a"}, {"size", 1000}}), entry({{"id", "b"}, {"size", 1000}}), entry({{"id", "c"}, {"size", 1000}}),
       entry({{"id", "d"}, {"size", 1000}})}));
  // load_onProgress needs the promise and bytesLoadedCache that load would normally create, so
  // both are made by hand, and assetsTotal is set directly.
  library->promise = runtime::make<lime::app::Promise<Ref<AssetLibrary>>>();
  library->bytesLoadedCache = runtime::make<runtime::StringMap>();
  library->assetsTotal = 100;
  watch(library->promise->future);
  struct Step {
    const char* id;
    int loaded;
    int total;
    int expectedBytes;
  };
  const Step steps[] = {
      {"a", 300, 600, 500},    // half of the size
      {"a", 900, 600, 1000},   // capped at the size
      {"a", 0, 600, 1000},     // nothing loaded: ignored
      {"b", 1500, 0, 2000},    // no total: the bytes, cut to the size
      {"c", 400, 0, 2400},     // no total: the bytes
      {"c", 200, 0, 2200},     // a lower report lowers the count
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.id) + " " + std::to_string(s.loaded) + "/" + std::to_string(s.total));
    library->load_onProgress(s.id, s.loaded, s.total);
    EXPECT_EQ(library->bytesLoaded, s.expectedBytes);
  }
  EXPECT_EQ(pairs.size(), 5u) << "the ignored report is not passed on";
  // A completion replaces an asset's reported bytes with its full size: a is already at 1000 and
  // adds 0, c goes from 200 to 1000 (2200 + 800 = 3000), and d adds its whole 1000 (4000).
  library->_assetLoaded("a");
  EXPECT_EQ(library->bytesLoaded, 2200) << "a completion after a full report adds nothing";
  library->_assetLoaded("c");
  EXPECT_EQ(library->bytesLoaded, 3000) << "a completion tops the asset up to its size";
  library->_assetLoaded("d");
  EXPECT_EQ(library->bytesLoaded, 4000) << "a completion without reports adds the full size";
}

// A missing preload file fails the future with the asset id and the read error; the other asset is
// still loaded and cached, but loaded stays false.
TEST_F(AssetLibraryLoadTest, AFailedAssetFailsTheLoadForGood) {
  support::ScratchDir dir;
  dir.write("ok.txt", "fine");
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "gone"}, {"type", "BINARY"}, {"path", "gone.bin"}, {"size", 5}, {"preload", true}}),
       entry({{"id", "ok"}, {"type", "TEXT"}, {"path", "ok.txt"}, {"size", 5}, {"preload", true}})},
      dir.root()));
  auto future = library->load();
  EXPECT_EQ(library->load(), future) << "a load in progress answers with its own future";
  support::settle();
  EXPECT_EQ(support::failure(future), "Error loading asset \"gone\": Cannot read file \"" + dir.path("gone.bin") +
                                          "\": No such file or directory");
  EXPECT_FALSE(library->loaded);
  EXPECT_EQ(library->cachedText->get("ok").text(), "fine") << "assets that still arrive are kept";
  EXPECT_EQ(library->load(), future) << "a failed load stays failed";
  // A later failure notifies nobody, but later listeners get the latest error.
  int calls = 0;
  future->onError([&](const Value&) { ++calls; });
  // A second error arrives after the load has already failed.
  library->load_onError("ok", Value("late"));
  // The one call is the already-stored failure replayed to the listener added after it; the later
  // error does not call it again.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(support::failure(library->load()), "Error loading asset \"ok\": late");
  // Error texts: a null or empty error gives the bare message.
  for (const Value& error : {Value(), Value("")}) {
    auto other = AssetLibrary::create();
    // load_onError fails the library's promise, so a bare one is made for a library that never
    // loaded.
    other->promise = runtime::make<lime::app::Promise<Ref<AssetLibrary>>>();
    other->load_onError("x", error);
    EXPECT_EQ(support::failure(other->promise->future), "Error loading asset \"x\"");
  }
}

// Only one is preloaded. The file its group loads also fills two, whose group names that file,
// with the very same buffer; three's other file is left alone. The shared fill adds no log line
// and none of two's size, so bytesLoaded is 4.
TEST_F(AssetLibraryLoadTest, SoundsWhosePathGroupsShareAFileShareTheBuffer) {
  support::ScratchDir dir;
  dir.write("s.wav", support::wavFile(50));
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "one"}, {"type", "SOUND"}, {"pathGroup", strings({"missing.ogg", "s.wav"})}, {"size", 4},
              {"preload", true}}),
       entry({{"id", "two"}, {"type", "MUSIC"}, {"pathGroup", strings({"s.wav"})}, {"size", 6}}),
       entry({{"id", "three"}, {"type", "MUSIC"}, {"pathGroup", strings({"other.wav"})}, {"size", 6}})},
      dir.root()));
  auto future = library->load();
  support::settle();
  ASSERT_TRUE(future->isComplete());
  auto buffer = library->cachedAudioBuffers->get("one").as<lime::media::AudioBuffer>();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->frames(), 50);
  EXPECT_EQ(library->cachedAudioBuffers->get("two").as<lime::media::AudioBuffer>(), buffer);
  EXPECT_FALSE(library->cachedAudioBuffers->exists("three"));
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] Loaded").size(), 1u) << "only the loaded sound is counted";
  EXPECT_EQ(library->bytesLoaded, 4);
}

// The typed loaders build class-named assets by constructing the class, serve text from cached
// bytes and read files asynchronously.
TEST_F(AssetLibraryLoadTest, TypedLoadsTakeTheirSourcesInOrder) {
  support::ScratchDir dir;
  dir.write("a.png", support::pngFile(1, 1, 0xff00ff00));
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "png"}, {"type", "IMAGE"}, {"path", "a.png"}}),
       entry({{"id", "font"}, {"type", "FONT"}, {"path", support::kFontPath}}),
       entry({{"id", "classImage"}, {"type", "IMAGE"}, {"className", "lime.graphics.Image"}}),
       entry({{"id", "gone"}, {"type", "TEXT"}, {"path", "gone.txt"}})},
      dir.root()));
  library->paths->set("font", Value(support::kFontPath));
  library->cachedBytes->set("b", Value(Bytes::ofString("from bytes")));

  auto classMade = library->loadImage("classImage");
  // Class-made and cache-served results complete inside the call; only file reads wait for settle.
  ASSERT_TRUE(classMade->isComplete());
  EXPECT_TRUE(classMade->anyValue().as<lime::graphics::Image>());
  auto fontOfAnotherClass = library->loadFont("classImage");
  ASSERT_TRUE(fontOfAnotherClass->isComplete());
  EXPECT_TRUE(fontOfAnotherClass->anyValue().isNull()) << "no error, just no font";
  auto textFromBytes = library->loadText("b");
  ASSERT_TRUE(textFromBytes->isComplete());
  EXPECT_EQ(textFromBytes->anyValue().text(), "from bytes");
  // loadText keeps the text it made from cached bytes, unlike getText.
  EXPECT_EQ(library->cachedText->get("b").text(), "from bytes");

  auto png = library->loadAsset("png", "IMAGE");
  auto font = library->loadAsset("font", "FONT");
  auto gone = library->loadAsset("gone", "TEXT");
  // Loading the PNG as MUSIC must settle one way or the other; only a still-pending result fails
  // the check below.
  auto music = library->loadAsset("png", "MUSIC");
  EXPECT_TRUE(png->isPending());
  support::settle();
  EXPECT_EQ(png->anyValue().as<lime::graphics::Image>()->getPixel32(0, 0), 0xff00ff00u);
  EXPECT_EQ(font->anyValue().as<lime::text::Font>()->name, "DejaVu Sans");
  EXPECT_TRUE(support::failure(gone).starts_with("Cannot read file \"" + dir.path("gone.txt") + "\""))
      << support::failure(gone);
  EXPECT_NE(support::failure(music), "<pending>");
  EXPECT_TRUE(library->cachedImages->entries.empty()) << "typed loads store nothing";

  // TEMPLATE, unknown and null types raise synchronously instead of returning a failed future.
  EXPECT_EQ(raised([&] { library->loadAsset("png", "TEMPLATE"); }), "Not sure how to load template: png");
  EXPECT_EQ(raised([&] { library->loadAsset("png", "MOVIE_CLIP"); }), "Unknown asset type: MOVIE_CLIP");
  EXPECT_EQ(raised([&] { library->loadAsset("png", String()); }), "Unknown asset type: null");
}

// Preloaded entries with no loader, TEMPLATE or no type at all, are still logged and still counted
// in bytesTotal (30 + 10), but assetsTotal stays 1 and the future completes at once.
TEST_F(AssetLibraryLoadTest, OtherPreloadedTypesAreSkippedButCounted) {
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "t"}, {"type", "TEMPLATE"}, {"size", 30}, {"preload", true}}),
       entry({{"id", "u"}, {"size", 10}, {"preload", true}})}));
  auto future = library->load();
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(library->assetsTotal, 1);
  EXPECT_EQ(library->bytesTotal, 40);
  EXPECT_EQ(lines, (std::vector<std::string>{"[lime.utils.AssetLibrary] Preloading asset: t [TEMPLATE]",
                                             "[lime.utils.AssetLibrary] Preloading asset: u [null]"}));
}

// A type written by name as something else than a String names no type.
TEST_F(AssetLibraryLoadTest, PreloadedTypesOfAnotherKindAreSkipped) {
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "t"}, {"type", "TEXT"}, {"path", "x"}, {"size", 30}, {"preload", true}})}));
  // types holds Values, so a number written there reaches load, shows as 5 in the log and is
  // skipped like any unknown type.
  library->types->set("t", Value(5));
  auto future = library->load();
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(library->assetsTotal, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"[lime.utils.AssetLibrary] Preloading asset: t [5]"}));
}

// The static loaders either return a future that fails at once, for a null path or a null
// manifest, or one that completes or fails after settle.
TEST_F(AssetLibraryLoadTest, StaticLoaders) {
  support::ScratchDir dir;
  dir.write("lib/a.txt", "text a");
  std::string text = support::manifestText(
      {entry({{"id", "a"}, {"type", "TEXT"}, {"path", "a.txt"}, {"size", 6}, {"preload", true}})}, "lib");
  dir.write("lib/library.json", text);
  dir.write("bad/library.json", support::manifestText({entry({{"id", "a"}})}, "bad", "no.Such.Class"));

  auto fromFile = AssetLibrary::loadFromFile(dir.path("lib/library.json"));
  auto missing = AssetLibrary::loadFromFile(dir.path("nothing.json"));
  auto badClass = AssetLibrary::loadFromFile(dir.path("bad/library.json"));
  // Both fail before any work is queued, so their futures have already failed without settle.
  EXPECT_EQ(support::failure(AssetLibrary::loadFromFile(String())), "Could not load asset manifest");
  EXPECT_EQ(support::failure(AssetLibrary::loadFromManifest(nullptr)), "Could not load asset manifest");
  support::settle();
  ASSERT_TRUE(fromFile->isComplete());
  EXPECT_EQ(fromFile->value()->cachedText->get("a").text(), "text a");
  EXPECT_TRUE(support::failure(missing).starts_with("Cannot read file")) << support::failure(missing);
  EXPECT_EQ(support::failure(badClass), "Could not load asset manifest");
  // An unknown library class is logged as a warning, and the load then fails with the generic
  // manifest message.
  EXPECT_EQ(linesFrom("[lime.utils.AssetLibrary] WARNING"),
            (std::vector<std::string>{"[lime.utils.AssetLibrary] WARNING: Could not find library type: no.Such.Class"}));

  // A manifest with nothing preloaded gives a completed future straight from the bytes.
  auto fromBytes = AssetLibrary::loadFromBytes(Bytes::ofString(support::manifestText({entry({{"id", "x"}})})));
  EXPECT_TRUE(fromBytes->isComplete());
  auto badBytes = AssetLibrary::loadFromBytes(Bytes::ofString(support::manifestText({entry({{"type", "TEXT"}})})));
  // Bytes are checked by the same entry validation as fromManifest, with the same message.
  EXPECT_EQ(support::failure(badBytes), "Invalid asset manifest: asset entry 0 has no \"id\"");
}

}  // namespace
