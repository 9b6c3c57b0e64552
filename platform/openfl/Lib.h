#pragma once
// The root clip of the program and the clock.
#include <cstdint>

#include "openfl/display/DisplayObjectContainer.h"

namespace openfl {

class Lib : public runtime::Object {
 public:
  // The root clip: made by the application (an empty openfl.display.MovieClip,
  // or a Sprite while no MovieClip class is registered) and put at child
  // index 0 of the first window's stage. It carries the loader information.
  static runtime::Ref<display::DisplayObjectContainer> current;
  // Milliseconds on the application's clock.
  static std::int32_t getTimer();
  static void registerClass();
};

}  // namespace openfl
