#pragma once
// The X11 display connection under SDL's windows, for the little the backend
// does with it itself: sleeping on its socket, asking whether events came,
// and ending the process when the server goes away. Xlib is reached through
// the copy SDL loaded (no X11 headers here: their macros clash with ours).
#include <memory>
#include <string>

struct SDL_Window;
struct xcb_connection_t;

namespace lime::_internal::backend::native {

class X11Connection {
 public:
  // The connection of `window` when SDL runs on X11 and Xlib is loaded;
  // otherwise one that is not open().
  static X11Connection of(SDL_Window* window);
  // From now on, a lost connection ends the process at once (exit status 1).
  static void endProcessWhenLost();

  bool open() const { return display_ != nullptr && fd_ >= 0; }
  // The socket to wait on.
  int fd() const { return fd_; }
  // Whether events were read or can be read without waiting (flushes output first).
  bool pending() const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

/*
 * A connection of the backend's own to the X server that DISPLAY names, made
 * through libxcb before SDL makes its own, for two reasons. An X server that
 * loses its last client resets, and closes every connection that arrives
 * before the reset is done; while this one is held, SDL's cannot arrive in
 * that gap. And when the server does close it or cannot be reached, this one
 * says why (Xlib tells SDL nothing).
 */
class X11Probe {
 public:
  // Connects; a failure is kept in error().
  X11Probe();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool connected() const { return connection_ != nullptr; }
  // Why the connection failed ("" when it did not): libxcb's error and the
  // system's last one.
  const std::string& error() const { return error_; }

 private:
  struct Disconnect {
    void operator()(xcb_connection_t* c) const noexcept;
  };
  std::unique_ptr<xcb_connection_t, Disconnect> connection_;
  std::string error_;
};

}  // namespace lime::_internal::backend::native
