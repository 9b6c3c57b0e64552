/*
 * Drives EventDispatcher through its listener rules and the lifetimes of what it holds. Covered
 * are order by priority and then by addition, duplicate and phase-specific removal, and a listener
 * list fixed when dispatch starts. Also covered are stopping and cancelling, member-function
 * bindings, the weak flag, script function values called by method name, and event targets and
 * redispatch. Each test makes its own dispatcher. Recorder collects what its member listeners saw,
 * and Box is a Sprite with a no-op member listener, used to check ownership cycles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openfl/events/EventDispatcher.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/MouseEvent.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using namespace openfl::events;
using runtime::Ref;
using runtime::Value;

namespace {

// Derives from runtime::Object so its member functions can be bound as listeners, and so the test
// can watch its lifetime through runtime::Weak.
class Recorder : public runtime::Object {
 public:
  void onEvent(const Ref<Event>& e) { seen.push_back("member:" + e->get_type().str()); }
  // Takes a MouseEvent. The test shows that dispatching a plain Event to it throws.
  void onMouse(const Ref<MouseEvent>& e) { seen.push_back("mouse:" + std::to_string(e->buttonDown)); }
  std::vector<std::string> seen;
};

class Box : public openfl::display::Sprite {
 public:
  // Built with make and then initSprite, so it can own children and dispatch events.
  static Ref<Box> create() {
    auto box = runtime::make<Box>();
    box->initSprite();
    return box;
  }
  void onEvent(const Ref<Event>&) {}
};

TEST(EventDispatcher, PriorityThenAdditionOrderAndNoDuplicates) {
  auto d = EventDispatcher::create();
  std::vector<std::string> order;
  Listener a = [&](const Ref<Event>&) { order.push_back("a"); };
  Listener b = [&](const Ref<Event>&) { order.push_back("b"); };
  Listener c = [&](const Ref<Event>&) { order.push_back("c"); };
  d->addEventListener("x", a);
  d->addEventListener("x", b, false, 5);
  d->addEventListener("x", c);
  d->addEventListener("x", a, false, 10);  // already registered: ignored
  d->dispatchEvent(Event::create("x"));
  // b at priority 5 runs first. a and c, at the default priority, follow in addition order.
  // Re-adding a at priority 10 did not move it.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
  d->removeEventListener("x", b);
  d->removeEventListener("x", b, true);  // other phase: nothing to remove
  order.clear();
  d->dispatchEvent(Event::create("x"));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
  // a and c remain registered for "x".
  EXPECT_TRUE(d->hasEventListener("x"));
  EXPECT_FALSE(d->hasEventListener("y"));
}

TEST(EventDispatcher, ChangesDuringDispatchDoNotReachTheRunningList) {
  auto d = EventDispatcher::create();
  std::vector<std::string> order;
  Listener late = [&](const Ref<Event>&) { order.push_back("late"); };
  Listener second = [&](const Ref<Event>&) { order.push_back("second"); };
  Listener first = [&](const Ref<Event>&) {
    order.push_back("first");
    // These changes made during dispatch do not alter the running list: second still runs now and
    // late does not. The next dispatch sees both changes.
    d->removeEventListener("x", second);
    d->addEventListener("x", late);
  };
  d->addEventListener("x", first);
  d->addEventListener("x", second);
  d->dispatchEvent(Event::create("x"));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  order.clear();
  d->dispatchEvent(Event::create("x"));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

TEST(EventDispatcher, StopImmediatePropagationAndPreventDefault) {
  auto d = EventDispatcher::create();
  int calls = 0;
  d->addEventListener("x", Listener([&](const Ref<Event>& e) {
                        ++calls;
                        e->preventDefault();
                        e->stopImmediatePropagation();
                      }));
  d->addEventListener("x", Listener([&](const Ref<Event>&) { ++calls; }));
  EXPECT_TRUE(d->dispatchEvent(Event::create("x")));  // not cancelable
  // A cancelable event whose default was prevented makes dispatchEvent return false.
  EXPECT_FALSE(d->dispatchEvent(Event::create("x", false, true)));
  // stopImmediatePropagation kept the second listener from running in both dispatches, so there
  // are 2 calls in all.
  EXPECT_EQ(calls, 2);
}

TEST(EventDispatcher, MemberBindingsAreEqualAndTheDispatcherHoldsTheirObject) {
  auto d = EventDispatcher::create();
  auto r = runtime::make<Recorder>();
  d->addEventListener("x", r.get(), &Recorder::onEvent);
  // The same object and member form one registration, so "member:x" is seen once.
  d->addEventListener("x", r.get(), &Recorder::onEvent);
  d->addEventListener("click", r.get(), &Recorder::onMouse);
  d->dispatchEvent(Event::create("x"));
  // A MouseEvent with buttonDown set prints as "mouse:1".
  d->dispatchEvent(MouseEvent::create("click", true, false, 0, 0, nullptr, false, false, false, true));
  EXPECT_EQ(r->seen, (std::vector<std::string>{"member:x", "mouse:1"}));
  // A plain Event of type "click" handed to onMouse throws runtime::Error.
  EXPECT_THROW(d->dispatchEvent(Event::create("click")), runtime::Error);
  d->removeEventListener("x", r.get(), &Recorder::onEvent);
  EXPECT_FALSE(d->hasEventListener("x"));
  // By default the listener's object lives as long as the registration.
  runtime::Weak<Recorder> gone = r;
  d->addEventListener("x", r.get(), &Recorder::onEvent);
  // After the last local reference is dropped, the registration alone keeps the Recorder alive and
  // still delivers to it.
  r.reset();
  ASSERT_FALSE(gone.expired());
  d->dispatchEvent(Event::create("x"));
  EXPECT_EQ(gone.lock()->seen.back(), "member:x");
  // Removing both the "x" and "click" registrations releases the last holds on the object.
  d->removeEventListener("x", gone.lock().get(), &Recorder::onEvent);
  d->removeEventListener("click", gone.lock().get(), &Recorder::onMouse);
  EXPECT_TRUE(gone.expired());
  // With the weak flag it does not.
  auto w = runtime::make<Recorder>();
  // The weak flag does not keep w alive: once it is freed, "x" has no listener.
  d->addEventListener("x", Listener(w.get(), &Recorder::onEvent), false, 0, true);
  w.reset();
  EXPECT_FALSE(d->hasEventListener("x"));
  d->dispatchEvent(Event::create("x"));  // the gone listener is skipped and dropped
}

// Holding an object that owns the dispatcher would only make a cycle: an
// object listening to itself, or to a child of its, is freed with its owners.
TEST(EventDispatcher, AnObjectListeningToWhatItOwnsIsNotKeptByIt) {
  auto parent = Box::create();
  auto child = Box::create();
  parent->addChild(child);
  runtime::Weak<Box> parentGone = parent, childGone = child;
  // parent listens to itself and to its own child.
  parent->addEventListener("x", parent.get(), &Box::onEvent);
  child->addEventListener("x", parent.get(), &Box::onEvent);
  child.reset();
  parent.reset();
  // Both are freed once the local references go.
  EXPECT_TRUE(parentGone.expired());
  EXPECT_TRUE(childGone.expired());
}

TEST(EventDispatcher, FunctionValuesByNameAndTheWeakFlag) {
  auto d = EventDispatcher::create();
  int calls = 0;
  auto fn = runtime::makeFunction([&](const runtime::Function::Args& args) {
    EXPECT_EQ(args.at(0).as<Event>()->get_type(), "x");
    ++calls;
    return Value();
  });
  // Adds, dispatches and removes by method name through reflection. Removal uses the same function
  // value, so only the first dispatch counts.
  runtime::callMethod(Value(d), "addEventListener", {Value("x"), Value(fn)});
  runtime::callMethod(Value(d), "dispatchEvent", {Value(Event::create("x"))});
  runtime::callMethod(Value(d), "removeEventListener", {Value("x"), Value(fn)});
  runtime::callMethod(Value(d), "dispatchEvent", {Value(Event::create("x"))});
  EXPECT_EQ(calls, 1);

  auto weak = runtime::makeFunction([&](const runtime::Function::Args&) { return Value(); });
  // A weak function value listener disappears once its only other reference is dropped.
  d->addEventListener("w", Listener(weak), false, 0, true);
  EXPECT_TRUE(d->hasEventListener("w"));
  weak.reset();
  EXPECT_FALSE(d->hasEventListener("w"));
}

TEST(EventDispatcher, TargetIsTheGivenObjectAndRedispatchCopiesTheEvent) {
  auto owner = runtime::make<Recorder>();
  // The given owner, not the dispatcher, becomes the event's target.
  auto d = EventDispatcher::create(owner);
  Ref<Event> seen;
  d->addEventListener("x", Listener([&](const Ref<Event>& e) { seen = e; }));
  auto e = MouseEvent::create("x");
  e->stageX = 7;
  d->dispatchEvent(e);
  // The first dispatch passes the very event object to the listener.
  EXPECT_EQ(seen, e);
  EXPECT_EQ(e->get_target(), owner);
  EXPECT_EQ(e->get_currentTarget(), owner);
  EXPECT_EQ(e->get_eventPhase(), AT_TARGET);
  // Dispatching an already dispatched event passes a copy that keeps its fields, such as stageX 7.
  d->dispatchEvent(e);
  ASSERT_NE(seen, e);
  EXPECT_EQ(std::dynamic_pointer_cast<MouseEvent>(seen)->stageX, 7);
  owner.reset();
  // The event does not keep its target alive: once the owner is freed, the target reads null.
  EXPECT_EQ(e->get_target(), nullptr);
  // The text form of an event lists its type, bubbles and cancelable.
  EXPECT_EQ(Value(Event::create("added", true)).text(), "[Event type=\"added\" bubbles=true cancelable=false]");
}

}  // namespace
