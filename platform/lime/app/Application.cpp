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
 * A quiet step: the step the loop would have made at the frame deadline
 * `deadline`, made later, after a sleep through it. The loop sleeps only
 * through deadlines at which nothing runs code (no timer is due, nothing
 * listens to updates or frames, no frame script or listened event of a
 * timeline is due, nothing waits in the main-thread queue) and nothing drawn
 * changes, so the windows' update and render are all such a step does:
 * made in order with the deltas each deadline would have had, they leave the
 * scene as stepping every frame would have, down to the time each timeline
 * was handed and the events its frames dispatched.
 */
void Application::quietStep(double deadline) {
  auto delta = static_cast<std::int32_t>(std::llround(deadline) - std::llround(lastUpdate_));
  lastUpdate_ = deadline;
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

// The first of the deadlines `next`, `next + interval`, ... that is not
// before `time`, counted as the loop counts them (the same additions, so
// the same values).
static double firstDeadlineBy(double next, double interval, double time) {
  while (next < time) next += interval;
  return next;
}

/*
 * Frames are scheduled on fixed deadlines one frame interval apart; between
 * them the loop sleeps in the backend's event wait and handles input as it
 * comes. A loop that falls behind by more than a frame starts a new schedule
 * from now instead of running frames back to back to catch up.
 *
 * Work posted to the main-thread queue starts a step within a quarter frame.
 *
 * While nothing due before a deadline runs code or changes what is drawn,
 * the loop sleeps through it, to the first deadline at which something is
 * due (a timeline's next frame that changes something, a frame script, a
 * timer), or until input, work posted to the main-thread queue or, at the
 * latest, five seconds (so that a missed wake-up costs little). On waking it
 * first makes the steps of the deadlines it slept through (quietStep), up to
 * the last one passed before the wake-up and before the deadline it slept
 * for, so that input and timers find the scene as stepping every frame
 * would have left it, and the step it woke for counts one frame interval.
 *
 * Elapsed times are counted in whole milliseconds of rounded clock readings
 * (step): a change due `change` ms after the last step is due at the first
 * deadline whose rounded reading is that many milliseconds on.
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
  constexpr double kLongestSleep = 5000;
  double next = backend.now();
  double sleptFor = next;  // the deadline of the last sleep; those before it are quiet
  while (!quitRequested_) {
    // Read again after each step: a step may change the frame rate.
    auto interval = [this] { return 1000.0 / (frameRate_ > 0 ? frameRate_ : 60.0); };
    while (started_ && next < sleptFor && next < backend.now()) {
      quietStep(next);
      next += interval();
    }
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
    double wakeAt = next;
    if (change > 0) {
      double due = std::min(nextTimerDue(), backend.now() + kLongestSleep);
      if (std::isfinite(change)) due = std::min(due, std::llround(lastUpdate_) + std::ceil(change) - 0.5);
      wakeAt = firstDeadlineBy(next, interval(), due);
    }
    sleptFor = wakeAt;
    backend.waitUntil(wakeAt);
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
