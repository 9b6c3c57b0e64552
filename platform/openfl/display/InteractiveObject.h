#pragma once
#include <string>

#include "openfl/display/DisplayObject.h"

namespace openfl::display {

class InteractiveObject : public DisplayObject {
 public:
  static runtime::Ref<InteractiveObject> create();
  static void registerClass();

  // A leaf interactive object reports itself when its content is hit and
  // mouseEnabled is set; with mouseEnabled off the mouse passes through it.
  bool hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                 const DisplayObject::Ptr& hitObject) override;
  bool isInteractive() const override { return true; }
  // Keyboard input while this object has the stage's focus; nothing here.
  virtual void onKeyDown(std::int32_t /*keyCode*/, std::uint16_t /*modifiers*/) {}
  virtual void onTextInput(const std::string& /*text*/) {}
  // Whether a press gives this object the stage's focus (an input text field does).
  virtual bool takesFocusOnPress() const { return false; }

  bool mouseEnabled = true;
  bool doubleClickEnabled = false;
  bool tabEnabled = false;
  std::int32_t tabIndex = -1;
  runtime::Value focusRect;

 protected:
  void initInteractiveObject();
};

}  // namespace openfl::display
