#include "openfl/utils/Timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "openfl/events/TimerEvent.h"
#include "runtime/ClassBuilder.h"

namespace openfl::utils {

namespace native = lime::_internal::backend::native;

// A running timer is kept alive by this list, as a player keeps its running
// timers: a started timer ticks even when nobody else holds it, until stopped.
std::vector<runtime::Ref<Timer>> Timer::runningTimers_;

namespace {
void checkDelay(double delay) {
  if (!std::isfinite(delay) || delay < 0) {
    runtime::throwValue(runtime::Value("The delay specified is negative or not a finite number"));
  }
}
}  // namespace

runtime::Ref<Timer> Timer::create(double delay, std::optional<std::int32_t> repeatCount) {
  checkDelay(delay);
  auto t = runtime::make<Timer>();
  t->delay_ = delay;
  t->repeatCount = repeatCount.value_or(0);
  return t;
}

double Timer::now() { return native::hasBackend() ? native::backend().now() : native::monotonicMs(); }

void Timer::set_delay(double delay) {
  checkDelay(delay);
  delay_ = delay;
}

// The first tick comes one whole delay after the start, at the earliest on
// the next poll: never inside start itself, and a start after a stop waits a
// whole delay again.
void Timer::start() {
  if (running_) return;
  running_ = true;
  ++generation_;
  due_ = now() + delay_;
  runningTimers_.push_back(self<Timer>());
}

void Timer::stop() {
  if (!running_) return;
  running_ = false;
  std::erase_if(runningTimers_, [this](const runtime::Ref<Timer>& t) { return t.get() == this; });
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

// One tick per poll at most. The next tick is due one delay after the one
// that was due, so ticks keep their rhythm across uneven frames; a timer that
// fell more than a delay behind (a stalled loop) starts a new rhythm from now
// rather than firing the missed ticks back to back.
void Timer::poll(double now) {
  if (!running_ || now < due_) return;
  std::uint64_t generation = generation_;
  ++currentCount_;
  auto keep = self<Timer>();
  dispatchEvent(events::TimerEvent::create(events::TimerEvent::TIMER));
  if (!running_ || generation != generation_) return;  // stopped or restarted by a listener
  if (repeatCount > 0 && currentCount_ >= repeatCount) {
    stop();
    dispatchEvent(events::TimerEvent::create(events::TimerEvent::TIMER_COMPLETE));
    return;
  }
  due_ += delay_;
  if (due_ <= now) due_ = now + delay_;
}

double Timer::nextDue() {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& t : runningTimers_) due = std::min(due, t->due_);
  return due;
}

void Timer::checkTimers(double now) {
  if (runningTimers_.empty()) return;
  auto list = runningTimers_;  // listeners may start and stop timers
  for (const auto& t : list) t->poll(now);
}

void Timer::stopAll() {
  auto list = runningTimers_;
  for (const auto& t : list) t->stop();
}

void Timer::registerClass() {
  runtime::ClassBuilder<Timer>("openfl.utils.Timer")
      .base<events::EventDispatcher>()
      .constructor(&Timer::create)
      .property("delay", &Timer::get_delay, &Timer::set_delay)
      .field("repeatCount", &Timer::repeatCount)
      .property("currentCount", &Timer::get_currentCount, nullptr)
      .property("running", &Timer::get_running, nullptr)
      .method("start", &Timer::start)
      .method("stop", &Timer::stop)
      .method("reset", &Timer::reset);
}

}  // namespace openfl::utils
