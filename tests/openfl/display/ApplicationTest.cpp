/*
 * Tests the display Application, which opens windows with stages from a program configuration,
 * attaches the root clip Lib::current with its loader information, and runs a main loop on a
 * headless native backend. DisplayApplication tests build the app through the support fixture's
 * makeApp and read window, stage and loader state, partly by reflection as the program's entry
 * does. WindowConfigFrom checks how one configuration entry maps to native window settings.
 * SleepingLoop runs a subclass that logs the clock and delta of each update step, to check that
 * the loop sleeps through a still scene and keeps its rate while frames must be drawn.
 */
#include "openfl/display/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "openfl/display/Graphics.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/ProgressEvent.h"
#include "openfl/events/TimerEvent.h"
#include "openfl/utils/Timer.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"
#include "support/Headless.h"
#include "support/TimelineFixtures.h"

namespace native = lime::_internal::backend::native;
using openfl::Lib;
using runtime::Ref;
using runtime::Value;

namespace {

class DisplayApplication : public support::DisplayAppTest {};

TEST_F(DisplayApplication, CreateOpensTheConfiguredWindowWithItsStageAndRootClip) {
  makeApp();
  EXPECT_EQ(lime::app::Application::current, app);
  EXPECT_EQ(app->get_frameRate(), 60);
  ASSERT_EQ(app->windows.size(), 1u);
  auto window = app->windows.front();
  EXPECT_EQ(window->get_title(), "Zelvic");
  EXPECT_EQ(window->get_width(), 450);
  EXPECT_EQ(window->get_height(), 450);
  EXPECT_TRUE(window->resizable);
  EXPECT_FALSE(window->borderless);
  EXPECT_FALSE(window->get_fullscreen());
  // The entry gives no x, so the native config leaves it empty.
  EXPECT_FALSE(native->config().x.has_value());
  EXPECT_TRUE(native->config().hardware);
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->get_window(), window);
  EXPECT_EQ(stage->get_color(), 0);
  EXPECT_EQ(stage->get_stageWidth(), 450);
  ASSERT_TRUE(Lib::current);
  EXPECT_EQ(stage->getChildAt(0), Lib::current);
  // By name, as the program's entry reads them.
  auto windows = runtime::getField(Value(app), "windows").as<runtime::Array>();
  EXPECT_EQ(runtime::getField(windows->get(0), "stage").as<openfl::display::Stage>(), stage);
  EXPECT_EQ(runtime::getField(Value(stage), "window").as<lime::ui::Window>(), window);
}

TEST_F(DisplayApplication, BackgroundDefaultsToWhiteAndTheRootClipGoesToTheFirstStageOnly) {
  auto config = support::programConfig(120, 80, false);
  auto entries = config->getField("windows").as<runtime::Array>();
  auto first = entries->get(0).as<runtime::Anon>();
  // Without a background the first stage defaults to white; the added second entry gives only its
  // size and a colour.
  first->deleteField("background");
  auto second = runtime::make<runtime::Anon>();
  second->setField("width", Value(50));
  second->setField("height", Value(40));
  second->setField("background", Value(0x336699));
  entries->push(Value(second));
  makeApp(config);
  ASSERT_EQ(app->windows.size(), 2u);
  auto secondStage = openfl::display::Application::stageOf(app->windows[1]);
  EXPECT_EQ(stage->get_color(), 0xFFFFFF);
  EXPECT_EQ(secondStage->get_color(), 0x336699);
  EXPECT_EQ(stage->getChildAt(0), Lib::current);
  // The root clip goes to the first stage only; the second stays empty.
  EXPECT_EQ(secondStage->get_numChildren(), 0);
}

TEST_F(DisplayApplication, RootClipLoaderInformationCarriesProgressAndCompletesOnce) {
  auto config = support::programConfig();
  auto params = runtime::make<runtime::Anon>();
  params->setField("mode", Value("demo"));
  // The entry's parameters object reaches the loader information unchanged.
  config->getField("windows").as<runtime::Array>()->get(0).as<runtime::Anon>()->setField("parameters", Value(params));
  makeApp(config);
  auto info = Lib::current->get_loaderInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->parameters.as<runtime::Anon>(), params);
  EXPECT_EQ(info->get_content(), Lib::current);
  // Everything inside the root clip shares its loader information.
  auto child = openfl::display::Sprite::create();
  Lib::current->addChild(child);
  EXPECT_EQ(child->get_loaderInfo(), info);

  std::vector<std::string> seen;
  for (const char* type : {openfl::events::ProgressEvent::PROGRESS, openfl::events::Event::COMPLETE}) {
    info->addEventListener(type, [&](const Ref<openfl::events::Event>& e) {
      seen.push_back(e->get_type().str() + " " + std::to_string(info->bytesLoaded) + "/" +
                     std::to_string(info->bytesTotal));
    });
  }
  // __update is called by name with 200 of 400 loaded and fires one progress event. The first
  // _complete reports 400/400 as progress and then complete; the second adds nothing.
  runtime::callMethod(Value(info), "__update", {Value(200), Value(400)});
  info->_complete();
  info->_complete();
  EXPECT_EQ(seen, (std::vector<std::string>{"progress 200/400", "progress 400/400", "complete 400/400"}));
}

TEST_F(DisplayApplication, ClosingTheWindowEndsExecWithZero) {
  makeApp();
  int frames = 0;
  // Closing from the fifth update ends exec with 0 and no further update runs.
  app->onUpdate.add([&](std::int32_t) {
    if (++frames == 5) headless->injectClose();
  });
  EXPECT_EQ(app->exec(), 0);
  EXPECT_EQ(frames, 5);
}

TEST_F(DisplayApplication, SetPreloaderAttachesIt) {
  makeApp();
  auto preloader = runtime::make<runtime::Anon>();
  // setPreloader is reached through reflection, as the program calls it.
  runtime::callMethod(Value(app), "setPreloader", {Value(preloader)});
  EXPECT_EQ(app->preloader, preloader);
}

TEST_F(DisplayApplication, AnExistingRootClipIsKept) {
  auto root = openfl::display::Sprite::create();
  // A root clip set before creation is put on the stage rather than replaced.
  Lib::current = root;
  makeApp();
  EXPECT_EQ(Lib::current, root);
  EXPECT_EQ(stage->getChildAt(0), root);
}

TEST(WindowConfigFrom, ReadsTheEntryAndDefaultsMissingKeys) {
  auto entry = runtime::make<runtime::Anon>();
  entry->setField("x", Value(30));
  entry->setField("y", Value());
  entry->setField("alwaysOnTop", Value(true));
  entry->setField("antialiasing", Value(4));
  entry->setField("colorDepth", Value(16));
  entry->setField("stencilBuffer", Value(true));
  // The set keys are copied; y given as an empty Value stays unset like a missing key, while
  // hardware defaults to on, resizable to off and width to 0.
  native::WindowConfig c = openfl::display::windowConfigFrom(Value(entry));
  EXPECT_EQ(c.x, 30);
  EXPECT_FALSE(c.y.has_value());
  EXPECT_TRUE(c.alwaysOnTop);
  EXPECT_EQ(c.antialiasing, 4);
  EXPECT_EQ(c.colorDepth, 16);
  EXPECT_TRUE(c.stencilBuffer);
  EXPECT_TRUE(c.hardware);
  EXPECT_FALSE(c.resizable);
  EXPECT_EQ(c.width, 0);
}

}  // namespace

namespace {

// Counts the loop's update steps and the clock readings they ran at.
class CountingApplication : public openfl::display::Application {
 public:
  // Clock reading at the start of each update step, in milliseconds.
  std::vector<double> steps;

 protected:
  void update(std::int32_t delta) override {
    // Recorded before the base update runs, so each entry is when the step began.
    steps.push_back(native::backend().now());
    deltas.push_back(delta);
    openfl::display::Application::update(delta);
  }

 public:
  // The delta passed to each update step, in milliseconds.
  std::vector<std::int32_t> deltas;
};

class SleepingLoop : public support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The app is made current before create, with frameRate 60 as the rate the loop falls back to.
    app = runtime::make<CountingApplication>();
    app->set_frameRate(60);
    lime::app::Application::current = app;
    app->create(Value(support::programConfig()));
    stage = openfl::display::Application::stageOf(app->windows.front());
    // A still filled square gives the stage something drawn that never changes between frames.
    auto picture = openfl::display::Sprite::create();
    picture->get_graphics()->beginFill(0x3366CC);
    picture->get_graphics()->drawRect(10, 10, 100, 100);
    Lib::current->addChild(picture);
  }
  void TearDown() override {
    // Stops every timer so none outlives the app or fires into the next test.
    openfl::utils::Timer::stopAll();
    Lib::current = nullptr;
    stage.reset();
    app.reset();
    HeadlessTest::TearDown();
  }
  // Runs the loop until a 3-second timer has ticked `ticks` times.
  void runTicks(int ticks) {
    // The listener quits the loop on the wanted tick, so the run lasts about ticks × 3000 ms of
    // clock.
    auto timer = openfl::utils::Timer::create(3000);
    int seen = 0;
    timer->addEventListener(openfl::events::TimerEvent::TIMER, [&](const Ref<openfl::events::Event>&) {
      if (++seen == ticks) app->quit(0);
    });
    timer->start();
    app->exec();
  }

  Ref<CountingApplication> app;
  Ref<openfl::display::Stage> stage;
};

// A still scene with a running timer: the loop wakes for the timer (and at
// most once in five seconds), not 60 times a second.
TEST_F(SleepingLoop, AStillSceneSleepsUntilTheNextTimer) {
  runTicks(3);
  // Three ticks span 9000 ms; fewer than 20 steps in that time means the loop slept between ticks.
  EXPECT_LT(app->steps.size(), 20u) << "steps in 9 s";
  EXPECT_GE(app->steps.back(), 9000);
  // After a sleep the step counts one frame as elapsed, not the whole sleep.
  EXPECT_LE(*std::max_element(app->deltas.begin() + 1, app->deltas.end()), 17);
}

// A clip playing at 24 frames per second under a 60-step loop, moving on
// every frame: shown, the loop wakes for its frames only; hidden, not at all. Either way its frames
// come on time.
TEST_F(SleepingLoop, APlayingClipWakesTheLoopOnlyForItsFramesAndOnlyWhileShown) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    support::TimelineLibrary lib(24);
    lib.rect(1, 0xFF0000, 10, 10);
    auto symbol = lib.sprite(100, 200);
    support::TimelineLibrary::create(symbol, 1, 1, 1, 1);
    for (std::int32_t f = 2; f <= 200; ++f) {
      // Frames 2 to 200 each give the shape a new matrix, so every frame changes the picture.
      support::TimelineLibrary::update(symbol, f, 1)->matrix = support::TimelineLibrary::at(f % 50, 0);
    }
    auto clip = std::dynamic_pointer_cast<openfl::display::MovieClip>(symbol->_createObject(lib.swf));
    ASSERT_TRUE(clip);
    clip->set_visible(shown);
    Lib::current->addChild(clip);
    // Only steps taken during this case's run are counted.
    app->steps.clear();
    runTicks(1);
    openfl::utils::Timer::stopAll();
    Lib::current->removeChild(clip);
    if (shown) {
      // A 24-frames-per-second clip over 3 s needs about 72 wakes, well under the 180 of a 60-step
      // loop.
      EXPECT_GT(app->steps.size(), 60u) << "steps in 3 s";
      EXPECT_LT(app->steps.size(), 90u) << "steps in 3 s";
    } else {
      EXPECT_LT(app->steps.size(), 10u) << "steps in 3 s";
    }
    // 3000 ms of 41 ms frames from frame 1: 73 frames on, give or take the last step.
    EXPECT_NEAR(clip->get_currentFrame(), 74, 1);
  }
}

TEST_F(SleepingLoop, AFrameListenerOrAPendingChangeKeepsTheFrameRate) {
  auto ball = openfl::display::Sprite::create();
  Lib::current->addChild(ball);
  // An empty frame listener is enough to keep all 60 steps a second: over 170 in 3 s.
  ball->addEventListener(openfl::events::Event::ENTER_FRAME, [](const Ref<openfl::events::Event>&) {});
  runTicks(1);
  EXPECT_GT(app->steps.size(), 170u) << "steps in 3 s";
}

}  // namespace
