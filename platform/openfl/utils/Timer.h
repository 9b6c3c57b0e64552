#pragma once
// A timer that dispatches "timer" every `delay` milliseconds and, after
// `repeatCount` ticks (0: without end), "timerComplete". Running timers are
// polled once per update of the application loop.
#include <cstdint>
#include <optional>
#include <vector>

#include "openfl/events/EventDispatcher.h"

namespace openfl::utils {

class Timer : public events::EventDispatcher {
 public:
  // A negative or non-finite delay raises "The delay specified is negative or not a finite number".
  static runtime::Ref<Timer> create(double delay, std::optional<std::int32_t> repeatCount = {});
  static void registerClass();

  double get_delay() const { return delay_; }
  // The new delay counts from the next tick on; same check as the constructor.
  void set_delay(double delay);
  std::int32_t get_currentCount() const { return currentCount_; }
  bool get_running() const { return running_; }

  void start();
  void stop();
  // Stops the timer and sets currentCount back to 0.
  void reset();

  std::int32_t repeatCount = 0;

  // Polls every running timer against the clock (milliseconds); each fires at most once per poll.
  static void checkTimers(double now);
  // When the first running timer is due; infinity when none runs.
  static double nextDue();
  // Stops every running timer (the end of a test, the end of the process).
  static void stopAll();
  // The clock the timers run on: the application's, in milliseconds.
  static double now();

 private:
  void poll(double now);

  double delay_ = 0;
  std::int32_t currentCount_ = 0;
  bool running_ = false;
  double due_ = 0;
  std::uint64_t generation_ = 0;  // counts starts, so a tick can see a restart by its listener
  static std::vector<runtime::Ref<Timer>> runningTimers_;
};

}  // namespace openfl::utils
