#pragma once
// Listener lists and event dispatch. A dispatcher made with a target reports
// that target as the event's target and current target. Display objects
// override eventParent so that events travel the display list: capture from
// the root down to the target's parent, then the target, then (for bubbling
// events) back up to the root.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "openfl/events/Event.h"
#include "openfl/events/Listener.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace openfl::events {

class EventDispatcher : public runtime::Object {
 public:
  static runtime::Ref<EventDispatcher> create(const runtime::Ref<runtime::Object>& target = nullptr);
  static void registerClass();
  ~EventDispatcher() override;

  // False when no dispatcher anywhere has a listener for `type`, one of the
  // events the stage broadcasts to its whole display list (frame events,
  // "render", "activate", "deactivate"): such a broadcast need not walk the
  // list. True for any other type.
  static bool anyListener(const runtime::String& type);
  // False when no dispatcher listens to any of the frame events ("enterFrame",
  // "frameConstructed", "exitFrame"); cheaper than asking for each by name.
  static bool anyFrameListener();
  // Changes whenever a frame listener is added or removed anywhere.
  static std::uint64_t frameListenerGeneration();

  void addEventListener(runtime::String type, Listener listener, std::optional<bool> useCapture = {},
                        std::optional<std::int32_t> priority = {}, std::optional<bool> useWeakReference = {});
  void removeEventListener(runtime::String type, Listener listener, std::optional<bool> useCapture = {});

  template <class T, class A>
  void addEventListener(runtime::String type, T* object, void (T::*method)(A), bool useCapture = false,
                        std::int32_t priority = 0) {
    addEventListener(std::move(type), Listener(object, method), useCapture, priority, false);
  }
  template <class T, class A>
  void removeEventListener(runtime::String type, T* object, void (T::*method)(A), bool useCapture = false) {
    removeEventListener(std::move(type), Listener(object, method), useCapture);
  }

  bool hasEventListener(runtime::String type) const;
  // True when this dispatcher or one on its propagation path listens to `type`.
  bool willTrigger(runtime::String type);
  // Dispatches the event (a copy of it when it was dispatched before); the
  // result is false when a listener prevented its default action.
  bool dispatchEvent(runtime::Ref<Event> event);

  // The next dispatcher up the propagation path; none for a plain dispatcher.
  virtual runtime::Ref<EventDispatcher> eventParent() { return nullptr; }
  // Calls this dispatcher's listeners of one phase: capture listeners when
  // `capture`, else the others. Listeners added or removed meanwhile do not
  // change the list that this call walks.
  void invokeListeners(const runtime::Ref<Event>& event, bool capture);
  runtime::Ref<runtime::Object> dispatchTarget();

 private:
  struct Entry {
    Listener listener;
    bool useCapture;
    std::int32_t priority;
  };
  using EntryList = std::vector<Entry>;
  // Copy-on-write: a dispatch in progress keeps its own reference to the list.
  std::vector<std::pair<runtime::String, std::shared_ptr<EntryList>>> listeners_;
  runtime::Weak<runtime::Object> target_;
  bool hasTarget_ = false;

  std::shared_ptr<EntryList>* findList(const runtime::String& type);
  // Whether `object` is this dispatcher, its target or above it on the
  // propagation path, so that holding it from here would only make a cycle.
  bool ownsListener(const runtime::Ref<runtime::Object>& object);
  EntryList& writableList(const runtime::String& type);
  // Keeps the count behind anyListener as entries of `type` come and go.
  static void countListeners(const runtime::String& type, std::ptrdiff_t change);
};

}  // namespace openfl::events
