/*
 * Declares the mouse event: the type names it is dispatched under, a factory that makes it bubble
 * by default, and public fields for local and stage position, button and modifier state, a delta
 * and a related object.
 */
#pragma once
#include "openfl/events/Event.h"

namespace openfl::events {

class MouseEvent : public Event {
 public:
  static constexpr const char* CLICK = "click";
  static constexpr const char* DOUBLE_CLICK = "doubleClick";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* RELEASE_OUTSIDE = "releaseOutside";
  static constexpr const char* ROLL_OUT = "rollOut";
  static constexpr const char* ROLL_OVER = "rollOver";

  // Bubbles unless told otherwise.
  static runtime::Ref<MouseEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                         std::optional<bool> cancelable = {}, std::optional<double> localX = {},
                                         std::optional<double> localY = {},
                                         const runtime::Ref<runtime::Object>& relatedObject = nullptr,
                                         std::optional<bool> ctrlKey = {}, std::optional<bool> altKey = {},
                                         std::optional<bool> shiftKey = {}, std::optional<bool> buttonDown = {},
                                         std::optional<std::int32_t> delta = {});
  static void registerClass();

  runtime::Ref<Event> clone() const override;
  std::string toString() override;

  // The local coordinates are set by create; no create parameter takes the stage ones, which clone
  // copies across.
  double localX = 0, localY = 0;
  double stageX = 0, stageY = 0;
  bool buttonDown = false;
  bool ctrlKey = false, altKey = false, shiftKey = false;
  std::int32_t delta = 0;
  // A strong reference: the related object stays alive at least as long as this event does.
  runtime::Ref<runtime::Object> relatedObject;
};

}  // namespace openfl::events
