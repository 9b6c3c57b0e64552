#pragma once
// The display application: made from the program's configuration object, it
// opens one window with a stage per window entry, makes the root clip, and
// polls the timers on each update.
#include "lime/app/Application.h"
#include "openfl/display/Stage.h"

namespace openfl::display {

class Application : public lime::app::Application {
 public:
  // A new application; it becomes the current one when none is set yet.
  static runtime::Ref<Application> create();
  static void registerClass();

  // Stores the configuration, makes the root clip (Lib.current) when there is
  // none, applies `fps`, and for each entry of `windows` opens a window with
  // its stage; the first stage made takes the root clip as child 0.
  void create(const runtime::Value& config);
  // Attaches the preloader (a lime.app.Preloader).
  void setPreloader(const runtime::Value& preloader);
  // The stage of a window of this application; null for a window without one.
  static runtime::Ref<Stage> stageOf(const runtime::Ref<lime::ui::Window>& window);

  runtime::Value config;

 protected:
  void pollTimers() override;
  double nextTimerDue() override;
};

// The window settings of one entry of the configuration's `windows` array.
lime::_internal::backend::native::WindowConfig windowConfigFrom(const runtime::Value& entry);

}  // namespace openfl::display
