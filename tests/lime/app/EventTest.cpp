/*
 * Tests Event, a listener list with priorities, run-once entries and cancellation, and Listener,
 * whose identity decides what has and remove match. Listeners here are plain functions that log
 * through gLog, lambdas, or methods bound to a runtime::Object through Listener::bind. The cases
 * cover dispatch order, removal, weak holding of bound owners, and what adding, removing,
 * cancelling and re-entering do while a dispatch is running.
 */
#include "lime/app/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lime::app::Event;
using lime::app::Listener;
using Log = std::vector<std::string>;

// Plain functions cannot capture, so plainA and plainB write to whatever log this points at; each
// test that uses them sets it first.
Log* gLog = nullptr;
void plainA(int v) { gLog->push_back("plainA" + std::to_string(v)); }
void plainB(int v) { gLog->push_back("plainB" + std::to_string(v)); }

class Owner : public runtime::Object {
 public:
  void onValue(int v) { log.push_back("owner" + std::to_string(v)); }
  void onOther(int v) { log.push_back("other" + std::to_string(v)); }
  Log log;
};

TEST(Event, CallsByDescendingPriorityThenAdditionOrder) {
  Event<void(int, int)> event;
  Log log;
  auto add = [&](const std::string& name, int priority) {
    // The false argument marks the listener as not run-once; the last argument is its priority.
    event.add([&log, name](int a, int b) { log.push_back(name + ":" + std::to_string(a + b)); }, false, priority);
  };
  add("a0", 0);
  add("b5", 5);
  add("c0", 0);
  add("d-1", -1);
  add("e5", 5);
  event.dispatch(1, 2);
  // Higher priorities run first and equal ones keep their order of addition: b5 and e5, then a0
  // and c0, then d-1. Each logs 1 + 2 = 3.
  EXPECT_EQ(log, (Log{"b5:3", "e5:3", "a0:3", "c0:3", "d-1:3"}));
}

TEST(Event, RunOnceListenersAreDroppedAfterTheirCall) {
  Event<void()> event;
  int once = 0, always = 0;
  event.add([&] { ++once; }, true);
  event.add([&] { ++always; });
  event.dispatch();
  event.dispatch();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  // The run-once entry is gone after the first dispatch, leaving one listener.
  EXPECT_EQ(event.size(), 1u);
}

TEST(Event, RemoveTakesEveryRegistrationOfThatListener) {
  Event<void(int)> event;
  Log log;
  gLog = &log;
  event.add(&plainA);
  event.add(&plainB);
  // The same function is registered a second time at another priority; remove drops both
  // registrations.
  event.add(&plainA, false, 3);
  EXPECT_TRUE(event.has(&plainA));
  event.remove(&plainA);
  EXPECT_FALSE(event.has(&plainA));
  event.dispatch(1);
  EXPECT_EQ(log, (Log{"plainB1"}));
}

TEST(Event, ListenerIdentity) {
  Event<void(int)> event;
  Log log;
  auto lambda = event.add([&log](int v) { log.push_back("lambda" + std::to_string(v)); });
  // A copy of a listener matches it, while a separately built lambda with the same body does not.
  auto copy = lambda;
  Listener<void(int)> lookalike([&log](int v) { log.push_back("lambda" + std::to_string(v)); });
  EXPECT_TRUE(event.has(copy));
  EXPECT_FALSE(event.has(lookalike));

  auto owner = runtime::make<Owner>();
  auto other = runtime::make<Owner>();
  event.add(Listener<void(int)>::bind(owner, &Owner::onValue));
  event.add(Listener<void(int)>::bind(owner, &Owner::onOther));
  event.add(Listener<void(int)>::bind(other, &Owner::onValue));
  // A binding made again of the same method of the same object is the same listener.
  event.remove(Listener<void(int)>::bind(owner, &Owner::onValue));
  // With copy and owner's onValue binding removed, the lambda stays silent; only owner's onOther
  // and other's onValue run, and onValue logs with the word owner.
  event.remove(copy);
  event.dispatch(7);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(owner->log, (Log{"other7"}));
  EXPECT_EQ(other->log, (Log{"owner7"}));
}

TEST(Event, BoundListenersHoldTheirOwnerWeakly) {
  Event<void(int)> event;
  runtime::Weak<Owner> weak;
  {
    auto owner = runtime::make<Owner>();
    weak = owner;
    event.add(Listener<void(int)>::bind(owner, &Owner::onValue));
  }
  // The binding does not keep its owner alive, so the owner is freed at the end of the block.
  EXPECT_TRUE(weak.expired());
  event.dispatch(1);  // the owner is gone: nothing happens
}

TEST(Event, NullListenersAreIgnored) {
  Event<void()> event;
  // Empty callables are not stored, so size stays 0 and the dispatch calls nothing.
  event.add(nullptr);
  event.add(std::function<void()>());
  EXPECT_EQ(event.size(), 0u);
  event.dispatch();
}

// Changes made by a listener during a dispatch: removed listeners that have not
// run yet are skipped, added ones wait for the next dispatch.
TEST(Event, ChangesDuringADispatch) {
  Event<void()> event;
  Log log;
  Listener<void()> later([&] { log.push_back("later"); });
  Listener<void()> added([&] { log.push_back("added"); });
  Listener<void()> self;
  self = Listener<void()>([&] {
    log.push_back("self");
    event.remove(self);
  });
  event.add([&] {
    log.push_back("first");
    event.remove(later);
    // Priority 10 puts added ahead of this listener in the next dispatch.
    event.add(added, false, 10);
  });
  event.add(self);
  event.add(later);
  event.dispatch();
  // later was removed before its turn came, and added waits for the next dispatch.
  EXPECT_EQ(log, (Log{"first", "self"}));
  log.clear();
  event.dispatch();
  // self removed itself and later stays removed; added, at priority 10, runs before first.
  EXPECT_EQ(log, (Log{"added", "first"}));
}

TEST(Event, ReentrantDispatchDoesNotRepeatARunOnceListener) {
  Event<void()> event;
  int once = 0;
  event.add([&] {
    ++once;
    // The nested dispatch must not call this listener again, so the count stays at 1 instead of
    // recursing.
    event.dispatch();
  }, true);
  event.dispatch();
  EXPECT_EQ(once, 1);
}

TEST(Event, CancelStopsTheDispatch) {
  Event<void()> event;
  Log log;
  event.add([&] { log.push_back("a"); }, false, 1);
  event.add([&] {
    log.push_back("b");
    // a runs first on priority 1; b's cancel means c is never reached.
    event.cancel();
  });
  event.add([&] { log.push_back("c"); });
  event.dispatch();
  EXPECT_EQ(log, (Log{"a", "b"}));
  EXPECT_TRUE(event.canceled());
  Event<void()> quiet;
  quiet.dispatch();
  // An event that has never been cancelled reads false.
  EXPECT_FALSE(quiet.canceled());
}

}  // namespace
