#include "lime/app/Application.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lime/system/EndRequest.h"
#include "lime/system/MainQueue.h"
#include "runtime/ClassBuilder.h"

namespace lime::app {

namespace native = _internal::backend::native;

runtime::Ref<Application> Application::current;

runtime::Ref<Application> Application::create() {
  auto app = runtime::make<Application>();
  app->frameRate_ = 60;
  if (!current) current = app;
  return app;
}

void Application::set_frameRate(double fps) { frameRate_ = fps; }

runtime::Ref<runtime::Array> Application::get_windows() const {
  auto array = runtime::make<runtime::Array>();
  for (const auto& w : windows) array->push(runtime::Value(w));
  return array;
}

runtime::Ref<ui::Window> Application::createWindow(const native::WindowConfig& config) {
  auto window = ui::Window::create(self<Application>(), config);
  windows.push_back(window);
  return window;
}

void Application::removeWindow(ui::Window* window) {
  auto keep = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == window; });
  if (keep == windows.end()) return;
  auto ref = *keep;  // the window lives to the end of this call
  windows.erase(keep);
  if (windows.empty()) quit(0);
}

void Application::quit(std::int32_t exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

bool Application::dispatchExit(std::int32_t exitCode) {
  onExit.dispatch(exitCode);
  return onExit.canceled();
}

ui::Window* Application::findWindow(std::uint32_t id) const {
  for (const auto& w : windows) {
    if (w->id() == id) return w.get();
  }
  return nullptr;
}

// A signal's request to end is taken like the window system's quit.
void Application::processEvents() {
  auto& backend = native::backend();
  if (system::EndRequest::pending()) {
    system::EndRequest::take();
    quit(0);
    return;
  }
  native::NativeEvent event;
  while (!quitRequested_ && backend.pollEvent(event)) {
    if (event.type == native::EventType::Quit) {
      quit(0);
      break;
    }
    if (auto* w = findWindow(event.windowId)) {
      auto keep = w->self<ui::Window>();  // a close event takes the window out of `windows`
      keep->dispatchNative(event);
    }
  }
}

// The elapsed time is counted in whole milliseconds from rounded clock
// readings, so that the deltas of many steps add up to the real time passed
// (no drift from dropping the fraction of each frame).
void Application::step() {
  processEvents();
  if (running_ && quitRequested_) return;
  double now = native::backend().now();
  if (!started_) {
    started_ = true;
    lastUpdate_ = now;
  }
  auto delta = static_cast<std::int32_t>(std::llround(now) - std::llround(lastUpdate_));
  lastUpdate_ = now;
  update(delta);
  render();
}

/*
 * What moves unseen (a hidden timeline) asks for no step, yet it advances on
 * the steps the loop makes for other reasons, by the time passed. Before
 * input, a timer or posted work acts on the scene after a sleep through
 * frame deadlines, the windows are stepped up to the last deadline passed,
 * as every frame's step would have left them: what moved on meanwhile has
 * had its whole time, and what the waking event starts counts from there.
 * Timers and update listeners are not part of it (they would have woken the
 * loop); its render finds nothing new to draw, as nothing that shows was due.
 */
void Application::catchUp(double interval) {
  const double upTo = native::backend().now() - interval;
  if (!started_ || upTo - lastUpdate_ < interval) return;
  auto delta = static_cast<std::int32_t>(std::llround(upTo) - std::llround(lastUpdate_));
  lastUpdate_ = upTo;
  auto list = windows;
  for (const auto& w : list) {
    w->update(delta);
    w->render();
  }
}

void Application::update(std::int32_t deltaTime) {
  system::MainQueue::shared().drain();
  pollTimers();
  onUpdate.dispatch(deltaTime);
  auto list = windows;
  for (const auto& w : list) w->update(deltaTime);
}

void Application::render() {
  auto list = windows;
  for (const auto& w : list) w->render();
}

double Application::nextTimerDue() { return std::numeric_limits<double>::infinity(); }

double Application::timeToNextChange() {
  if (onUpdate.size() > 0 || system::MainQueue::shared().size() > 0) return 0;
  double soonest = std::numeric_limits<double>::infinity();
  for (const auto& w : windows) soonest = std::min(soonest, w->timeToNextChange());
  return soonest;
}

// The first of the deadlines `next`, `next + interval`, ... that is not before `time`.
static double firstDeadlineBy(double next, double interval, double time) {
  if (time <= next) return next;
  return next + std::ceil((time - next) / interval) * interval;
}

/*
 * Frames are scheduled on fixed deadlines one frame interval apart; between
 * them the loop sleeps in the backend's event wait and handles input as it
 * comes. A loop that falls behind by more than a frame starts a new schedule
 * from now instead of running frames back to back to catch up.
 *
 * Work posted to the main-thread queue starts a step within a quarter frame.
 *
 * While only timelines move, the loop skips the deadlines before the first
 * one at which a timeline's next frame or a timer is due: the steps between
 * would only add to elapsed times. While nothing that can be seen moves the
 * loop sleeps until input, work posted to the main-thread queue or the next
 * due timer (and at most a second, so that a missed wake-up costs little).
 * After either sleep the windows first catch up to the last deadline passed
 * (catchUp), so the step the loop wakes for counts one frame interval.
 */
std::int32_t Application::exec() {
  current = self<Application>();
  auto& backend = native::backend();
  running_ = true;
  quitRequested_ = false;
  exitCode_ = 0;
  system::MainQueue::shared().setWakeUp([&backend] { backend.wake(); });
  struct Stop {
    bool& running;
    ~Stop() {
      running = false;
      system::MainQueue::shared().setWakeUp(nullptr);
    }
  } stop{running_};
  system::EndRequest::Loop endDuringLongWork([&backend] { return backend.endAsked(); });

  if (windows.empty()) return 0;
  constexpr double kLongestSleep = 1000;
  double next = backend.now();
  bool skipped = false;
  while (!quitRequested_) {
    auto interval = [this] { return 1000.0 / (frameRate_ > 0 ? frameRate_ : 60.0); };
    if (skipped) catchUp(interval());
    skipped = false;
    double now = backend.now();
    // Work handed back by a worker (a file read) runs soon, not at the next
    // deadline: a chain of reads, each waiting for the previous, would
    // otherwise wait a frame per link. A quarter frame apart at least, so
    // that a callback that posts again cannot keep the loop busy.
    auto pullForwardForPostedWork = [&] {
      if (system::MainQueue::shared().size() == 0) return;
      next = std::min(next, std::max(backend.now(), lastUpdate_ + interval() / 4));
    };
    pullForwardForPostedWork();
    if (now >= next) {
      step();
      next += interval();
      if (next <= now) next = now + interval();
    } else {
      processEvents();  // woken early by input
    }
    if (quitRequested_) break;
    pullForwardForPostedWork();
    const double change = timeToNextChange();
    if (change <= 0) {
      backend.waitUntil(next);
      continue;
    }
    const double due = std::min(nextTimerDue(), backend.now() + kLongestSleep);
    skipped = true;
    if (std::isfinite(change)) {
      backend.waitUntil(firstDeadlineBy(next, interval(), std::min(due, lastUpdate_ + change)));
      continue;
    }
    backend.waitUntil(std::max(next, due));
  }
  return exitCode_;
}

void Application::registerClass() {
  runtime::ClassBuilder<Application>("lime.app.Application")
      .constructor(&Application::create)
      .staticVar("current", &Application::current)
      .field("preloader", &Application::preloader)
      .property("frameRate", &Application::get_frameRate, &Application::set_frameRate)
      .property("windows", &Application::get_windows, nullptr)
      .method("exec", &Application::exec)
      .method("quit", &Application::quit);
}

}  // namespace lime::app
