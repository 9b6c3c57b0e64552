// The display preloader's completion through its progress display, the
// platform's default progress display, and a whole start-up of two libraries
// on a headless stage.
#include "openfl/display/Preloader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lime/system/ThreadPool.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "openfl/Lib.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DefaultPreloader.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "openfl/events/ProgressEvent.h"
#include "openfl/utils/Assets.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/DisplayAssetTestClasses.h"
#include "support/Headless.h"

namespace {

using openfl::Lib;
using openfl::display::DefaultPreloader;
using openfl::display::Preloader;
using openfl::display::Sprite;
using openfl::events::Event;
using openfl::events::ProgressEvent;
using runtime::Ref;
using runtime::Value;

// A progress display that logs what reaches it and either lets "complete"
// pass or prevents it (and is then unloaded by the test).
class TestDisplay : public Sprite {
 public:
  // Builds the display and binds its three handlers to itself; the log pointer is stored as given,
  // so the vector must outlive every event this display receives.
  static Ref<TestDisplay> create(std::vector<std::string>* log, bool prevent) {
    auto d = runtime::make<TestDisplay>();
    d->initSprite();
    d->log = log;
    d->prevent = prevent;
    d->addEventListener(ProgressEvent::PROGRESS, d.get(), &TestDisplay::onProgress);
    d->addEventListener(Event::COMPLETE, d.get(), &TestDisplay::onComplete);
    d->addEventListener(Event::UNLOAD, d.get(), &TestDisplay::onUnload);
    return d;
  }
  void onProgress(const Ref<ProgressEvent>& e) {
    // A trailing " ?" marks an event that is not both bubbling and cancelable, so expected lines
    // without it also check how the preloader built the event.
    log->push_back("display progress " + runtime::floatToString(e->bytesLoaded) + "/" +
                   runtime::floatToString(e->bytesTotal) + (e->get_bubbles() && e->get_cancelable() ? "" : " ?"));
  }
  void onComplete(const Ref<Event>& e) {
    log->push_back(std::string("display complete") + (e->get_bubbles() && e->get_cancelable() ? "" : " ?"));
    // Preventing the default here is what keeps the preloader from completing until this display
    // later receives an unload event.
    if (prevent) e->preventDefault();
  }
  void onUnload(const Ref<Event>&) { log->push_back("display unload"); }

  // Not owned; each test points it at the fixture's log so display and loader events land in one
  // ordered list.
  std::vector<std::string>* log = nullptr;
  bool prevent = false;
};

class DisplayPreloader : public support::DisplayAppTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    makeApp();
    // Logging the root clip's loader information too lets each test check where its events fall
    // relative to the display's events.
    auto info = Lib::current->get_loaderInfo();
    info->addEventListener(ProgressEvent::PROGRESS, openfl::events::Listener([this](const Ref<Event>& e) {
                             auto p = std::dynamic_pointer_cast<ProgressEvent>(e);
                             log.push_back("info progress " + runtime::floatToString(p->bytesLoaded) + "/" +
                                           runtime::floatToString(p->bytesTotal));
                           }));
    info->addEventListener(Event::COMPLETE,
                           openfl::events::Listener([this](const Ref<Event>&) { log.push_back("info complete"); }));
  }
  // Every preloader made through this helper appends "onComplete" when its completion signal
  // fires, marking the end of start-up in the log.
  Ref<Preloader> make(const Ref<Sprite>& display) {
    auto preloader = Preloader::create(display);
    preloader->onComplete->add([this] { log.push_back("onComplete"); });
    return preloader;
  }
  // A negative child index counts as absent, whether the display was removed or moved under
  // another parent.
  bool inRootClip(const Ref<Sprite>& d) const { return Lib::current->getChildIndex(d) >= 0; }

  std::vector<std::string> log;
};

TEST_F(DisplayPreloader, ADisplayThatLetsCompletePassIsUnloadedInsideStart) {
  auto display = TestDisplay::create(&log, false);
  auto preloader = make(display);
  // The preloader itself adds the display as the root clip's topmost child while it is being
  // created.
  EXPECT_EQ(Lib::current->getChildAt(Lib::current->get_numChildren() - 1), display) << "on top of the root clip";
  auto focus = Sprite::create();
  stage->addChild(focus);
  stage->set_focus(focus);
  // Expected order: load reports 0/0 to the loader information and the display, then start reports
  // 0/0 again, completes the loader information, sends complete to the display, unloads it and
  // only then fires onComplete.
  preloader->load();  // nothing to load: (0, 0), then start
  EXPECT_EQ(log, (std::vector<std::string>{"info progress 0/0", "display progress 0/0", "info progress 0/0",
                                           "info complete", "display complete", "display unload", "onComplete"}));
  EXPECT_TRUE(preloader->ready);
  EXPECT_TRUE(preloader->complete);
  EXPECT_EQ(preloader->display, nullptr);
  EXPECT_FALSE(inRootClip(display));
  // Start also clears the stage focus that was set on an unrelated sprite.
  EXPECT_EQ(stage->get_focus(), nullptr);
}

TEST_F(DisplayPreloader, PreventingCompleteDefersCompletionToTheDisplaysUnload) {
  auto display = TestDisplay::create(&log, true);
  auto preloader = make(display);
  preloader->load();
  // The prevented complete is the last thing logged: ready is set, but completion waits.
  EXPECT_EQ(log.back(), "display complete");
  EXPECT_TRUE(preloader->ready);
  EXPECT_FALSE(preloader->complete);
  EXPECT_TRUE(inRootClip(display)) << "still shown: it finishes first";
  log.clear();
  // The unload removes the display and then completes; a second unload must not complete again.
  display->dispatchEvent(Event::create(Event::UNLOAD));
  EXPECT_EQ(log, (std::vector<std::string>{"display unload", "onComplete"}));
  EXPECT_FALSE(inRootClip(display));
  display->dispatchEvent(Event::create(Event::UNLOAD));
  EXPECT_EQ(std::count(log.begin(), log.end(), "onComplete"), 1) << "completes once";
}

TEST_F(DisplayPreloader, ADisplayThatNeverUnloadsLeavesThePreloaderIncomplete) {
  auto display = TestDisplay::create(&log, true);
  // A weak reference, so the test can see what keeps the preloader alive once only the display
  // refers to it.
  runtime::Weak<Preloader> preloader = make(display);
  preloader.lock()->load();
  // Frames alone do not finish a prevented display.
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_FALSE(preloader.expired()) << "the display's listener keeps it";
  EXPECT_FALSE(preloader.lock()->complete);
  EXPECT_EQ(std::count(log.begin(), log.end(), "onComplete"), 0);
  display->dispatchEvent(Event::create(Event::UNLOAD));  // let it go
  // Once unloaded, nothing holds the preloader any more.
  EXPECT_TRUE(preloader.expired());
}

TEST_F(DisplayPreloader, ADisplayThatLeftTheRootClipStaysWhereItIs) {
  auto display = TestDisplay::create(&log, true);
  auto preloader = make(display);
  preloader->load();
  auto elsewhere = Sprite::create();
  stage->addChild(elsewhere);
  // Moving the display under another parent before its unload checks that the preloader removes it
  // only from the root clip.
  elsewhere->addChild(display);
  display->dispatchEvent(Event::create(Event::UNLOAD));
  EXPECT_EQ(display->get_parent(), elsewhere);
  EXPECT_EQ(preloader->display, nullptr);
  EXPECT_TRUE(preloader->complete);
}

TEST_F(DisplayPreloader, AnEarlyUnloadRemovesTheDisplayAndStartCompletesAtOnce) {
  auto display = TestDisplay::create(&log, true);
  auto preloader = make(display);
  // An unload before load removes the display at once but does not complete, because the preloader
  // is not yet ready.
  display->dispatchEvent(Event::create(Event::UNLOAD));
  EXPECT_FALSE(preloader->complete);
  EXPECT_FALSE(inRootClip(display));
  log.clear();
  preloader->load();
  // Without a display, progress and complete reach only the loader information before onComplete.
  EXPECT_EQ(log, (std::vector<std::string>{"info progress 0/0", "info progress 0/0", "info complete", "onComplete"}));
}

TEST_F(DisplayPreloader, WithoutADisplayProgressReachesOnlyTheLoaderInformation) {
  // A null display: nothing is added to the root clip and progress goes only to the loader
  // information.
  auto preloader = make(nullptr);
  int children = Lib::current->get_numChildren();
  // 300 of 1000 bytes are copied straight into the loader information.
  preloader->onProgress->dispatch(300, 1000);
  EXPECT_EQ(Lib::current->get_loaderInfo()->bytesLoaded, 300);
  EXPECT_EQ(Lib::current->get_loaderInfo()->bytesTotal, 1000);
  // Start reports total over total (1000/1000) before completing.
  preloader->start();
  EXPECT_EQ(log, (std::vector<std::string>{"info progress 300/1000", "info progress 1000/1000", "info complete",
                                           "onComplete"}));
  EXPECT_EQ(Lib::current->get_numChildren(), children);
  // A repeated start adds nothing to the log.
  preloader->start();
  EXPECT_EQ(log.size(), 4u) << "the loader information and the base complete once";
}

TEST_F(DisplayPreloader, SimulatedProgressNeverCompletes) {
  auto display = TestDisplay::create(&log, false);
  auto preloader = make(display);
  // With simulated progress, neither load nor start marks the preloader ready, so no progress or
  // complete reaches the display.
  preloader->simulateProgress = true;
  preloader->load();
  preloader->start();
  EXPECT_FALSE(preloader->ready);
  display->dispatchEvent(Event::create(Event::UNLOAD));
  EXPECT_FALSE(preloader->complete);
  // The display's own unload is all that is logged, and it does not complete the preloader.
  EXPECT_EQ(log, (std::vector<std::string>{"display unload"}));
}

TEST_F(DisplayPreloader, IsMadeByNameWithItsDisplay) {
  // The class is looked up and constructed by its dotted name through the runtime registry, with
  // its base class checked by the same lookup.
  const auto* cls = runtime::registry().findClass("openfl.display.Preloader");
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->base(), runtime::registry().findClass("lime.app.Preloader"));
  auto display = TestDisplay::create(&log, false);
  Value made(cls->construct({Value(display)}));
  EXPECT_EQ(runtime::getField(made, "display").as<Sprite>(), display);
  EXPECT_TRUE(runtime::getField(made, "display_onUnload").as<runtime::Function>());
  // An argument that is not a sprite leaves the display field null rather than failing
  // construction.
  Value none(cls->construct({Value("not a sprite")}));
  EXPECT_TRUE(runtime::getField(none, "display").isNull());
  // Calling the unload handler by name has the same effect as the display's unload: the field is
  // cleared.
  runtime::callMethod(made, "display_onUnload", {Value(Event::create(Event::UNLOAD))});
  EXPECT_TRUE(runtime::getField(made, "display").isNull());
}

// ------------------------------------------------------- the default display

class DefaultDisplay : public support::DisplayAppTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A 100 x 80 stage gives the bar geometry the pixel checks below rely on.
    makeApp(support::programConfig(100, 80));
  }
};

TEST_F(DefaultDisplay, FractionOfTheBar) {
  struct Case {
    double loaded, total, fraction;
  };
  // A total of zero or less gives 0; other fractions are clamped to [0, 1], so 15/10 gives 1 and
  // -5/10 gives 0, while 5/10 gives 0.5.
  const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {5, -1, 0}, {5, 10, 0.5}, {15, 10, 1}, {-5, 10, 0}, {10, 10, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loaded) + "/" + std::to_string(c.total));
    EXPECT_DOUBLE_EQ(DefaultPreloader::fraction(c.loaded, c.total), c.fraction);
  }
}

TEST_F(DefaultDisplay, DrawsTheBarCentredAndUnloadsItselfOnComplete) {
  auto display = DefaultPreloader::create();
  // Dispatched before the display is on the stage, this progress is ignored because the display
  // has no listener yet.
  display->dispatchEvent(ProgressEvent::create("progress", true, true, 5, 10));
  EXPECT_EQ(display->progress, 0) << "it listens only once on the stage";
  stage->addChild(display);
  display->dispatchEvent(ProgressEvent::create("progress", true, true, 5, 10));
  frame();
  // A 60 x 6 bar at (20, 37): its left half filled.
  EXPECT_EQ(stage->framePixel(25, 40), 0xFF000000u | DefaultPreloader::kBarColor);
  EXPECT_EQ(stage->framePixel(75, 40), 0xFF000000u | DefaultPreloader::kTrackColor);
  // Pixel 10 is left of the bar, so it shows only the black background.
  EXPECT_EQ(stage->framePixel(10, 40), 0xFF000000u) << "the background beside the bar";
  std::vector<std::string> heard;
  display->addEventListener(Event::UNLOAD, openfl::events::Listener([&](const Ref<Event>&) { heard.push_back("unload"); }));
  auto complete = Event::create(Event::COMPLETE, true, true);
  // False means the display prevented the default of complete; it then dispatches unload on itself
  // and drops its progress, complete and enterFrame listeners.
  EXPECT_FALSE(display->dispatchEvent(complete)) << "it prevents the default";
  EXPECT_EQ(heard, std::vector<std::string>{"unload"});
  for (const char* type : {"progress", "complete", "enterFrame"}) EXPECT_FALSE(display->hasEventListener(type)) << type;
}

TEST_F(DefaultDisplay, FollowsTheStageSize) {
  auto display = DefaultPreloader::create();
  stage->addChild(display);
  frame();
  // With no progress yet, the stage centre shows the track colour.
  EXPECT_EQ(stage->framePixel(50, 40), 0xFF000000u | DefaultPreloader::kTrackColor);
  // At 200 wide the bar is re-centred: the centre pixel, 100, is still track, and pixel 30 now
  // lies left of it.
  stage->resize(200, 80);
  frame();
  EXPECT_EQ(stage->framePixel(100, 40), 0xFF000000u | DefaultPreloader::kTrackColor);
  EXPECT_EQ(stage->framePixel(30, 40), 0xFF000000u) << "the bar now starts at 40";
}

// ----------------------------------------------------------- start-up

class StartUp : public support::DisplayAppTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Registers the test classes, such as the library class named in the manifest below, and
    // empties both asset registries so earlier tests leave no libraries behind.
    support::registerDisplayAssetTestClasses();
    lime::utils::Assets::reset();
    openfl::utils::Assets::reset();
    makeApp(support::programConfig(100, 80));
  }
  void TearDown() override {
    // Reset again so the libraries loaded here do not reach later tests.
    lime::utils::Assets::reset();
    openfl::utils::Assets::reset();
    support::DisplayAppTest::TearDown();
  }
};

TEST_F(StartUp, TwoLibrariesLoadThroughTheDefaultDisplay) {
  support::ScratchDir dir;
  dir.write("manifest/t.txt", "hello");
  dir.write("lib/a.png", support::pngFile(2, 2, 0xff0000ff));
  // Preloaded sizes from the two manifests, 5 for the text and 100 for the image, sum to the 105
  // bytes checked below.
  dir.write("manifest/default.json",
            support::manifestText({support::entry({{"id", "t"}, {"type", "TEXT"}, {"path", "manifest/t.txt"},
                                                   {"size", 5}, {"preload", true}})},
                                  "default"));
  dir.write("lib/zelvic.json",
            support::manifestText({support::entry({{"id", "img"}, {"type", "IMAGE"}, {"path", "lib/a.png"},
                                                   {"size", 100}, {"preload", true}}),
                                   support::entry({{"id", "clip"}, {"type", "MOVIE_CLIP"}})},
                                  "zelvic", "tests.ClipLibrary"));
  // Relative manifest paths resolve against the scratch directory, and each library name maps to
  // its manifest file.
  lime::utils::Assets::defaultRootPath = runtime::String(dir.root());
  lime::utils::Assets::libraryPaths->set("zelvic", Value(dir.path("lib/zelvic.json")));
  lime::utils::Assets::libraryPaths->set("default", Value(dir.path("manifest/default.json")));

  auto display = DefaultPreloader::create();
  auto preloader = Preloader::create(display);
  // Hands the preloader to the application before loading starts.
  app->setPreloader(Value(preloader));
  bool started = false;
  preloader->onComplete->add([&] { started = true; });
  preloader->addLibraryName("zelvic");
  preloader->addLibraryName("default");
  preloader->load();
  frame();
  EXPECT_EQ(stage->framePixel(50, 40), 0xFF000000u | DefaultPreloader::kTrackColor) << "the bar is drawn";
  // Loading runs on the shared thread pool; each round waits for it to go idle and then runs a
  // frame, for at most 100 rounds.
  for (int i = 0; i < 100 && !started; ++i) {
    lime::system::ThreadPool::shared().waitIdle();
    frame();
  }
  ASSERT_TRUE(started);
  EXPECT_EQ(display->progress, 1);
  EXPECT_EQ(Lib::current->get_loaderInfo()->bytesLoaded, 105);
  EXPECT_EQ(Lib::current->get_loaderInfo()->bytesTotal, 105);
  EXPECT_EQ(display->get_parent(), nullptr) << "the bar is removed";
  frame();
  // With the bar removed, the stage centre is background again.
  EXPECT_EQ(stage->framePixel(50, 40), 0xFF000000u);
  // The library takes the class its manifest names, and the "zelvic:" prefix selects that library
  // for the image and clip lookups.
  EXPECT_TRUE(std::dynamic_pointer_cast<support::ClipLibrary>(lime::utils::Assets::getLibrary("zelvic")));
  EXPECT_EQ(openfl::utils::Assets::getText("t"), "hello");
  EXPECT_EQ(openfl::utils::Assets::getBitmapData("zelvic:img")->width, 2);
  EXPECT_EQ(openfl::utils::Assets::getMovieClip("zelvic:clip")->get_name(), "clip");
}

}  // namespace
