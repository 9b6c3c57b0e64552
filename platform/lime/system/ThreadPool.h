#pragma once
// lime.system.ThreadPool: the worker threads that read files off the main thread.
//
// Work handed to `run` executes on one of a few worker threads and hands its
// result back to the main thread by posting a callback to the MainQueue
// (lime/system/MainQueue.h); everything else of the program stays on the main
// thread. Work must own what it captures (paths, byte buffers): it must not
// touch objects that the main thread uses.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lime::system {

class ThreadPool {
 public:
  // The process's pool; its threads start with the first work and are joined at exit.
  static ThreadPool& shared();

  explicit ThreadPool(unsigned threads);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  ~ThreadPool();

  // Queues `work` for a worker thread. Callable from any thread.
  void run(std::function<void()> work);
  // Blocks until no work is queued or running. Work posts its result before it
  // ends, so afterwards every result is waiting in the main queue.
  void waitIdle();
  bool idle() const;
  // Ends the pool's threads: work not yet started is dropped, work that is
  // running is finished, then the threads are joined; later work is refused
  // until resume().
  void stop();
  // Takes work again after a stop; threads start with the next work.
  void resume();
  unsigned threadCount() const { return threadCount_; }

 private:
  void start();
  void loop();

  const unsigned threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace lime::system
