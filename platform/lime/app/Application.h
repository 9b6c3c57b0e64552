#pragma once
// The application: its windows, the preloader it was given, and the event
// loop that runs update and render at the configured frame rate.
#include <cstdint>
#include <vector>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "lime/app/Event.h"
#include "lime/ui/Window.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace lime::app {

class Application : public runtime::Object {
 public:
  static void registerClass();
  // A new application; it becomes the current one when none is set yet.
  static runtime::Ref<Application> create();

  // The application of the process: the first one made, or the one running `exec`.
  static runtime::Ref<Application> current;

  // Makes this the current application, runs the event loop until the last
  // window closes or `quit` is called, and returns the exit code.
  std::int32_t exec();
  // Ends the loop after the current step with this exit code.
  void quit(std::int32_t exitCode);
  bool running() const { return running_; }

  // Dispatches `onExit` with the code; true when a listener cancelled it.
  bool dispatchExit(std::int32_t exitCode);

  // Opens a window for this application.
  runtime::Ref<ui::Window> createWindow(const _internal::backend::native::WindowConfig& config);
  // Called by a window that closed; the loop ends when none is left.
  void removeWindow(ui::Window* window);

  // One step of the loop: handles the pending native events, then runs one
  // update and one render with the time elapsed since the previous step.
  void step();

  double get_frameRate() const { return frameRate_; }
  // Frames per second; 0 or less keeps 60.
  void set_frameRate(double fps);
  runtime::Ref<runtime::Array> get_windows() const;

  // The preloader attached to the application (a lime.app.Preloader); null until one is set.
  runtime::Ref<runtime::Object> preloader;
  std::vector<runtime::Ref<ui::Window>> windows;
  // Each update, with the milliseconds since the previous one; after the
  // main-thread queue and the timers, before the stages.
  Event<void(std::int32_t)> onUpdate;
  // The end of the process, with the exit code; a listener may `cancel()` it.
  Event<void(std::int32_t)> onExit;

 protected:
  // The update step: drains the main-thread queue, polls the timers, then
  // dispatches `onUpdate` and hands the milliseconds to every window's stage.
  virtual void update(std::int32_t deltaTime);
  // The timers' turn in the update step; the display application polls its timers here.
  virtual void pollTimers() {}
  // When the next timer is due (a clock value); infinity for none.
  virtual double nextTimerDue();
  // Milliseconds after the last update step when the next one is needed: 0
  // when something listens to every update, work waits in the main-thread
  // queue or a window changes on every frame; the soonest change of the
  // windows otherwise (infinity while nothing moves).
  virtual double timeToNextChange();
  virtual void render();

 private:
  void processEvents();
  void quietStep(double deadline);
  ui::Window* findWindow(std::uint32_t id) const;

  double frameRate_ = 60;
  bool running_ = false;
  bool quitRequested_ = false;
  std::int32_t exitCode_ = 0;
  bool started_ = false;
  double lastUpdate_ = 0;
};

}  // namespace lime::app
