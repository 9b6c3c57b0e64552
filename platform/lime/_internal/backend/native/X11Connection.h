#pragma once
// The X11 display connection under SDL's windows, for the little the backend
// does with it itself: sleeping on its socket, asking whether events came,
// and ending the process when the server goes away. Xlib is reached through
// the copy SDL loaded (no X11 headers here: their macros clash with ours).
struct SDL_Window;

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

}  // namespace lime::_internal::backend::native
