/*
 * Builds full-screen events, copies and prints them, and registers the class for by-name use under
 * openfl.events.FullScreenEvent with its two flags as fields. Every argument left out of create is
 * false, so such an event neither bubbles nor can be cancelled.
 */
#include "openfl/events/FullScreenEvent.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

Ref<FullScreenEvent> FullScreenEvent::create(runtime::String type, std::optional<bool> bubbles,
                                             std::optional<bool> cancelable, std::optional<bool> fullScreen,
                                             std::optional<bool> interactive) {
  auto e = runtime::make<FullScreenEvent>();
  e->initEvent(std::move(type), bubbles.value_or(false), cancelable.value_or(false));
  e->fullScreen = fullScreen.value_or(false);
  e->interactive = interactive.value_or(false);
  return e;
}

// Rebuilds through create from the current type, bubbles, cancelable and both flags, giving a new
// event rather than this object.
Ref<Event> FullScreenEvent::clone() const {
  return create(get_type(), get_bubbles(), get_cancelable(), fullScreen, interactive);
}

std::string FullScreenEvent::toString() {
  return formatToString("FullScreenEvent", std::string(" fullScreen=") + (fullScreen ? "true" : "false") +
                                               " interactive=" + (interactive ? "true" : "false"));
}

void FullScreenEvent::registerClass() {
  runtime::ClassBuilder<FullScreenEvent>("openfl.events.FullScreenEvent")
      .base<Event>()
      .constructor(&FullScreenEvent::create)
      .field("fullScreen", &FullScreenEvent::fullScreen)
      .field("interactive", &FullScreenEvent::interactive);
}

}  // namespace openfl::events
