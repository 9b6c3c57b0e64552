#pragma once
#include "openfl/display/DisplayObject.h"

namespace openfl::display {

class Shape : public DisplayObject {
 public:
  static runtime::Ref<Shape> create();
  static void registerClass();

  // The shape's drawing, made on first use.
  runtime::Ref<Graphics> get_graphics();
};

}  // namespace openfl::display
