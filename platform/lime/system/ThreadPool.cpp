#include "lime/system/ThreadPool.h"

#include <pthread.h>

#include <algorithm>
#include <exception>

#include "lime/system/MainQueue.h"

namespace lime::system {

// A few threads: file reads are the only work, and they wait on the disk more
// than on the processor.
ThreadPool& ThreadPool::shared() {
  // The main queue is made first so that it outlives the pool: work still
  // running when the pool is joined at exit may post to it.
  MainQueue::shared();
  static ThreadPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
  return pool;
}

ThreadPool::ThreadPool(unsigned threads) : threadCount_(std::max(threads, 1u)) {}

ThreadPool::~ThreadPool() { stop(); }

// Work not yet started is dropped on the calling thread, outside the lock.
void ThreadPool::stop() {
  std::deque<std::function<void()>> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : threads) t.join();
}

// The threads of the stop are gone (stop joins them before it returns), so
// the next work starts new ones.
void ThreadPool::resume() {
  std::lock_guard lock(mutex_);
  stopping_ = false;
}

// Threads start with the first work, so a program that reads no file in the
// background never starts one. Called with the mutex held.
void ThreadPool::start() {
  if (!threads_.empty()) return;
  for (unsigned i = 0; i < threadCount_; ++i) {
    threads_.emplace_back([this] { loop(); });
    // Named from here, at once: a thread that names itself bears its
    // creator's name until it first runs (the font configuration's wait
    // for the text library's threads goes by names).
    pthread_setname_np(threads_.back().native_handle(), "file reader");
  }
}

void ThreadPool::run(std::function<void()> work) {
  if (!work) return;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    start();
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void ThreadPool::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

bool ThreadPool::idle() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && running_ == 0;
}

// An exception that escapes a piece of work is not lost and does not end the
// process: it is raised again on the main thread by the next drain.
void ThreadPool::loop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    try {
      work();
    } catch (...) {
      MainQueue::shared().post([e = std::current_exception()] { std::rethrow_exception(e); });
    }
    work = nullptr;
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace lime::system
