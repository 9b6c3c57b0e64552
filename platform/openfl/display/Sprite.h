#pragma once
#include "openfl/display/DisplayObjectContainer.h"

namespace openfl::display {

class Sprite : public DisplayObjectContainer {
 public:
  static runtime::Ref<Sprite> create();
  static void registerClass();

  // The sprite's drawing, made on first use; drawn under the children.
  runtime::Ref<Graphics> get_graphics();
  // The pointer cursor while buttonMode and useHandCursor are both set.
  Cursor getCursor() override;

  bool buttonMode = false;
  bool useHandCursor = true;

 protected:
  void initSprite();
};

}  // namespace openfl::display
