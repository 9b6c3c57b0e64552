#pragma once
// An event travelling through dispatchers. The target and current target are
// weak references: an event kept after its dispatch never keeps a display
// object alive, and reads null once the object is gone.
#include <optional>
#include <string>

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"


namespace openfl::events {

enum EventPhase : std::int32_t { CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3 };

class Event : public runtime::Object {
 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* CLOSE = "close";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* EXIT_FRAME = "exitFrame";
  static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
  static constexpr const char* INIT = "init";
  static constexpr const char* OPEN = "open";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* RENDER = "render";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* SELECT = "select";
  static constexpr const char* UNLOAD = "unload";

  static runtime::Ref<Event> create(runtime::String type, std::optional<bool> bubbles = {},
                                    std::optional<bool> cancelable = {});
  static void registerClass();

  const runtime::String& get_type() const { return type_; }
  bool get_bubbles() const { return bubbles_; }
  bool get_cancelable() const { return cancelable_; }
  std::int32_t get_eventPhase() const { return eventPhase_; }
  runtime::Ref<runtime::Object> get_target() const { return target_.lock(); }
  runtime::Ref<runtime::Object> get_currentTarget() const { return currentTarget_.lock(); }

  // A copy of the event with its own type data and no target; subclasses
  // override it so that re-dispatching keeps their fields.
  virtual runtime::Ref<Event> clone() const;
  void preventDefault();
  bool isDefaultPrevented() const { return defaultPrevented_; }
  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedImmediately_ = true; }
  std::string toString() override;

  // The dispatcher's side of the event.
  bool isStopped() const { return stopped_; }
  bool isStoppedImmediately() const { return stoppedImmediately_; }
  bool wasDispatched() const { return dispatched_; }
  void beginDispatch(const runtime::Ref<runtime::Object>& target);
  void setCurrent(const runtime::Ref<runtime::Object>& currentTarget, std::int32_t phase);

 protected:
  void initEvent(runtime::String type, bool bubbles, bool cancelable);
  // "[Name type=\"t\" bubbles=b cancelable=c" + extra + "]".
  std::string formatToString(const std::string& name, const std::string& extra) const;

 private:
  runtime::String type_;
  bool bubbles_ = false;
  bool cancelable_ = false;
  std::int32_t eventPhase_ = 0;
  runtime::Weak<runtime::Object> target_;
  runtime::Weak<runtime::Object> currentTarget_;
  bool defaultPrevented_ = false;
  bool stopped_ = false;
  bool stoppedImmediately_ = false;
  bool dispatched_ = false;
};

}  // namespace openfl::events
