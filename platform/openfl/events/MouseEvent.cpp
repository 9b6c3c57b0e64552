/*
 * Builds mouse events, copies and prints them, and registers the class with every field exposed by
 * name. Unlike the other events of the package, create makes the event bubble when bubbles is left
 * out; coordinates, delta and flags default to zero or false.
 */
#include "openfl/events/MouseEvent.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

Ref<MouseEvent> MouseEvent::create(runtime::String type, std::optional<bool> bubbles, std::optional<bool> cancelable,
                                   std::optional<double> localX, std::optional<double> localY,
                                   const Ref<runtime::Object>& relatedObject, std::optional<bool> ctrlKey,
                                   std::optional<bool> altKey, std::optional<bool> shiftKey,
                                   std::optional<bool> buttonDown, std::optional<std::int32_t> delta) {
  auto e = runtime::make<MouseEvent>();
  e->initEvent(std::move(type), bubbles.value_or(true), cancelable.value_or(false));
  e->localX = localX.value_or(0);
  e->localY = localY.value_or(0);
  e->relatedObject = relatedObject;
  e->ctrlKey = ctrlKey.value_or(false);
  e->altKey = altKey.value_or(false);
  e->shiftKey = shiftKey.value_or(false);
  e->buttonDown = buttonDown.value_or(false);
  e->delta = delta.value_or(0);
  return e;
}

Ref<Event> MouseEvent::clone() const {
  auto e = create(get_type(), get_bubbles(), get_cancelable(), localX, localY, relatedObject, ctrlKey, altKey,
                  shiftKey, buttonDown, delta);
  // create takes no stage coordinates, so they are copied here after it; without these two lines a
  // clone would report stageX and stageY as 0.
  e->stageX = stageX;
  e->stageY = stageY;
  return e;
}

std::string MouseEvent::toString() {
  auto f = runtime::floatToString;
  // Only the coordinates and buttonDown are printed; the modifier keys, delta and relatedObject
  // are left out.
  return formatToString("MouseEvent", " localX=" + f(localX) + " localY=" + f(localY) + " stageX=" + f(stageX) +
                                          " stageY=" + f(stageY) + " buttonDown=" + (buttonDown ? "true" : "false"));
}

void MouseEvent::registerClass() {
  // Every field is registered, stageX and stageY included, so by-name code can set the stage
  // coordinates that create cannot.
  runtime::ClassBuilder<MouseEvent>("openfl.events.MouseEvent")
      .base<Event>()
      .constructor(&MouseEvent::create)
      .field("localX", &MouseEvent::localX)
      .field("localY", &MouseEvent::localY)
      .field("stageX", &MouseEvent::stageX)
      .field("stageY", &MouseEvent::stageY)
      .field("buttonDown", &MouseEvent::buttonDown)
      .field("ctrlKey", &MouseEvent::ctrlKey)
      .field("altKey", &MouseEvent::altKey)
      .field("shiftKey", &MouseEvent::shiftKey)
      .field("delta", &MouseEvent::delta)
      .field("relatedObject", &MouseEvent::relatedObject);
}

}  // namespace openfl::events
