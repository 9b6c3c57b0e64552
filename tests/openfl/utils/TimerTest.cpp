/*
 * Checks Timer against the headless clock. Each test builds a display app, starts timers, advances
 * time with frame(ms), and compares a log of TIMER and TIMER_COMPLETE events stamped with the
 * timer's count and the clock reading. Together the tests pin down several rules. Ticks happen
 * only during frame updates. Due times are fixed from start rather than from the frame that
 * ticked. A stalled gap gives one tick. Timers run before the stage's ENTER_FRAME.
 */
#include "openfl/utils/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "openfl/events/TimerEvent.h"
#include "support/Headless.h"

using openfl::events::Event;
using openfl::utils::Timer;
using runtime::Ref;

namespace {

// Timers polled by the display application's update, on the headless clock.
class TimerTest : public support::DisplayAppTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    makeApp();
  }
  Ref<Timer> timer(double delay, int repeat = 0) {
    auto t = Timer::create(delay, repeat);
    for (const char* type : {openfl::events::TimerEvent::TIMER, openfl::events::TimerEvent::TIMER_COMPLETE}) {
      // Captures the timer as a raw pointer, so the listener the timer stores holds no Ref to the
      // timer itself.
      t->addEventListener(type, [this, t = t.get()](const Ref<Event>& e) {
        // Each entry reads like "timer 2 at 200": the event type, the count at dispatch, and the
        // clock truncated to whole milliseconds.
        log.push_back(e->get_type().str() + " " + std::to_string(t->get_currentCount()) + " at " +
                      std::to_string(static_cast<int>(headless->now())));
      });
    }
    return t;
  }
  std::vector<std::string> log;
};

TEST_F(TimerTest, TicksEveryDelayAndCompletesAfterRepeatCount) {
  auto t = timer(100, 3);
  t->start();
  EXPECT_TRUE(log.empty());  // never inside start
  // Thirty frames of 20 ms reach 600 ms. The ticks land on 100, 200 and 300, and completion
  // follows the third tick within the same frame.
  for (int i = 0; i < 30; ++i) frame(20);
  EXPECT_EQ(log, (std::vector<std::string>{"timer 1 at 100", "timer 2 at 200", "timer 3 at 300",
                                           "timerComplete 3 at 300"}));
  EXPECT_FALSE(t->get_running());
}

TEST_F(TimerTest, KeepsItsRhythmAcrossUnevenFrames) {
  auto t = timer(100);
  t->start();
  // Due times stay at 100, 200 and so on. The late tick at 120 does not move the next one to 220,
  // so 210 ticks and 240 does not.
  for (double ms : {70.0, 50.0, 90.0, 30.0}) frame(ms);  // at 70, 120, 210, 240
  EXPECT_EQ(log, (std::vector<std::string>{"timer 1 at 120", "timer 2 at 210"}));
}

TEST_F(TimerTest, StartAfterStopWaitsAWholeDelay) {
  auto t = timer(100);
  t->start();
  frame(90);
  t->stop();
  frame(50);  // 140: would have ticked
  t->start();
  // Restarting at 140 schedules the first tick a whole delay later, at 240, not at the 200 the
  // first start would have given.
  frame(90);  // 230
  EXPECT_TRUE(log.empty());
  frame(10);  // 240
  EXPECT_EQ(log, std::vector<std::string>{"timer 1 at 240"});
}

TEST_F(TimerTest, ResetStopsAndClearsTheCount) {
  auto t = timer(10);
  t->start();
  frame(10);
  frame(10);
  EXPECT_EQ(t->get_currentCount(), 2);
  t->reset();
  EXPECT_FALSE(t->get_running());
  EXPECT_EQ(t->get_currentCount(), 0);
  // A frame after reset produces no tick, so the log keeps only the two ticks from before.
  frame(10);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TimerTest, AStalledLoopGivesOneTickNotABurst) {
  auto t = timer(100);
  t->start();
  // One 1000 ms frame is ten delays late yet yields a single tick, and the following 16 ms frames
  // stay short of the next due time.
  frame(1000);
  frame(16);
  frame(16);
  EXPECT_EQ(log, std::vector<std::string>{"timer 1 at 1000"});
}

TEST_F(TimerTest, AListenerMayStopOrRestartTheTimer) {
  auto t = timer(100, 5);
  // Stopping and starting inside the handler keeps currentCount but restarts the schedule. Frames
  // at 100, 150 and 200 therefore give ticks 1 and 2 at 100 and 200.
  t->addEventListener(openfl::events::TimerEvent::TIMER, [&](const Ref<Event>&) {
    t->stop();
    t->start();  // a fresh whole delay from this tick
  });
  t->start();
  frame(100);
  frame(50);
  frame(50);
  EXPECT_EQ(log, (std::vector<std::string>{"timer 1 at 100", "timer 2 at 200"}));
}

TEST_F(TimerTest, TimersTickBeforeTheStageSeesTheUpdate) {
  std::vector<std::string> order;
  auto t = Timer::create(10);
  t->addEventListener(openfl::events::TimerEvent::TIMER, [&](const Ref<Event>&) { order.push_back("timer"); });
  stage->addEventListener(Event::ENTER_FRAME, [&](const Ref<Event>&) { order.push_back("enterFrame"); });
  t->start();
  frame(10);
  // The tick due at 10 ms is recorded before the same frame's ENTER_FRAME.
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "enterFrame"}));
}

TEST_F(TimerTest, NegativeOrNonFiniteDelayIsRefused) {
  for (double bad : {-1.0, std::nan(""), double(INFINITY)}) {
    try {
      Timer::create(bad);
      ADD_FAILURE() << bad;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.value().text(), "The delay specified is negative or not a finite number");
    }
  }
  auto t = Timer::create(5);
  EXPECT_THROW(t->set_delay(-2), runtime::Error);
  // A refused setter leaves the earlier delay of 5 in place.
  EXPECT_EQ(t->get_delay(), 5);
}

TEST_F(TimerTest, ARunningTimerLivesWithoutOtherOwners) {
  int ticks = 0;
  {
    // t goes out of scope at the closing brace, yet the listener still counts two ticks, so
    // running alone keeps the timer alive.
    auto t = Timer::create(10);
    t->addEventListener(openfl::events::TimerEvent::TIMER, [&](const Ref<Event>&) { ++ticks; });
    t->start();
  }
  frame(10);
  frame(10);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
