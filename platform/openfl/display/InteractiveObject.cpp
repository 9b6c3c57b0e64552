/*
 * Builds plain interactive objects, hit-tests them as leaves of the display tree, and registers
 * their mouse and tab fields with the runtime as openfl.display.InteractiveObject.
 */
#include "openfl/display/InteractiveObject.h"

#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;

Ref<InteractiveObject> InteractiveObject::create() {
  auto o = runtime::make<InteractiveObject>();
  o->initInteractiveObject();
  return o;
}

void InteractiveObject::initInteractiveObject() { initDisplayObject(); }

bool InteractiveObject::hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                                  const DisplayObject::Ptr& hitObject) {
  if (interactiveOnly && !mouseEnabled) return false;
  if (!hitTestAllowed(x, y, hitObject)) return false;
  // The stage point goes through the inverse of the world transform, so hitTestContent tests it in
  // the object's own coordinates. The cheaper checks run before it, and only a full hit pushes
  // hitObject onto the stack.
  geom::Affine inv = getUpdatedWorldTransform().inverted();
  if (!hitTestContent(inv.mapX(x, y), inv.mapY(x, y), shapeFlag)) return false;
  if (stack) stack->push_back(hitObject);
  return true;
}

void InteractiveObject::registerClass() {
  runtime::ClassBuilder<InteractiveObject>("openfl.display.InteractiveObject")
      .base<DisplayObject>()
      .constructor(&InteractiveObject::create)
      .field("mouseEnabled", &InteractiveObject::mouseEnabled)
      .field("doubleClickEnabled", &InteractiveObject::doubleClickEnabled)
      .field("tabEnabled", &InteractiveObject::tabEnabled)
      .field("tabIndex", &InteractiveObject::tabIndex)
      .field("focusRect", &InteractiveObject::focusRect);
}

}  // namespace openfl::display
