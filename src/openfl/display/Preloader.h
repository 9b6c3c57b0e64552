#pragma once
// openfl.display.Preloader: the start-up preloader of the display. It shows a
// progress display in the root clip while the libraries load, forwards every
// progress pair to it as a "progress" event, tells it of the end with a
// cancelable "complete" event, and completes only once the display has been
// unloaded by an "unload" event: its own, or the display's when the display
// prevented "complete" to finish first (an exit animation, say).
#include <cstdint>

#include "lime/app/Preloader.h"

namespace openfl::display {
class Sprite;
}
namespace openfl::events {
class Event;
}

namespace openfl::display {

class Preloader : public lime::app::Preloader {
 public:
  static runtime::Ref<Preloader> create(const runtime::Ref<Sprite>& display = nullptr);
  static void registerClass();

  void start() override;
  void update(std::int32_t loaded, std::int32_t total) override;
  void display_onUnload(const runtime::Ref<events::Event>& event);

  runtime::Ref<Sprite> display;
  bool ready = false;
};

}  // namespace openfl::display
