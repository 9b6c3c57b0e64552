/*
 * Builds the display application from a configuration value. create() installs a root clip in
 * Lib::current and reads fps. It then turns each windows entry into a native window config, opens
 * the window, and pairs it with a new stage that links back to it. The first stage made while the
 * root clip has no stage takes that clip as child 0. If the clip has no loader info of its own, it
 * gets one built from that entry's parameters. Timer polling and the next due time are forwarded
 * to the Timer class.
 */
#include "openfl/display/Application.h"

#include "openfl/Lib.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Sprite.h"
#include "openfl/utils/Timer.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

namespace native = lime::_internal::backend::native;
using runtime::Ref;
using runtime::Value;

Ref<Application> Application::create() {
  auto app = runtime::make<Application>();
  // The default rate is 60 frames per second; create(config) replaces it when the configuration
  // has a numeric fps.
  app->set_frameRate(60);
  // Only the first application made becomes current; later ones leave it as is.
  if (!current) current = app;
  return app;
}

namespace {

bool flag(const Value& entry, const char* name, bool otherwise) {
  Value v = runtime::getField(entry, name);
  // Only a null field takes the fallback; any other value goes through toBool.
  return v.isNull() ? otherwise : v.toBool();
}

std::optional<int> position(const Value& entry, const char* name) {
  Value v = runtime::getField(entry, name);
  // Only numeric values count; anything else leaves the coordinate unset rather than 0.
  if (!v.isNumber()) return std::nullopt;
  return v.toInt();
}

// The root clip is a MovieClip when the timeline classes are registered,
// else a Sprite stands in.
Ref<DisplayObjectContainer> makeRootClip() {
  // The class is looked up by name at run time. A class with no constructor, or whose instance is
  // not a container, falls back to a Sprite.
  if (const auto* cls = runtime::registry().findClass("openfl.display.MovieClip"); cls && cls->hasConstructor()) {
    if (auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(cls->construct({}))) return clip;
  }
  return Sprite::create();
}

}  // namespace

// Missing entries take the window system's defaults: 0 by 0 (which the
// native layer opens at 800 by 600), framed, not resizable, hardware rendering.
native::WindowConfig windowConfigFrom(const Value& entry) {
  native::WindowConfig c;
  c.title = runtime::getField(entry, "title").toString().str();
  c.width = runtime::getField(entry, "width").toInt();
  c.height = runtime::getField(entry, "height").toInt();
  c.x = position(entry, "x");
  c.y = position(entry, "y");
  c.resizable = flag(entry, "resizable", false);
  c.borderless = flag(entry, "borderless", false);
  c.fullscreen = flag(entry, "fullscreen", false);
  c.hidden = flag(entry, "hidden", false);
  c.maximized = flag(entry, "maximized", false);
  c.minimized = flag(entry, "minimized", false);
  c.alwaysOnTop = flag(entry, "alwaysOnTop", false);
  c.allowHighDPI = flag(entry, "allowHighDPI", false);
  c.hardware = flag(entry, "hardware", true);
  c.vsync = flag(entry, "vsync", false);
  c.antialiasing = runtime::getField(entry, "antialiasing").toInt();
  Value depth = runtime::getField(entry, "colorDepth");
  // A null colorDepth means 32.
  c.colorDepth = depth.isNull() ? 32 : depth.toInt();
  c.depthBuffer = flag(entry, "depthBuffer", false);
  c.stencilBuffer = flag(entry, "stencilBuffer", false);
  return c;
}

// A resizable window's stage takes the window's size (the full screen's when
// it starts full screen); any other keeps the entry's width and height and is
// scaled to its window. Without a "background" key the stage is white.
void Application::create(const Value& configuration) {
  // The config is stored first, so the field holds it even when no windows array follows.
  config = configuration;
  if (!Lib::current) {
    Lib::current = makeRootClip();
  }
  Value fps = runtime::getField(config, "fps");
  // fps is applied before the windows are made, so every stage below copies the new rate.
  if (fps.isNumber()) set_frameRate(fps.toFloat());
  auto entries = runtime::getField(config, "windows").as<runtime::Array>();
  // Without a windows array no window or stage is made, though the root clip already exists.
  if (!entries) return;
  for (const Value& entry : entries->items) {
    native::WindowConfig wc = windowConfigFrom(entry);
    auto window = createWindow(wc);
    Value background = runtime::getField(entry, "background");
    // A resizable window sizes its stage from the window. Otherwise the entry's size wins when it
    // is positive. Example: an entry of 640 by 0, not resizable, in an 800 by 600 window gives a
    // 640 by 600 stage.
    bool follow = wc.resizable;
    auto stage = Stage::create(follow ? window->get_width() : (wc.width > 0 ? wc.width : window->get_width()),
                               follow ? window->get_height() : (wc.height > 0 ? wc.height : window->get_height()),
                               background.isNumber() ? background.toInt() : 0xFFFFFF);
    stage->followWindow_ = follow;
    stage->frameRate = get_frameRate();
    stage->window_ = window;
    window->stage = stage;
    // Only the first stage made while the root clip has no stage takes it; later windows get
    // stages without it.
    if (!Lib::current->get_stage()) {
      if (!Lib::current->hasOwnLoaderInfo()) {
        Lib::current->setLoaderInfo(LoaderInfo::create(Lib::current, runtime::getField(entry, "parameters")));
      }
      stage->addChildAt(Lib::current, 0);
    }
  }
}

void Application::setPreloader(const Value& p) { preloader = p.as<runtime::Object>(); }

Ref<Stage> Application::stageOf(const Ref<lime::ui::Window>& window) {
  // A window whose stage is not a Stage also gives null, through the dynamic cast.
  return window ? std::dynamic_pointer_cast<Stage>(window->stage) : nullptr;
}

void Application::pollTimers() { utils::Timer::checkTimers(utils::Timer::now()); }
double Application::nextTimerDue() { return utils::Timer::nextDue(); }

void Application::registerClass() {
  // create is overloaded, so the no-argument factory is picked by a cast for the constructor. The
  // one taking a configuration is exposed as a method.
  runtime::ClassBuilder<Application>("openfl.display.Application")
      .base<lime::app::Application>()
      .constructor(static_cast<Ref<Application> (*)()>(&Application::create))
      .field("config", &Application::config)
      .method("create", static_cast<void (Application::*)(const Value&)>(&Application::create))
      .method("setPreloader", &Application::setPreloader);
}

}  // namespace openfl::display
