#include "lime/_internal/backend/native/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace lime::_internal::backend::native {

namespace {

struct Xlib {
  using Handler = int (*)(Display*);
  Handler (*setIOErrorHandler)(Handler) = nullptr;
  int (*pending)(Display*) = nullptr;
  int (*connectionNumber)(Display*) = nullptr;
};

const Xlib& xlib() {
  static const Xlib calls = [] {
    Xlib x;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return x;
    x.setIOErrorHandler = reinterpret_cast<decltype(x.setIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
    x.pending = reinterpret_cast<decltype(x.pending)>(dlsym(library, "XPending"));
    x.connectionNumber = reinterpret_cast<decltype(x.connectionNumber)>(dlsym(library, "XConnectionNumber"));
    dlclose(library);  // SDL keeps its own reference
    return x;
  }();
  return calls;
}

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

/*
 * When the X server goes away, Xlib's own handler ends the process with
 * exit(), whose clean-up closes the windows through the dead connection,
 * where SDL waits forever for a reply (at full speed). This handler ends it
 * at once instead: nothing is left to show, and the system takes back what
 * the process held.
 */
int onDisplayLost(Display*) {
  static const char message[] = "The connection to the X server was lost.\n";
  std::fflush(stdout);
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(1);
}

}  // namespace

X11Connection X11Connection::of(SDL_Window* window) {
  X11Connection c;
  if (!window || !onX11() || !xlib().pending || !xlib().connectionNumber) return c;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return c;
  c.display_ = info.info.x11.display;
  c.fd_ = xlib().connectionNumber(info.info.x11.display);
  return c;
}

void X11Connection::endProcessWhenLost() {
  if (onX11() && xlib().setIOErrorHandler) xlib().setIOErrorHandler(onDisplayLost);
}

bool X11Connection::pending() const { return open() && xlib().pending(static_cast<Display*>(display_)) > 0; }

}  // namespace lime::_internal::backend::native
