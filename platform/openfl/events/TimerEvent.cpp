/*
 * Builds and copies timer events, which carry no data beyond the base event, and registers the
 * class with only its constructor.
 */
#include "openfl/events/TimerEvent.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

Ref<TimerEvent> TimerEvent::create(runtime::String type, std::optional<bool> bubbles, std::optional<bool> cancelable) {
  auto e = runtime::make<TimerEvent>();
  // Neither bubbles nor is cancelable unless asked.
  e->initEvent(std::move(type), bubbles.value_or(false), cancelable.value_or(false));
  return e;
}

Ref<Event> TimerEvent::clone() const { return create(get_type(), get_bubbles(), get_cancelable()); }

void TimerEvent::registerClass() {
  runtime::ClassBuilder<TimerEvent>("openfl.events.TimerEvent").base<Event>().constructor(&TimerEvent::create);
}

}  // namespace openfl::events
