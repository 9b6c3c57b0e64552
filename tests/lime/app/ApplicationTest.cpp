/*
 * Tests the application's main loop on a headless backend. A RecordingStage attached to the one
 * window records each update delta and each render call. Test callbacks run inside a step to quit,
 * close the window, inject events or post to the main queue. The fixture builds the application,
 * the window and the stage in SetUp and releases them in reverse order in TearDown. Timing
 * expectations read headless->now() in milliseconds, so step counts follow from the frame rate set
 * on the application.
 */
#include "lime/app/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "lime/system/EndRequest.h"
#include "lime/system/MainQueue.h"
#include "lime/system/System.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"
#include "support/Headless.h"

namespace native = lime::_internal::backend::native;
using lime::app::Application;

namespace {

// Builds a native event with only its type and window id set; Quit is sent here with the default
// id of 0.
native::NativeEvent event(native::EventType type, std::uint32_t windowId = 0) {
  native::NativeEvent e;
  e.type = type;
  e.windowId = windowId;
  return e;
}

// A stage stand-in: records update deltas and draws a one-colour frame
// whenever `dirty` is set.
class RecordingStage : public lime::ui::WindowListener {
 public:
  // Records the delta before calling the hook, so a hook that quits still has its own step counted
  // in deltas.
  void onWindowUpdate(std::int32_t deltaTime) override {
    deltas.push_back(deltaTime);
    if (onUpdate) onUpdate();
  }
  // Counts every render call but hands back a frame only when dirty is set, and clears it, so
  // later renders return false until a test sets dirty again. The frame points into pixels, which
  // outlive the call as a member. The stride is width * 4 bytes because each pixel is one 32-bit
  // colour: 4 * 4 = 16 bytes per row.
  bool onWindowRender(native::FrameView& frame) override {
    ++renders;
    if (!dirty) return false;
    dirty = false;
    pixels.assign(static_cast<std::size_t>(width) * height, colour);
    frame = {reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, width * 4, {}};
    return true;
  }

  std::vector<std::int32_t> deltas;
  int renders = 0;
  bool dirty = true;
  std::uint32_t colour = 0xFF336699;
  int width = 4;
  int height = 3;
  std::vector<std::uint32_t> pixels;
  // Optional per-update hook that tests use to quit, inject events or post work from inside a
  // step.
  std::function<void()> onUpdate;
};

class ApplicationLoop : public support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    app = Application::create();
    window = app->createWindow(windowConfig());
    stage = std::make_shared<RecordingStage>();
    window->stage = stage;
  }
  // Releases the stage, window and application before the headless backend is torn down.
  void TearDown() override {
    stage.reset();
    window.reset();
    app.reset();
    HeadlessTest::TearDown();
  }

  runtime::Ref<Application> app;
  runtime::Ref<lime::ui::Window> window;
  std::shared_ptr<RecordingStage> stage;
};

TEST_F(ApplicationLoop, FirstApplicationBecomesCurrent) {
  EXPECT_EQ(Application::current, app);
  // A second application does not replace the first as current until it runs exec.
  auto second = Application::create();
  EXPECT_EQ(Application::current, app);
  auto otherStage = std::make_shared<RecordingStage>();
  second->createWindow(windowConfig())->stage = otherStage;
  // Quits on its first update, so exec returns the given code 3.
  otherStage->onUpdate = [&] { second->quit(3); };
  // exec makes the running application the current one.
  EXPECT_EQ(second->exec(), 3);
  EXPECT_EQ(Application::current, second);
}

TEST_F(ApplicationLoop, RunsAtTheFrameRateAndTheDeltasAddUpToTheTimePassed) {
  app->set_frameRate(60);
  stage->onUpdate = [&] {
    // The 999.5 threshold admits a step whose time lands just short of 1000 ms.
    if (headless->now() >= 999.5) app->quit(7);
  };
  EXPECT_EQ(app->exec(), 7);
  // 1000 ms at 60 frames per second: the first step at 0, then one per 16.7 ms.
  EXPECT_EQ(stage->deltas.size(), 61u);
  EXPECT_EQ(stage->deltas.front(), 0);
  // The deltas are whole milliseconds yet sum to exactly 1000, so rounding each 16.7 ms step does
  // not add up to drift.
  EXPECT_EQ(std::accumulate(stage->deltas.begin(), stage->deltas.end(), 0), 1000);
  for (auto d : stage->deltas) {
    if (d != 0) {
      EXPECT_TRUE(d == 16 || d == 17) << d;
    }
  }
}

// A result handed back to the main thread starts a step within a quarter
// frame, not at the next deadline; a callback that posts again every time
// gets no more than four steps a frame.
TEST_F(ApplicationLoop, PostedWorkStartsAStepSoon) {
  app->set_frameRate(60);
  std::vector<double> handled;
  bool ended = false;
  // Re-posts itself every time it runs, so the queue stays busy until ended is set; each run
  // records its time, so the gap between runs can be measured.
  std::function<void()> handOver = [&] {
    if (ended) return;
    handled.push_back(headless->now());
    lime::system::MainQueue::shared().post(handOver);
  };
  stage->onUpdate = [&] {
    // Starts the chain on the third update, once the loop is already stepping at its frame rate.
    if (stage->deltas.size() == 3) lime::system::MainQueue::shared().post(handOver);
    if (headless->now() >= 999.5) app->quit(0);
  };
  app->exec();
  ended = true;
  // With ended set, the last posted handOver returns without posting, so this drain empties the
  // queue before the captured locals go out of scope.
  lime::system::MainQueue::shared().drain();
  ASSERT_GE(handled.size(), 2u);
  // A quarter frame at 60 fps is 1000 / 60 / 4 ≈ 4.17 ms; the +1 allows a millisecond of slack.
  EXPECT_LE(handled[1] - handled[0], 1000.0 / 60 / 4 + 1);
  // At most four steps for each of the 61 frames of a one-second run.
  EXPECT_LE(stage->deltas.size(), 4u * 61);
}

TEST_F(ApplicationLoop, FrameRateChangesTakeEffectInTheRunningLoop) {
  app->set_frameRate(10);
  stage->onUpdate = [&] {
    // Sets the new rate from inside a step; the following steps must be timed by it.
    if (headless->now() >= 500) app->set_frameRate(100);
    if (headless->now() >= 1000) app->quit(0);
  };
  app->exec();
  // 0..500 ms at 10 fps (6 steps), then 500 ms at 100 fps (50 steps).
  EXPECT_EQ(stage->deltas.size(), 56u);
}

TEST_F(ApplicationLoop, ClosingTheLastWindowEndsTheLoopWithZero) {
  int frames = 0;
  stage->onUpdate = [&] {
    // Closing the only window on the third update is what ends exec; no quit code is given, so the
    // loop returns 0.
    if (++frames == 3) headless->injectClose();
  };
  EXPECT_EQ(app->exec(), 0);
  EXPECT_EQ(frames, 3);
  // Closing removes the window from both the application's list and the headless backend.
  EXPECT_TRUE(window->closed());
  EXPECT_TRUE(app->windows.empty());
  EXPECT_TRUE(headless->windows().empty());
}

TEST_F(ApplicationLoop, QuitEventEndsTheLoopWithZero) {
  stage->onUpdate = [&] { headless->inject(event(native::EventType::Quit)); };
  EXPECT_EQ(app->exec(), 0);
  // The Quit event is handled before another update runs, so only one step is recorded.
  EXPECT_EQ(stage->deltas.size(), 1u);
}

// SIGTERM or SIGINT (as the signal handler leaves it) ends the loop as a quit does.
TEST_F(ApplicationLoop, AnEndAskedForBySignalEndsTheLoopWithZero) {
  int frames = 0;
  stage->onUpdate = [&] {
    if (++frames == 2) lime::system::EndRequest::requestForTest();
  };
  EXPECT_EQ(app->exec(), 0);
  EXPECT_EQ(frames, 2);
  // exec consumes the request, so it is no longer pending once the loop has ended.
  EXPECT_FALSE(lime::system::EndRequest::pending());
  // Clears the flag so later tests do not start with an end request left over.
  lime::system::EndRequest::resetForTest();
}

TEST_F(ApplicationLoop, PresentsOnlyFramesThatChanged) {
  auto* native = headless->windows().front();
  // Runs one step outside exec with a 16 ms delta; the stage starts dirty, so this first render is
  // presented.
  step(app, 16);
  EXPECT_EQ(native->presents(), 1);
  EXPECT_EQ(native->readFrame().at(1, 1), 0xFF336699u);
  step(app, 16);
  step(app, 16);
  // A render happens on every step, but clean frames leave the present count at one.
  EXPECT_EQ(stage->renders, 3);
  EXPECT_EQ(native->presents(), 1);

  stage->dirty = true;
  stage->colour = 0xFF000000;
  step(app, 16);
  EXPECT_EQ(native->presents(), 2);
  EXPECT_EQ(native->readFrame().at(3, 2), 0xFF000000u);

  // A window whose content was lost shows its last frame again.
  headless->inject(event(native::EventType::WindowExpose, window->id()));
  step(app, 16);
  // The expose presents again even though the stage reported no new frame.
  EXPECT_EQ(native->presents(), 3);
}

TEST_F(ApplicationLoop, WindowsArrayAndFrameRateByName) {
  // Looks the windows field up by name through reflection; it must give an Array holding the very
  // same window object.
  auto windows = runtime::getField(runtime::Value(app), "windows").as<runtime::Array>();
  ASSERT_TRUE(windows);
  ASSERT_EQ(windows->length(), 1u);
  EXPECT_EQ(windows->get(0).as<lime::ui::Window>(), window);
  runtime::setField(runtime::Value(app), "frameRate", runtime::Value(30));
  EXPECT_EQ(app->get_frameRate(), 30);
  // preloader is reachable by name and is null for an application made with create.
  EXPECT_TRUE(runtime::getField(runtime::Value(app), "preloader").isNull());
}

TEST_F(ApplicationLoop, UpdateDrainsTheQueueThenDispatchesOnUpdateThenReachesTheStage) {
  std::vector<std::string> order;
  lime::system::MainQueue::shared().post([&] { order.push_back("queue"); });
  app->onUpdate.add([&](std::int32_t delta) { order.push_back("onUpdate " + std::to_string(delta)); });
  stage->onUpdate = [&] { order.push_back("stage"); };
  // Within a step, queued work runs first, then the onUpdate listeners with the delta, then the
  // stage. The queued item appears only once because the first step drains it.
  step(app, 0);
  step(app, 20);
  EXPECT_EQ(order, (std::vector<std::string>{"queue", "onUpdate 0", "stage", "onUpdate 20", "stage"}));
}

TEST_F(ApplicationLoop, CancelledExitReturnsToTheCaller) {
  std::vector<std::int32_t> codes;
  app->onExit.add([&](std::int32_t code) {
    codes.push_back(code);
    // Cancelling onExit from its own listener makes System::exit return to the caller instead of
    // ending, and the window stays open.
    app->onExit.cancel();
  });
  lime::system::System::exit(5);
  EXPECT_EQ(codes, std::vector<std::int32_t>{5});
  EXPECT_FALSE(window->closed());
}

TEST_F(ApplicationLoop, AnErrorInAStepLeavesTheLoop) {
  stage->onUpdate = [] { runtime::throwValue(runtime::Value("boom")); };
  // A value thrown inside a step propagates out of exec, and the application no longer reports
  // running.
  EXPECT_THROW(app->exec(), runtime::Error);
  EXPECT_FALSE(app->running());
}

}  // namespace
