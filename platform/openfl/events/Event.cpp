/*
 * Implements the base event: creation with both flags defaulting to false, the string form, and
 * the hooks a dispatcher uses to stamp the target, current target and phase. beginDispatch also
 * marks the event as dispatched, and a dispatcher reads that flag to decide whether to clone the
 * event before sending it again. clone copies only the type and flags, so the stop and prevent
 * flags start clear on the copy.
 */
#include "openfl/events/Event.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

Ref<Event> Event::create(runtime::String type, std::optional<bool> bubbles, std::optional<bool> cancelable) {
  auto e = runtime::make<Event>();
  e->initEvent(std::move(type), bubbles.value_or(false), cancelable.value_or(false));
  return e;
}

void Event::initEvent(runtime::String type, bool bubbles, bool cancelable) {
  type_ = std::move(type);
  bubbles_ = bubbles;
  cancelable_ = cancelable;
}

Ref<Event> Event::clone() const { return create(type_, bubbles_, cancelable_); }

// Only a cancelable event can have its default action prevented.
void Event::preventDefault() {
  if (cancelable_) defaultPrevented_ = true;
}

void Event::beginDispatch(const Ref<runtime::Object>& target) {
  target_ = target;
  dispatched_ = true;
}

void Event::setCurrent(const Ref<runtime::Object>& currentTarget, std::int32_t phase) {
  currentTarget_ = currentTarget;
  eventPhase_ = phase;
}

std::string Event::formatToString(const std::string& name, const std::string& extra) const {
  // For Event.create("change", true) this gives [Event type="change" bubbles=true
  // cancelable=false].
  return "[" + name + " type=\"" + type_.text() + "\" bubbles=" + (bubbles_ ? "true" : "false") +
         " cancelable=" + (cancelable_ ? "true" : "false") + extra + "]";
}

std::string Event::toString() { return formatToString("Event", ""); }

// Type, flags, phase and targets are registered read-only (null setter); the stop and prevent
// calls are methods that scripts can call.
void Event::registerClass() {
  runtime::ClassBuilder<Event>("openfl.events.Event")
      .constructor(&Event::create)
      .property("type", &Event::get_type, nullptr)
      .property("bubbles", &Event::get_bubbles, nullptr)
      .property("cancelable", &Event::get_cancelable, nullptr)
      .property("eventPhase", &Event::get_eventPhase, nullptr)
      .property("target", &Event::get_target, nullptr)
      .property("currentTarget", &Event::get_currentTarget, nullptr)
      .method("clone", &Event::clone)
      .method("preventDefault", &Event::preventDefault)
      .method("isDefaultPrevented", &Event::isDefaultPrevented)
      .method("stopPropagation", &Event::stopPropagation)
      .method("stopImmediatePropagation", &Event::stopImmediatePropagation);
}

}  // namespace openfl::events
