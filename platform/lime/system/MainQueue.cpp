#include "lime/system/MainQueue.h"

#include <exception>

#include "lime/system/ThreadPool.h"

namespace lime::system {

MainQueue& MainQueue::shared() {
  static MainQueue queue;
  return queue;
}

void MainQueue::post(std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(callback));
  if (wakeUp_) wakeUp_();
}

void MainQueue::setWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

// Only the callbacks queued when the drain starts run; those they post wait for
// the next drain, so a callback that posts again cannot keep one update busy
// forever. A callback that raises does not stop the others: every callback of
// the batch runs, then the first error is raised again to the caller.
std::size_t MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  std::exception_ptr first;
  std::size_t count = 0;
  for (auto& callback : batch) {
    try {
      callback();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    callback = nullptr;  // released on the main thread, in order
    ++count;
  }
  if (first) std::rethrow_exception(first);
  return count;
}

std::size_t MainQueue::size() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t drainUntilIdle() {
  auto& pool = ThreadPool::shared();
  auto& queue = MainQueue::shared();
  std::size_t total = 0;
  for (;;) {
    pool.waitIdle();
    if (queue.size() == 0) return total;
    total += queue.drain();
  }
}

}  // namespace lime::system
