#pragma once
#include "openfl/display/DisplayObject.h"

namespace openfl::display {

class InteractiveObject : public DisplayObject {
 public:
  static runtime::Ref<InteractiveObject> create();
  static void registerClass();

  // A leaf interactive object reports itself when its content is hit and
  // mouseEnabled is set; with mouseEnabled off the mouse passes through it.
  bool __hitTest(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                 const DisplayObject::Ptr& hitObject) override;
  bool __isInteractive() const override { return true; }

  bool mouseEnabled = true;
  bool doubleClickEnabled = false;
  bool tabEnabled = false;
  std::int32_t tabIndex = -1;
  runtime::Value focusRect;

 protected:
  void initInteractiveObject();
};

}  // namespace openfl::display
