/*
 * Declares an event class with one type name, a factory whose omitted arguments become false, and
 * two public flags that clone copies and toString prints.
 */
#pragma once
#include "openfl/events/Event.h"

namespace openfl::events {

class FullScreenEvent : public Event {
 public:
  static constexpr const char* FULL_SCREEN = "fullScreen";

  static runtime::Ref<FullScreenEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                              std::optional<bool> cancelable = {},
                                              std::optional<bool> fullScreen = {},
                                              std::optional<bool> interactive = {});
  static void registerClass();
  runtime::Ref<Event> clone() const override;
  std::string toString() override;

  bool fullScreen = false;
  bool interactive = false;
};

}  // namespace openfl::events
