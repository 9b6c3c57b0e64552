/*
 * Keeps listener lists per event type and runs the capture, target and bubbling phases of a
 * dispatch along the chain of eventParent links. The lists are copy-on-write: invokeListeners
 * iterates a snapshot while writableList copies any list that is still shared, so listeners added
 * or removed during a dispatch take effect from the next dispatch. Global counters track listeners
 * of the broadcast types for anyFrameListener, anyListener and frameListenerGeneration.
 */
#include "openfl/events/EventDispatcher.h"

#include "runtime/ClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace openfl::events {

using runtime::Ref;

namespace {

// The frame events come first: anyFrameListener reads their counters.
constexpr const char* kBroadcastTypes[] = {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED, Event::EXIT_FRAME,
                                           Event::RENDER,      Event::ACTIVATE,          Event::DEACTIVATE};
// The first three entries of kBroadcastTypes are the frame events; the pointer comparison in
// countListeners depends on this count.
constexpr std::size_t kFrameEventCount = 3;
// Atomic: a dispatcher that a file read captured may end on a worker thread.
std::atomic<std::ptrdiff_t> broadcastListeners[std::size(kBroadcastTypes)];
// Rises on every change to a frame event's count, so two equal reads through
// frameListenerGeneration mean no frame listener came or went in between.
std::atomic<std::uint64_t> frameListenerChanges{0};

// A linear match against the six broadcast types; null for any other type, which callers treat as
// not counted.
std::atomic<std::ptrdiff_t>* broadcastCounter(const runtime::String& type) {
  for (std::size_t i = 0; i < std::size(kBroadcastTypes); ++i) {
    if (type == kBroadcastTypes[i]) return &broadcastListeners[i];
  }
  return nullptr;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
  // Takes this dispatcher's remaining listeners out of the global counts, so a destroyed object
  // stops counting as a listener.
  for (const auto& [type, list] : listeners_) countListeners(type, -static_cast<std::ptrdiff_t>(list->size()));
}

void EventDispatcher::countListeners(const runtime::String& type, std::ptrdiff_t change) {
  if (change == 0) return;
  auto* counter = broadcastCounter(type);
  if (!counter) return;
  *counter += change;
  // Counters at indexes 0 to 2 are the frame events; a "render" change (index 3) leaves the
  // generation unchanged.
  if (counter < broadcastListeners + kFrameEventCount) ++frameListenerChanges;
}

std::uint64_t EventDispatcher::frameListenerGeneration() { return frameListenerChanges; }

bool EventDispatcher::anyFrameListener() {
  return std::any_of(broadcastListeners, broadcastListeners + kFrameEventCount,
                     [](const std::atomic<std::ptrdiff_t>& count) { return count > 0; });
}

bool EventDispatcher::anyListener(const runtime::String& type) {
  auto* counter = broadcastCounter(type);
  // A type without a counter always reports true, since only the broadcast types are tracked.
  return !counter || *counter > 0;
}

Ref<EventDispatcher> EventDispatcher::create(const Ref<runtime::Object>& target) {
  auto d = runtime::make<EventDispatcher>();
  if (target) {
    d->target_ = target;
    // With a target, dispatchTarget reports that object, held weakly, instead of this dispatcher.
    d->hasTarget_ = true;
  }
  return d;
}

std::shared_ptr<EventDispatcher::EntryList>* EventDispatcher::findList(const runtime::String& type) {
  for (auto& [t, list] : listeners_) {
    if (t == type) return &list;
  }
  return nullptr;
}

EventDispatcher::EntryList& EventDispatcher::writableList(const runtime::String& type) {
  std::shared_ptr<EntryList>* slot = findList(type);
  if (!slot) {
    listeners_.emplace_back(type, std::make_shared<EntryList>());
    return *listeners_.back().second;
  }
  // Copy-on-write: a list still held by a running dispatch's snapshot is copied first, so that
  // snapshot stays unchanged.
  if (slot->use_count() > 1) *slot = std::make_shared<EntryList>(**slot);
  return **slot;
}

// Listeners run by descending priority and, at equal priority, in the order
// they were added. Adding a listener that is already registered for the same
// type and phase changes nothing.
//
// The dispatcher holds a listener's object strongly, so that an object that
// nothing else owns (a preloader listening to its display, say) still hears
// its events, except with `useWeakReference` and where the hold would only
// make a cycle: an object listening to itself (or to the dispatcher made for
// it), or to something below it on the display list, which it owns already.
bool EventDispatcher::ownsListener(const runtime::Ref<runtime::Object>& object) {
  if (!object) return true;
  if (object.get() == this || object == dispatchTarget()) return true;
  for (Ref<EventDispatcher> p = eventParent(); p; p = p->eventParent()) {
    if (object == p || object == p->dispatchTarget()) return true;
  }
  return false;
}

void EventDispatcher::addEventListener(runtime::String type, Listener listener, std::optional<bool> useCapture,
                                       std::optional<std::int32_t> priority, std::optional<bool> useWeakReference) {
  if (!listener) return;
  bool capture = useCapture.value_or(false);
  std::int32_t prio = priority.value_or(0);
  if (std::shared_ptr<EntryList>* slot = findList(type)) {
    for (const Entry& e : **slot) {
      // The duplicate check compares only the listener and the capture flag, so a repeat with
      // another priority is ignored and the first priority stays.
      if (e.useCapture == capture && e.listener == listener) return;
    }
  }
  EntryList& list = writableList(type);
  // Inserts before the first entry of lower priority, after all equal ones: with priorities 5, 0,
  // 0, a new 0 lands at index 3.
  auto at = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < prio; });
  Listener held = useWeakReference.value_or(false)      ? listener.weakened()
                  : ownsListener(listener.boundObject()) ? listener
                                                         : listener.strengthened();
  list.insert(at, Entry{std::move(held), capture, prio});
  countListeners(type, 1);
}

void EventDispatcher::removeEventListener(runtime::String type, Listener listener, std::optional<bool> useCapture) {
  bool capture = useCapture.value_or(false);
  std::shared_ptr<EntryList>* slot = findList(type);
  if (!slot) return;
  auto matches = [&](const Entry& e) { return e.useCapture == capture && e.listener == listener; };
  // Nothing matches: return before writableList, which would otherwise copy a shared list for
  // nothing.
  if (std::none_of((*slot)->begin(), (*slot)->end(), matches)) return;
  EntryList& list = writableList(type);
  auto removed = std::remove_if(list.begin(), list.end(), matches);
  // remove_if moves the kept entries to the front; the distance to the end is the number removed,
  // subtracted before erase drops them.
  countListeners(type, -std::distance(removed, list.end()));
  list.erase(removed, list.end());
}

bool EventDispatcher::hasEventListener(runtime::String type) const {
  for (const auto& [t, list] : listeners_) {
    if (t == type) {
      // Entries whose weak listener has expired do not count, even before invokeListeners prunes
      // them.
      return std::any_of(list->begin(), list->end(), [](const Entry& e) { return !e.listener.expired(); });
    }
  }
  return false;
}

bool EventDispatcher::willTrigger(runtime::String type) {
  // Walks from this dispatcher through each eventParent; a listener for the type anywhere on the
  // chain, in any phase, counts.
  for (Ref<EventDispatcher> d = self<EventDispatcher>(); d; d = d->eventParent()) {
    if (d->hasEventListener(type)) return true;
  }
  return false;
}

Ref<runtime::Object> EventDispatcher::dispatchTarget() {
  if (hasTarget_) return target_.lock();
  return self();
}

void EventDispatcher::invokeListeners(const Ref<Event>& event, bool capture) {
  std::shared_ptr<EntryList>* slot = findList(event->get_type());
  if (!slot) return;
  // Holding the snapshot keeps this list alive and unchanged while listeners add or remove
  // entries, which then go to a copy.
  std::shared_ptr<EntryList> snapshot = *slot;
  bool pruned = false;
  for (const Entry& e : *snapshot) {
    if (e.useCapture != capture) continue;
    // Checked before each call, so stopImmediatePropagation skips the remaining listeners here,
    // while stopPropagation lets them finish.
    if (event->isStoppedImmediately()) break;
    // A false return triggers a sweep of expired entries once the loop is done.
    if (!e.listener(event)) pruned = true;
  }
  if (pruned) {
    EntryList& list = writableList(event->get_type());
    auto removed = std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.listener.expired(); });
    countListeners(event->get_type(), -std::distance(removed, list.end()));
    list.erase(removed, list.end());
  }
}

bool EventDispatcher::dispatchEvent(Ref<Event> event) {
  if (!event) runtime::throwValue(runtime::Value("Error #2007: Parameter event must be non-null."));
  // An event that was already dispatched is cloned, so re-dispatching a received event sends a
  // fresh copy and the original keeps its state.
  if (event->wasDispatched()) event = event->clone();
  // Keeps this dispatcher alive even if a listener drops the last other reference to it during the
  // dispatch.
  [[maybe_unused]] Ref<EventDispatcher> keepAlive = self<EventDispatcher>();
  event->beginDispatch(dispatchTarget());

  std::vector<Ref<EventDispatcher>> path;  // parents, nearest first
  // The path is fixed before any listener runs, so moving objects during the dispatch does not
  // change who hears this event.
  for (Ref<EventDispatcher> p = eventParent(); p; p = p->eventParent()) path.push_back(p);

  // Capture runs from the farthest ancestor down; a stop here returns before the target phase.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    event->setCurrent((*it)->dispatchTarget(), CAPTURING_PHASE);
    (*it)->invokeListeners(event, true);
    if (event->isStopped()) return !event->isDefaultPrevented();
  }
  event->setCurrent(dispatchTarget(), AT_TARGET);
  invokeListeners(event, false);
  if (event->get_bubbles()) {
    for (const Ref<EventDispatcher>& p : path) {
      if (event->isStopped()) break;
      event->setCurrent(p->dispatchTarget(), BUBBLING_PHASE);
      p->invokeListeners(event, false);
    }
  }
  // True unless a listener called preventDefault on a cancelable event.
  return !event->isDefaultPrevented();
}

void EventDispatcher::registerClass() {
  using D = EventDispatcher;
  runtime::ClassBuilder<D>("openfl.events.EventDispatcher")
      .constructor(&D::create)
      .method("addEventListener",
              static_cast<void (D::*)(runtime::String, Listener, std::optional<bool>, std::optional<std::int32_t>,
                                      std::optional<bool>)>(&D::addEventListener))
      .method("removeEventListener", static_cast<void (D::*)(runtime::String, Listener, std::optional<bool>)>(
                                         &D::removeEventListener))
      .method("hasEventListener", &D::hasEventListener)
      .method("willTrigger", &D::willTrigger)
      .method("dispatchEvent", &D::dispatchEvent);
}

}  // namespace openfl::events
