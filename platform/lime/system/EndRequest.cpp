#include "lime/system/EndRequest.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace lime::system {

namespace {

// Written by the signal handler: lock-free atomics only.
std::atomic<int> signalsSeen{0};
std::atomic<int> firstSignal{0};
std::atomic<int> wakeFd{-1};
std::atomic<int> watchFd{-1};
std::atomic<bool> taken{false};
std::atomic<int> installed{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct sigaction previousTerm {};
struct sigaction previousInterrupt {};

[[noreturn]] void endNow() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

/*
 * The last resort: work that no checkpoint cuts (one long call into a C
 * library, a copy of a huge text) or an orderly end that takes too long
 * would keep the program past the second the user waits. A thread of its
 * own, asleep in a read of a pipe that the handler writes, ends the process
 * 500 ms after the first signal unless a test took the request back (half
 * the second, so that a loaded machine still ends within it). It
 * holds no lock while it waits, so a fork (the Error box's) finds none held.
 */
constexpr int kLastResortMs = 500;

void watch(int fd) {
  for (;;) {
    char byte = 0;
    const auto got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLastResortMs));
    if (signalsSeen.load() > 0 && installed.load() > 0) {
      std::fflush(stderr);
      std::_Exit(0);
    }
  }
}

void startWatch() {
  static const bool started = [] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    watchFd = fds[1];
    std::thread watcher(watch, fds[0]);
    pthread_setname_np(watcher.native_handle(), "end watch");
    watcher.detach();
    return true;
  }();
  (void)started;
}

// The first signal asks for the end and wakes the loop; a second one ends
// the program by that signal (its default action) as soon as the handler
// returns.
void onEndSignal(int signal) {
  const int savedErrno = errno;
  if (signalsSeen.fetch_add(1) > 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  } else {
    firstSignal = signal;
    if (const int fd = wakeFd.load(); fd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
    }
    if (const int fd = watchFd.load(); fd >= 0) {
      const char byte = 1;
      [[maybe_unused]] auto written = ::write(fd, &byte, 1);
    }
  }
  errno = savedErrno;
}

// The loop's thread and how to ask the window system, while the loop runs.
std::thread::id loopThread;
std::function<bool()> askWindowSystem;
std::chrono::steady_clock::time_point lastLook;

}  // namespace

EndRequest::Signals::Signals(int fd) {
  if (installed++ > 0) return;
  startWatch();
  wakeFd = fd;
  struct sigaction end {};
  end.sa_handler = onEndSignal;
  sigemptyset(&end.sa_mask);
  ::sigaction(SIGTERM, &end, &previousTerm);
  ::sigaction(SIGINT, &end, &previousInterrupt);
}

EndRequest::Signals::~Signals() {
  if (--installed > 0) return;
  ::sigaction(SIGTERM, &previousTerm, nullptr);
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  wakeFd = -1;
}

EndRequest::Loop::Loop(std::function<bool()> endAsked) {
  loopThread = std::this_thread::get_id();
  askWindowSystem = std::move(endAsked);
  lastLook = std::chrono::steady_clock::now();
}

EndRequest::Loop::~Loop() {
  loopThread = std::thread::id();
  askWindowSystem = nullptr;
}

bool EndRequest::pending() { return signalsSeen.load() > 0 && !taken.load(); }

int EndRequest::pendingSignal() { return pending() ? firstSignal.load() : 0; }

void EndRequest::take() { taken = true; }

/*
 * A pending signal ends the process here, in whatever work it interrupts;
 * the loop would have ended with 0. On the loop's thread the window system
 * is asked too, once 100 ms have passed since it was last asked, so that a
 * window closed during long work ends it as well.
 */
void EndRequest::look() {
  if (pending()) endNow();
  if (!askWindowSystem || std::this_thread::get_id() != loopThread) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook < std::chrono::milliseconds(100)) return;
  lastLook = now;
  if (!taken.load() && askWindowSystem()) endNow();
}

void EndRequest::requestForTest() {
  firstSignal = SIGTERM;
  signalsSeen = 1;
}

void EndRequest::resetForTest() {
  signalsSeen = 0;
  taken = false;
}

}  // namespace lime::system
