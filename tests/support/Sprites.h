#pragma once
// Sprites for the display-list tests: named, placed, and filled so that they
// can be hit and seen.
#include <cstdint>

#include "openfl/display/Graphics.h"
#include "openfl/display/Sprite.h"

namespace support {

// A sprite named `name` at (x, y), holding a filled w by h rectangle from its origin.
inline runtime::Ref<openfl::display::Sprite> box(const char* name, double x, double y, double w, double h,
                                                 std::int32_t colour = 0xFF0000) {
  auto s = openfl::display::Sprite::create();
  s->set_name(name);
  s->set_x(x);
  s->set_y(y);
  auto g = s->get_graphics();
  g->beginFill(colour);
  g->drawRect(0, 0, w, h);
  g->endFill();
  return s;
}

}  // namespace support
