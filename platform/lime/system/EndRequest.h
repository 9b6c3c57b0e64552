#pragma once
// An end of the program asked for from outside: SIGTERM or SIGINT, or the
// window system (a quit, the last window closed). The event loop ends in
// order when it next reads its events; work that runs long without
// returning to the loop (decoding a library, building a scene, laying out a
// long text, replaying a timeline) calls `checkpoint()` now and then, which
// ends the process at once, with the status the loop's own end gives, when
// an end is pending. A second signal ends the program by that signal, and
// so does a fatal error met while an end is pending (no Error box then);
// whatever no checkpoint reaches, a last resort ends 500 ms after the first
// signal.
#include <functional>

namespace lime::system {

class EndRequest {
 public:
  // SIGTERM and SIGINT set the request for this object's lifetime (the
  // native backend's), each signal also writing to `wakeFd` (an eventfd or
  // a pipe the loop's wait watches; -1 for none) so that a sleeping loop
  // wakes. The handlers that were there before come back afterwards.
  class Signals {
   public:
    explicit Signals(int wakeFd);
    ~Signals();
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;
  };

  // The event loop's hold, for the time it runs on this thread: long work
  // on this thread then also asks `endAsked` (at most every 100 ms) whether
  // the window system has asked for an end that the loop has not read yet.
  class Loop {
   public:
    explicit Loop(std::function<bool()> endAsked);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
  };

  // True once a signal asked for the end and the loop has not taken it yet.
  static bool pending();
  // The signal that asked for it (SIGTERM, SIGINT) while pending, else 0.
  static int pendingSignal();
  // The loop takes the request and ends in order; from now on checkpoints
  // let the orderly end run (a second signal still ends it at once).
  static void take();
  // Called in long work, on any thread; cheap enough for every object: it
  // looks every 256 calls.
  static void checkpoint() {
    if (--callsToLook_ > 0) return;
    callsToLook_ = kCallsPerLook;
    look();
  }

  // For tests: a request as a signal makes it, and back to none.
  static void requestForTest();
  static void resetForTest();

 private:
  static constexpr int kCallsPerLook = 256;
  static void look();
  static inline thread_local int callsToLook_ = kCallsPerLook;
};

}  // namespace lime::system
