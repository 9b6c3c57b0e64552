/*
 * Tests Promise and Future. A promise settles its future exactly once, by completing with a value
 * or failing with an error, and the future then calls the listeners of the matching kind. Progress
 * is passed on until then, and futures chain through then and completeWith. Typed futures share
 * the object of a Future<Value>, and of gives a typed view of one. create runs work inside the
 * call, or on the thread pool when asked, with a worker's result delivered only when the main
 * queue is drained. Most settlement rules are RuleCase rows run against a fresh Promise<Value> and
 * checked against a Recorder's log.
 */
#include "lime/app/Future.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lime/app/Promise.h"
#include "lime/graphics/Image.h"
#include "lime/system/MainQueue.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace {

using lime::app::Future;
using lime::app::Promise;
using runtime::Ref;
using runtime::Value;
using Log = std::vector<std::string>;
using AnyPromise = Promise<Value>;

// Listeners that write what they hear into a log, named so that the order shows.
struct Recorder {
  Log log;
  // Completions log as name:value, errors as name!value and progress as name~done/total, so one
  // log shows both the order and the kind of each call.
  std::function<void(const Value&)> complete(const std::string& name) {
    return [this, name](const Value& v) { log.push_back(name + ":" + v.text()); };
  }
  std::function<void(const Value&)> error(const std::string& name) {
    return [this, name](const Value& v) { log.push_back(name + "!" + v.text()); };
  }
  std::function<void(std::int32_t, std::int32_t)> progress(const std::string& name) {
    return [this, name](std::int32_t a, std::int32_t b) {
      log.push_back(name + "~" + std::to_string(a) + "/" + std::to_string(b));
    };
  }
  void mark(const std::string& what) { log.push_back(what); }
};

// One table row: a name shown through SCOPED_TRACE, steps that act on a fresh promise, and the log
// those steps must leave.
struct RuleCase {
  const char* name;
  std::function<void(AnyPromise&, Recorder&)> steps;
  Log expected;
};

TEST(Future, SettlementRules) {
  const RuleCase cases[] = {
      {"completion calls the completion listeners in order",
       [](AnyPromise& p, Recorder& r) {
         // Each adder returns the future so calls chain; the error listener in between is not
         // called on completion.
         p.future->onComplete(r.complete("c1"))->onError(r.error("e1"))->onComplete(r.complete("c2"));
         p.complete(Value(5));
       },
       {"c1:5", "c2:5"}},
      {"failure calls the error listeners in order",
       [](AnyPromise& p, Recorder& r) {
         p.future->onError(r.error("e1"))->onComplete(r.complete("c1"))->onError(r.error("e2"));
         p.error(Value("bad"));
       },
       {"e1!bad", "e2!bad"}},
      {"complete is ignored once failed",
       [](AnyPromise& p, Recorder& r) {
         p.future->onComplete(r.complete("c"))->onError(r.error("e"));
         p.error(Value("bad"));
         // The failure settles the promise, so the later complete is dropped without calling c.
         p.complete(Value(1));
       },
       {"e!bad"}},
      {"error is ignored once complete, and so is a second completion",
       [](AnyPromise& p, Recorder& r) {
         p.future->onComplete(r.complete("c"))->onError(r.error("e"));
         p.complete(Value(1));
         p.error(Value("bad"));
         p.complete(Value(2));
       },
       {"c:1"}},
      {"a completion listener on a complete future runs inside the add",
       [](AnyPromise& p, Recorder& r) {
         p.complete(Value("v"));
         // Adding to a settled future calls the listener before onComplete returns, so late is
         // logged before the mark.
         p.future->onComplete(r.complete("late"));
         r.mark("after add");
       },
       {"late:v", "after add"}},
      {"an error listener on a failed future runs inside the add",
       [](AnyPromise& p, Recorder& r) {
         p.error(Value(404));
         p.future->onError(r.error("late"));
         r.mark("after add");
       },
       {"late!404", "after add"}},
      {"the other kind is dropped on a settled future",
       [](AnyPromise& p, Recorder& r) {
         p.complete(Value(1));
         // An error listener on a completed future and a completion listener on a failed one are
         // never called.
         p.future->onError(r.error("e"));
         AnyPromise failed;
         failed.error(Value(2));
         failed.future->onComplete(r.complete("c"));
       },
       {}},
      {"progress reaches only the listeners added before the report",
       [](AnyPromise& p, Recorder& r) {
         p.future->onProgress(r.progress("p1"));
         p.progress(1, 4);
         // p2 arrives after the first report, so it hears only 2/4; earlier reports are not
         // replayed.
         p.future->onProgress(r.progress("p2"));
         p.progress(2, 4);
       },
       {"p1~1/4", "p1~2/4", "p2~2/4"}},
      {"no progress after settling",
       [](AnyPromise& p, Recorder& r) {
         p.future->onProgress(r.progress("p"));
         p.complete(Value());
         // Reports after settling are dropped, and a progress listener added to a settled future
         // is never called.
         p.progress(3, 4);
         p.future->onProgress(r.progress("late"));
       },
       {}},
      {"null listeners are ignored",
       [](AnyPromise& p, Recorder& r) {
         p.future->onComplete(nullptr)->onError(nullptr)->onProgress(nullptr)->onComplete(r.complete("c"));
         p.progress(1, 1);
         p.complete(Value(true));
         // A null added after settling is ignored too, instead of being called at once.
         p.future->onComplete(nullptr);
       },
       {"c:true"}},
      {"a listener added while the completion runs is called at once",
       [](AnyPromise& p, Recorder& r) {
         auto f = p.future;
         f->onComplete([f, &r](const Value&) {
           r.mark("first");
           // The future is already complete when nested is added, so it runs inside the first
           // listener, ahead of second.
           f->onComplete(r.complete("nested"));
         });
         f->onComplete(r.complete("second"));
         p.complete(Value(3));
       },
       {"first", "nested:3", "second:3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh promise and recorder for each case keep the rows independent.
    auto promise = runtime::make<AnyPromise>();
    Recorder recorder;
    c.steps(*promise, recorder);
    EXPECT_EQ(recorder.log, c.expected);
  }
}

TEST(Future, SettlementDropsTheListeners) {
  auto token = std::make_shared<int>(0);
  auto promise = runtime::make<AnyPromise>();
  promise->future->onComplete([token](const Value&) {})->onError([token](const Value&) {})->onProgress(
      [token](std::int32_t, std::int32_t) {});
  // The test and the three listeners' copies hold token, giving 4. Settling frees the listeners of
  // all three kinds, leaving only the test's copy.
  EXPECT_EQ(token.use_count(), 4);
  promise->complete(Value(1));
  EXPECT_EQ(token.use_count(), 1);
}

// Every listener of a settlement runs even when one raises; the first error
// reaches whoever settled the future.
TEST(Future, ARaisingListenerDoesNotSilenceTheOthers) {
  auto promise = runtime::make<AnyPromise>();
  Recorder r;
  // The first listener raises; the second must still log.
  promise->future->onComplete([](const Value&) { runtime::throwValue(Value("boom")); })->onComplete(r.complete("c"));
  try {
    promise->complete(Value(1));
    FAIL() << "the listener's error was swallowed";
  } catch (const runtime::Error& e) {
    // The raised value reaches the caller of complete after the remaining listeners have run.
    EXPECT_EQ(e.value().text(), "boom");
  }
  EXPECT_EQ(r.log, (Log{"c:1"}));
  // The promise stays complete despite the raised error.
  EXPECT_TRUE(promise->isComplete());
}

TEST(Future, ReadyMadeFutures) {
  // withValue and withError return futures already settled, while one made directly is pending.
  auto done = Future<Value>::withValue(Value(7));
  EXPECT_TRUE(done->isComplete());
  EXPECT_EQ(done->value().intValue(), 7);
  auto failed = Future<Value>::withError(Value("no"));
  EXPECT_TRUE(failed->isError());
  EXPECT_EQ(failed->error().text(), "no");
  auto pending = runtime::make<Future<Value>>();
  EXPECT_TRUE(pending->isPending());
}

TEST(Future, CompleteWithFollowsAnotherFuture) {
  auto source = runtime::make<AnyPromise>();
  auto follower = runtime::make<AnyPromise>();
  Recorder r;
  follower->future->onProgress(r.progress("p"))->onComplete(r.complete("c"));
  // follower mirrors source, so source's progress and completion reach follower's listeners.
  follower->completeWith(source->future);
  source->progress(1, 2);
  source->complete(Value("done"));
  EXPECT_EQ(r.log, (Log{"p~1/2", "c:done"}));

  auto failing = runtime::make<AnyPromise>();
  auto follower2 = runtime::make<AnyPromise>();
  follower2->completeWith(failing->future);
  failing->error(Value("why"));
  EXPECT_EQ(follower2->future->error().text(), "why");

  // Following a settled future settles at once; a promise settles once only.
  auto follower3 = runtime::make<AnyPromise>();
  follower3->completeWith(Future<Value>::withValue(Value(1)));
  // Ignored, because follower3 already settled with 1; the null source below is accepted without
  // raising.
  follower3->completeWith(Future<Value>::withValue(Value(2)));
  EXPECT_EQ(follower3->future->value().intValue(), 1);
  follower3->completeWith(nullptr);
}

TEST(Future, ThenOnSettledFutures) {
  auto next = Future<Value>::withValue(Value("next"));
  auto stepReturnsNext = [&](const Value& v) {
    EXPECT_EQ(v.intValue(), 1);
    return next;
  };
  // then on a completed future calls the step at once and returns the step's own future, the same
  // object as next.
  EXPECT_EQ(Future<Value>::withValue(Value(1))->then(stepReturnsNext), next);

  bool called = false;
  // On a failed future the step is skipped and the returned future carries the same error.
  auto failed = Future<Value>::withError(Value("e"))->then([&](const Value&) {
    called = true;
    return next;
  });
  EXPECT_FALSE(called);
  EXPECT_TRUE(failed->isError());
  EXPECT_EQ(failed->error().text(), "e");
}

TEST(Future, ThenOnAPendingFuture) {
  auto first = runtime::make<AnyPromise>();
  auto second = runtime::make<Promise<runtime::String>>();
  Recorder r;
  auto chained = first->future->then([&](const Value& v) {
    r.mark("step " + v.text());
    return second->future;
  });
  // The chained future's type follows the step's return type, here Future<runtime::String>.
  static_assert(std::is_same_v<decltype(chained), Ref<Future<runtime::String>>>);
  chained->onProgress(r.progress("p"))->onComplete([&](const runtime::String& s) { r.mark("c:" + s.text()); });
  // Progress on first before it completes passes through to chained.
  first->progress(5, 10);
  first->complete(Value(1));
  second->progress(7, 7);  // the next step's own progress is not passed on
  // chained settles only when second does, not when first completes.
  EXPECT_TRUE(chained->isPending());
  second->complete(runtime::String("two"));
  EXPECT_EQ(r.log, (Log{"p~5/10", "step 1", "c:two"}));

  // The first future's error, and the next step's failure, both fail the chain.
  auto a = runtime::make<AnyPromise>();
  auto viaFirst = a->future->then([](const Value&) { return Future<Value>::withValue(Value()); });
  a->error(Value("first failed"));
  EXPECT_EQ(viaFirst->error().text(), "first failed");
  auto b = runtime::make<AnyPromise>();
  auto viaNext = b->future->then([](const Value&) { return Future<Value>::withError(Value("next failed")); });
  b->complete(Value());
  EXPECT_EQ(viaNext->error().text(), "next failed");
}

TEST(Future, ANextStepThatRaisesFailsTheChain) {
  // A step that raises instead of returning fails the chained future with the raised value,
  // whether the source is already settled or still pending.
  auto raising = [](const Value&) -> Ref<Future<Value>> { runtime::throwValue(Value("parse error")); };
  EXPECT_EQ(Future<Value>::withValue(Value())->then(raising)->error().text(), "parse error");
  auto p = runtime::make<AnyPromise>();
  auto chained = p->future->then(raising);
  p->complete(Value());
  EXPECT_EQ(chained->error().text(), "parse error");
  // A step that returns a null future also fails the chain.
  auto none = Future<Value>::withValue(Value())->then([](const Value&) { return Ref<Future<Value>>(); });
  EXPECT_TRUE(none->isError());
}

TEST(Future, TypedFutures) {
  auto image = runtime::make<lime::graphics::Image>();
  auto images = runtime::make<Promise<Ref<lime::graphics::Image>>>();
  Ref<lime::graphics::Image> seen;
  images->future->onComplete([&](const Ref<lime::graphics::Image>& i) { seen = i; });
  images->complete(image);
  EXPECT_EQ(seen, image);
  EXPECT_EQ(images->future->value(), image);

  // A typed future is a future of any value, the same object.
  Ref<Future<Value>> any = images->future;
  EXPECT_EQ(any->value().as<lime::graphics::Image>(), image);
  // of on a future that already holds the type returns that same future object.
  EXPECT_EQ(Future<Ref<lime::graphics::Image>>::of(any), images->future);

  // A default String reads as null, unlike an empty one.
  EXPECT_TRUE(Future<runtime::String>::withValue(runtime::String())->value().isNull());
  EXPECT_EQ(Future<runtime::String>::withValue(runtime::String(""))->value(), "");
  EXPECT_FALSE(Future<bool>::withValue(false)->value());
  EXPECT_TRUE(Future<bool>::withValue(true)->value());

  // A typed view of a future that is not of that type follows it.
  auto source = runtime::make<AnyPromise>();
  // source is a plain Future<Value>, so the view follows it and reads 42 once it completes.
  auto view = Future<std::int32_t>::of(source->future);
  source->complete(Value(42));
  EXPECT_EQ(view->value(), 42);
}

TEST(Future, WorkWithoutAWorkerRunsInsideTheCall) {
  int runs = 0;
  // Without the worker flag the work runs before create returns, so runs is 1 and the value is 1 *
  // 10 = 10.
  auto f = Future<std::int32_t>::create([&] { return ++runs * 10; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(f->isComplete());
  EXPECT_EQ(f->value(), 10);

  // A raised runtime value becomes the error unchanged, keeping its int type.
  auto failed = Future<std::int32_t>::create([]() -> std::int32_t { runtime::throwValue(Value(12)); });
  ASSERT_TRUE(failed->isError());
  EXPECT_TRUE(failed->error().isInt());
  EXPECT_EQ(failed->error().intValue(), 12);

  // A std::exception becomes an error holding its message text, and null work fails the future.
  auto std = Future<std::int32_t>::create([]() -> std::int32_t { throw std::runtime_error("plain"); });
  EXPECT_EQ(std->error().text(), "plain");
  EXPECT_TRUE(Future<Value>::create(nullptr)->isError());
}

TEST(Future, WorkOnAWorkerSettlesOnlyWhenTheQueueIsDrained) {
  // Drains work left over from earlier tests, so the single drain below counts only this result.
  lime::system::drainUntilIdle();
  Recorder r;
  auto f = Future<runtime::String>::create([] { return runtime::String("from worker"); }, true);
  f->onComplete([&](const runtime::String& s) { r.mark(s.text()); });
  // The pool is idle, so the work has finished, yet the future stays pending until the main queue
  // delivers the result; drain returns 1 for that one item.
  lime::system::ThreadPool::shared().waitIdle();
  EXPECT_TRUE(f->isPending());
  EXPECT_EQ(r.log, Log{});
  EXPECT_EQ(lime::system::MainQueue::shared().drain(), 1u);
  EXPECT_EQ(r.log, (Log{"from worker"}));

  auto failed = Future<Value>::create([]() -> Value { runtime::throwValue(Value("worker error")); }, true);
  // Still pending right after create, since a worker's result is delivered only through a drain.
  EXPECT_TRUE(failed->isPending());
  lime::system::drainUntilIdle();
  EXPECT_EQ(failed->error().text(), "worker error");
}

// Work on a worker holds its future until the result is drained, and no longer.
TEST(Future, APendingFutureHeldOnlyByItsWorkIsFreedAfterSettling) {
  runtime::Weak<Future<std::int32_t>> weak;
  bool heard = false;
  {
    auto f = Future<std::int32_t>::create([] { return 1; }, true);
    f->onComplete([&heard](std::int32_t) { heard = true; });
    weak = f;
  }
  // The pending work keeps the future alive after the last Ref to it is gone.
  EXPECT_FALSE(weak.expired());
  lime::system::drainUntilIdle();
  EXPECT_TRUE(heard);
  // After the result is delivered nothing holds the future any longer.
  EXPECT_TRUE(weak.expired());
}

TEST(Future, ManyWorkersAllSettle) {
  std::vector<Ref<Future<std::int32_t>>> futures;
  // Each of the 64 worker tasks captures its own i; one drainUntilIdle settles them all.
  for (std::int32_t i = 0; i < 64; ++i) futures.push_back(Future<std::int32_t>::create([i] { return i * i; }, true));
  lime::system::drainUntilIdle();
  for (std::int32_t i = 0; i < 64; ++i) EXPECT_EQ(futures[static_cast<std::size_t>(i)]->value(), i * i);
}

}  // namespace
