/*
 * Drives lime.app.Preloader by hand to pin down its progress arithmetic, log order and completion
 * rules. Libraries are HandLibrary objects, registered under a name or passed directly, and each
 * test moves them on through their pending progress, finish and error calls so every pair and log
 * line can be checked in sequence. CountingPreloader records what update and start receive, and
 * the fixture's make routes onProgress and onComplete into the same lines list the preloader logs
 * into. The rules checked: a name counts 200 bytes until its first reported total, repeated names
 * are dropped, library objects load before names, and onComplete fires once.
 */
#include "lime/app/Preloader.h"

#include <gtest/gtest.h>

#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/AssetTestClasses.h"

namespace {

using lime::app::Preloader;
using lime::utils::AssetLibrary;
using lime::utils::Assets;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::HandLibrary;
using Lines = std::vector<std::string>;

// Counts what the virtual operations receive.
class CountingPreloader : public Preloader {
 public:
  static Ref<CountingPreloader> create() {
    auto p = runtime::make<CountingPreloader>();
    p->construct();
    return p;
  }
  // The base class subscribes update to onProgress from construction (see ByName), so this list
  // gets the same pairs as the log, in the same order.
  void update(std::int32_t loaded, std::int32_t total) override { updates.emplace_back(loaded, total); }
  // load calls start once everything is in, so starts is 1 after a completed load; the base start
  // is what marks the preloader complete.
  void start() override {
    ++starts;
    Preloader::start();
  }
  std::vector<std::pair<int, int>> updates;
  int starts = 0;
};

// Progress pairs and completions go into the log's lines, so that their order
// against the log lines shows.
class PreloaderTest : public support::AssetTest {
 protected:
  // Both listeners write into lines, which also collects the preloader's log, so where a pair
  // falls among the log lines is part of what each test checks.
  Ref<CountingPreloader> make() {
    auto p = CountingPreloader::create();
    p->onProgress->add([this](int l, int t) { lines.push_back("(" + std::to_string(l) + ", " + std::to_string(t) + ")"); });
    p->onComplete->add([this] { lines.push_back("complete"); });
    return p;
  }
  // Registering the library under a name lets addLibraryName find it without any manifest file.
  Ref<HandLibrary> named(const char* name) {
    auto library = HandLibrary::create();
    Assets::registerLibrary(name, library);
    return library;
  }
};

const std::string V = "[lime.app.Preloader] ";

// With nothing added, load reports (0, 0), logs completion and dispatches onComplete before it
// returns; a later start adds no lines.
TEST_F(PreloaderTest, NothingToLoadCompletesInsideLoad) {
  auto p = make();
  p->Preloader::create(Value());
  p->load();
  EXPECT_EQ(lines, (Lines{"(0, 0)", V + "Preload complete", "complete"}));
  EXPECT_TRUE(p->complete);
  EXPECT_EQ(p->loadedLibraries, 0);
  p->start();
  EXPECT_EQ(lines.size(), 3u) << "onComplete is dispatched once";
  EXPECT_EQ(p->starts, 2);
}

TEST_F(PreloaderTest, TwoNamedLibrariesGiveTheExactPairs) {
  auto zelvic = named("zelvic");
  auto fallback = named("default");
  auto p = make();
  p->addLibraryName("zelvic");
  p->addLibraryName("default");
  // The repeated name is dropped, so the list stays at two and zelvic is loaded once.
  p->addLibraryName("zelvic");
  EXPECT_EQ(p->libraryNames->length(), 2u);
  p->load();
  // The first total replaces zelvic's 200-byte estimate: 400 - 200 + 1000 = 1200.
  zelvic->pending->progress(0, 1000);
  zelvic->pending->progress(600, 1000);
  // A library that finishes without reporting counts its 200; the log line comes first, then the
  // pair 600 + 200 = 800.
  fallback->finish();
  zelvic->pending->progress(1000, 1000);
  EXPECT_FALSE(p->complete);
  // The last finish reports (1200, 1200) a second time, then logs completion and dispatches
  // onComplete.
  zelvic->finish();
  EXPECT_EQ(lines, (Lines{"(0, 400)", V + "Preloading asset library: zelvic", V + "Preloading asset library: default",
                          "(0, 1200)", "(600, 1200)", V + "Loaded asset library: default [1/2]", "(800, 1200)",
                          "(1200, 1200)", V + "Loaded asset library: zelvic [2/2]", "(1200, 1200)",
                          V + "Preload complete", "complete"}));
  EXPECT_EQ(p->updates.size(), 6u) << "update hears every pair";
  EXPECT_EQ(p->updates.back(), std::make_pair(1200, 1200));
  EXPECT_EQ(zelvic->loads, 1);
}

TEST_F(PreloaderTest, NamedLibraryReportsAreBoundedByTheirTotals) {
  auto over = named("over");
  auto zero = named("zero");
  auto growing = named("growing");
  auto p = make();
  for (const char* n : {"over", "zero", "growing"}) p->addLibraryName(n);
  p->load();
  EXPECT_EQ(p->bytesTotal, 600);
  // 1500 of 1000 is clamped to 1000, and the total becomes 600 - 200 + 1000 = 1400.
  over->pending->progress(1500, 1000);
  EXPECT_EQ(p->bytesLoaded, 1000) << "a report counts at most its total";
  EXPECT_EQ(p->bytesTotal, 1400);
  std::size_t before = lines.size();
  // With a total of 0 the report changes nothing and no pair is sent.
  zero->pending->progress(50, 0);
  EXPECT_EQ(lines.size(), before) << "a report without a total is ignored";
  // The estimate is counted as loaded: 1000 + 200.
  zero->finish();
  EXPECT_EQ(p->bytesLoaded, 1200) << "it counts 200 on completion";
  growing->pending->progress(100, 1000);
  // The second total, 2000, is not taken: the total stays 1400 - 200 + 1000 = 2200, while loaded
  // becomes 1000 + 200 + 1500 = 2700, above the total.
  growing->pending->progress(1500, 2000);
  EXPECT_EQ(p->bytesTotal, 2200) << "the first total stays";
  EXPECT_EQ(p->bytesLoaded, 2700) << "later values count up to their own total";
  growing->finish();
  // 1000 + 200 + 1000, equal to the total again.
  EXPECT_EQ(p->bytesLoaded, 2200) << "completion sets the share back to the first total";
  over->finish();
  EXPECT_TRUE(p->complete);
  EXPECT_EQ(p->bytesLoaded, p->bytesTotal);
}

// done is already loaded with 30 preloaded bytes, hand counts its bytesTotal of 70, and the name
// later counts 200.
TEST_F(PreloaderTest, LibraryObjectsComeBeforeNames) {
  auto done = AssetLibrary::fromManifest(support::manifest({support::entry({{"id", "a"}, {"size", 30}, {"preload", true}})}));
  done->load();  // its only asset has no loadable type: loaded at once
  auto hand = HandLibrary::create();
  hand->bytesTotal = 70;
  auto later = named("later");
  auto p = make();
  p->addLibrary(done);
  p->addLibrary(hand);
  p->addLibraryName("later");
  lines.clear();
  // The finished object is logged as loaded at once and gives (30, 100), 30 of 30 + 70; the name's
  // 200 is then added to the total, though the name has not started loading.
  p->load();
  EXPECT_EQ(lines, (Lines{V + "Preloading asset library", V + "Loaded asset library [1/3]", "(30, 100)",
                          V + "Preloading asset library", "(30, 300)"}));
  EXPECT_EQ(later->loads, 0) << "names wait for every library object";
  // For a library object the report's total is not taken: loaded becomes 30 + 50 = 80 and the
  // total stays 300.
  hand->pending->progress(50, 999);
  // Finishing hand counts its full 70, giving (100, 300), and only then does the name start
  // loading.
  hand->finish();
  EXPECT_EQ(later->loads, 1);
  // later never reported, so its finish counts the 200 estimate: 300 of 300.
  later->finish();
  EXPECT_EQ(lines, (Lines{V + "Preloading asset library", V + "Loaded asset library [1/3]", "(30, 100)",
                          V + "Preloading asset library", "(30, 300)", "(80, 300)", V + "Loaded asset library [2/3]", "(100, 300)",
                          V + "Preloading asset library: later", V + "Loaded asset library: later [3/3]", "(300, 300)",
                          V + "Preload complete", "complete"}));
}

TEST_F(PreloaderTest, OneFinishedLibraryObject) {
  auto done = AssetLibrary::create();
  done->load();
  auto p = make();
  p->addLibrary(done);
  p->load();
  // The completion inside load reports a pair of its own; the end of load reports again and completes.
  EXPECT_EQ(lines, (Lines{V + "Preloading asset library", V + "Loaded asset library [1/1]", "(0, 0)", "(0, 0)",
                          V + "Preload complete", "complete"}));
}

// With simulateProgress set, loading and finishing are still logged, but no pair is sent, start is
// not called and the preloader stays incomplete.
TEST_F(PreloaderTest, SimulatedProgressNeitherReportsNorCompletes) {
  auto hand = named("lib");
  auto p = make();
  p->simulateProgress = true;
  p->addLibraryName("lib");
  p->load();
  hand->pending->progress(10, 100);
  hand->finish();
  EXPECT_EQ(lines, (Lines{V + "Preloading asset library: lib", V + "Loaded asset library: lib [1/1]"}));
  EXPECT_EQ(p->starts, 0);
  EXPECT_FALSE(p->complete);
  EXPECT_TRUE(p->updates.empty());
}

TEST_F(PreloaderTest, AFailedLibraryRaisesTheErrorLineAndNeverCompletes) {
  auto p = make();
  // No file exists at this path.
  p->addLibraryName(String(support::ScratchDir().path("missing.json")));
  p->load();
  // settle runs the pending work, and the lookup's failure comes out as this raised error line;
  // the preloader counts no library and stays incomplete.
  std::string error = support::raised([] { support::settle(); });
  EXPECT_TRUE(error.starts_with("[lime.app.Preloader] ERROR: There is no asset library with an ID of ")) << error;
  EXPECT_FALSE(p->complete);
  EXPECT_EQ(p->loadedLibraries, 0);
  auto hand = HandLibrary::create();
  auto q = make();
  q->addLibrary(hand);
  q->load();
  // An error from a library object is raised with the preloader's prefix followed by the error's
  // text.
  EXPECT_EQ(support::raised([&] { hand->pending->error(Value("broken")); }), "[lime.app.Preloader] ERROR: broken");
  EXPECT_FALSE(q->complete);
}

// Built through the reflection registry with no arguments: update already listens on onProgress,
// repeated names are dropped, and start alone marks it complete without any load.
TEST_F(PreloaderTest, ByName) {
  const auto* cls = runtime::registry().findClass("lime.app.Preloader");
  ASSERT_TRUE(cls);
  Value p = Value(cls->construct({}));
  EXPECT_FALSE(runtime::getField(p, "complete").boolValue());
  EXPECT_EQ(runtime::getField(p, "onProgress").as<lime::app::Event<void(std::int32_t, std::int32_t)>>()->size(), 1u)
      << "update listens from the start";
  runtime::callMethod(p, "addLibraryName", {Value("x")});
  runtime::callMethod(p, "addLibraryName", {Value("x")});
  EXPECT_EQ(runtime::getField(p, "libraryNames").as<runtime::Array>()->length(), 1u);
  runtime::callMethod(p, "start");
  EXPECT_TRUE(runtime::getField(p, "complete").boolValue());
}

}  // namespace
