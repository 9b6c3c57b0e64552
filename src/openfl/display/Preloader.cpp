#include "openfl/display/Preloader.h"

#include "openfl/Lib.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "openfl/events/ProgressEvent.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using events::Event;
using runtime::Ref;

namespace {

// The root clip's loader information; the application gives the root clip
// one before anything loads.
Ref<LoaderInfo> rootLoaderInfo() { return Lib::current ? Lib::current->get_loaderInfo() : nullptr; }

}  // namespace

// The display listens to "unload" with the default options (its hold keeps
// this preloader alive while the display is shown) and goes on top of the
// root clip.
Ref<Preloader> Preloader::create(const Ref<Sprite>& display) {
  auto preloader = runtime::make<Preloader>();
  preloader->construct();
  preloader->display = display;
  if (display) {
    display->addEventListener(Event::UNLOAD, preloader.get(), &Preloader::display_onUnload);
    if (Lib::current) Lib::current->addChild(display);
  }
  return preloader;
}

void Preloader::update(std::int32_t loaded, std::int32_t total) {
  if (auto info = rootLoaderInfo()) info->_update(loaded, total);
  if (display) {
    display->dispatchEvent(events::ProgressEvent::create(events::ProgressEvent::PROGRESS, true, true, loaded, total));
  }
}

// Without a display the preloader completes here; with one it completes when
// the display is unloaded, which happens here unless the display prevented
// "complete" (it then dispatches "unload" itself when it is done).
void Preloader::start() {
  if (simulateProgress) return;
  ready = true;
  if (auto info = rootLoaderInfo()) info->_complete();
  if (!display) {
    lime::app::Preloader::start();
    return;
  }
  Ref<Sprite> shown = display;
  const bool passed = shown->dispatchEvent(Event::create(Event::COMPLETE, true, true));
  if (passed && display) display->dispatchEvent(Event::create(Event::UNLOAD));
}

void Preloader::display_onUnload(const Ref<Event>&) {
  if (Ref<Sprite> shown = display) {
    shown->removeEventListener(Event::UNLOAD, this, &Preloader::display_onUnload);
    if (Lib::current && shown->get_parent() == Lib::current) Lib::current->removeChild(shown);
    if (auto stage = Lib::current ? Lib::current->get_stage() : nullptr) stage->set_focus(nullptr);
    display = nullptr;
  }
  if (ready && !simulateProgress) lime::app::Preloader::start();
}

void Preloader::registerClass() {
  runtime::ClassBuilder<Preloader>("openfl.display.Preloader")
      .base<lime::app::Preloader>()
      .constructor(&Preloader::create)
      .field("display", &Preloader::display)
      .field("ready", &Preloader::ready)
      .method("start", &Preloader::start)
      .method("update", &Preloader::update)
      .method("display_onUnload", &Preloader::display_onUnload);
}

}  // namespace openfl::display
