/*
 * Checks MainQueue, a thread-safe queue of callbacks run on the thread that drains it, and
 * ThreadPool, whose workers hand results back by posting to the shared MainQueue. drain runs what
 * was queued when it began and returns how many callbacks ran. lime::system::drainUntilIdle keeps
 * draining while pool work is still outstanding. The pool tests use the shared instances and drain
 * first, so work left by other tests is not counted.
 */
#include "lime/system/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lime/system/ThreadPool.h"
#include "runtime/Error.h"
#include "runtime/Value.h"

namespace {

using lime::system::MainQueue;
using lime::system::ThreadPool;

TEST(MainQueue, DrainRunsWhatWasPostedBeforeIt) {
  MainQueue queue;
  std::vector<std::string> log;
  queue.post([&] {
    log.push_back("a");
    queue.post([&] { log.push_back("posted by a"); });
  });
  queue.post([&] { log.push_back("b"); });
  // A null callback is not queued: the first drain counts only a and b.
  queue.post(nullptr);
  EXPECT_EQ(queue.drain(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // The callback that a posted during the first drain waits for the next drain.
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(log.back(), "posted by a");
  EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainQueue, ARaisingCallbackDoesNotStopTheDrain) {
  MainQueue queue;
  int ran = 0;
  queue.post([] { runtime::throwValue(runtime::Value("first")); });
  queue.post([] { runtime::throwValue(runtime::Value("second")); });
  queue.post([&] { ++ran; });
  try {
    // Two callbacks throw, yet drain still runs the third and empties the queue before raising the
    // first error.
    queue.drain();
    FAIL() << "the callback's error was swallowed";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "first");
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(queue.size(), 0u);
}

TEST(MainQueue, PostsFromManyThreads) {
  MainQueue queue;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) queue.post([] {});
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads × 100 posts = 400, none lost to a race.
  EXPECT_EQ(queue.drain(), 400u);
}

TEST(ThreadPool, WorkRunsOffTheMainThreadAndPostsBack) {
  lime::system::drainUntilIdle();
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workThread, resultThread;
  ThreadPool::shared().run([&] {
    workThread = std::this_thread::get_id();
    MainQueue::shared().post([&] { resultThread = std::this_thread::get_id(); });
  });
  // drainUntilIdle waits for the worker's post, so exactly one callback runs.
  EXPECT_EQ(lime::system::drainUntilIdle(), 1u);
  EXPECT_NE(workThread, mainThread);
  EXPECT_EQ(resultThread, mainThread);
}

TEST(ThreadPool, AnEscapedErrorIsRaisedByTheNextDrain) {
  lime::system::drainUntilIdle();
  ThreadPool::shared().run([] { runtime::throwValue(runtime::Value("lost?")); });
  // waitIdle ensures the worker has finished and handed its error to the main queue before the
  // drain.
  ThreadPool::shared().waitIdle();
  try {
    MainQueue::shared().drain();
    FAIL() << "the work's error was lost";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "lost?");
  }
}

TEST(ThreadPool, DrainUntilIdleWaitsForWorkStartedByDrainedCallbacks) {
  lime::system::drainUntilIdle();
  int steps = 0;
  ThreadPool::shared().run([&] {
    MainQueue::shared().post([&] {
      ++steps;
      ThreadPool::shared().run([&] { MainQueue::shared().post([&] { ++steps; }); });
    });
  });
  // Two callbacks run: the first posted by the outer work, the second by work that the first
  // callback started during the drain.
  EXPECT_EQ(lime::system::drainUntilIdle(), 2u);
  EXPECT_EQ(steps, 2);
}

TEST(ThreadPool, JoinsItsThreadsWhenDestroyed) {
  std::atomic<int> done = 0;
  {
    ThreadPool pool(3);
    for (int i = 0; i < 20; ++i) pool.run([&] { ++done; });
    pool.waitIdle();
    EXPECT_EQ(done.load(), 20);
    pool.run([&] { ++done; });
  }  // the destructor finishes or drops what is left and joins
  // At least 20, because the destructor may drop the last run rather than finish it.
  EXPECT_GE(done.load(), 20);
}

// What a fatal error relies on before it forks its error box: once stop()
// returns, no worker is left running and none starts again.
TEST(ThreadPool, StopFinishesRunningWorkDropsQueuedWorkAndRefusesMore) {
  ThreadPool pool(1);
  std::atomic<bool> started = false, release = false, finished = false;
  std::atomic<int> later = 0;
  pool.run([&] {
    started = true;
    while (!release) std::this_thread::yield();
    finished = true;
  });
  pool.run([&] { ++later; });  // queued behind the running work
  while (!started) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  // stop blocks until the running work returns, which needs the releaser to set release after 20
  // ms; the queued increment is dropped.
  pool.stop();
  EXPECT_TRUE(finished.load());
  // Work offered after stop is turned down, so later stays 0.
  pool.run([&] { ++later; });
  releaser.join();
  EXPECT_EQ(later.load(), 0);
  EXPECT_TRUE(pool.idle());
}

// After the fatal error's box the process may go on (another application):
// a stopped pool takes work again, on new threads.
TEST(ThreadPool, ResumeAfterStopRunsWorkAgain) {
  ThreadPool pool(2);
  std::atomic<int> done = 0;
  pool.run([&] { ++done; });
  pool.waitIdle();
  pool.stop();
  // resume starts new threads, so all five runs complete: 1 + 5 = 6.
  pool.resume();
  for (int i = 0; i < 5; ++i) pool.run([&] { ++done; });
  pool.waitIdle();
  EXPECT_EQ(done.load(), 6);
}

}  // namespace
