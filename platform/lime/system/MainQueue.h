#pragma once
// lime.system.MainQueue: callbacks handed to the main thread.
//
// Worker threads post the results of their work here; the application's update
// step calls `drain()` once per update, which runs them on the main thread.
// Tests call `drain()` (or `drainUntilIdle()`) directly.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace lime::system {

class MainQueue {
 public:
  static MainQueue& shared();

  MainQueue() = default;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Queues `callback` for the next drain. Callable from any thread.
  void post(std::function<void()> callback);
  // Main thread: runs the callbacks queued before the call, in posting order,
  // and returns how many ran.
  std::size_t drain();
  std::size_t size() const;
  // Called after every post (on the posting thread, under the queue's lock):
  // the running loop sets it to end its sleep. Null for none.
  void setWakeUp(std::function<void()> wakeUp);

 private:
  mutable std::mutex mutex_;
  std::function<void()> wakeUp_;
  std::deque<std::function<void()>> queue_;
};

// Waits for the shared pool to finish its work and drains the shared queue,
// again and again, until neither has anything left (work started by a drained
// callback is waited for too). Returns the number of callbacks run. For tests
// and for shutting down.
std::size_t drainUntilIdle();

}  // namespace lime::system
