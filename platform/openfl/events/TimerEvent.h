/*
 * Declares the timer event: its two type names, a factory, and a toString that adds nothing to the
 * base event's text.
 */
#pragma once
#include "openfl/events/Event.h"

namespace openfl::events {

class TimerEvent : public Event {
 public:
  static constexpr const char* TIMER = "timer";
  static constexpr const char* TIMER_COMPLETE = "timerComplete";

  static runtime::Ref<TimerEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                         std::optional<bool> cancelable = {});
  static void registerClass();
  runtime::Ref<Event> clone() const override;
  std::string toString() override { return formatToString("TimerEvent", ""); }
};

}  // namespace openfl::events
