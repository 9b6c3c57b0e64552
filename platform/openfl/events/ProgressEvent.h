/*
 * Declares the progress event: two type names, a factory with optional settings, and the loaded
 * and total byte counts as public doubles that start at zero.
 */
#pragma once
#include "openfl/events/Event.h"

namespace openfl::events {

class ProgressEvent : public Event {
 public:
  static constexpr const char* PROGRESS = "progress";
  static constexpr const char* SOCKET_DATA = "socketData";

  static runtime::Ref<ProgressEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                            std::optional<bool> cancelable = {},
                                            std::optional<double> bytesLoaded = {},
                                            std::optional<double> bytesTotal = {});
  static void registerClass();
  runtime::Ref<Event> clone() const override;
  std::string toString() override;

  double bytesLoaded = 0;
  double bytesTotal = 0;
};

}  // namespace openfl::events
