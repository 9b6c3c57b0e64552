#include "lime/_internal/backend/native/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// libxcb, which Xlib connects through; loaded here by name, as SDL loads Xlib.
struct Xcb {
  xcb_connection_t* (*connect)(const char*, int*) = nullptr;
  int (*hasError)(xcb_connection_t*) = nullptr;
  void (*disconnect)(xcb_connection_t*) = nullptr;
};

const Xcb& xcb() {
  static const Xcb calls = [] {
    Xcb x;
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return x;  // kept loaded: the calls are used for the process's life
    x.connect = reinterpret_cast<decltype(x.connect)>(dlsym(library, "xcb_connect"));
    x.hasError = reinterpret_cast<decltype(x.hasError)>(dlsym(library, "xcb_connection_has_error"));
    x.disconnect = reinterpret_cast<decltype(x.disconnect)>(dlsym(library, "xcb_disconnect"));
    if (!x.connect || !x.hasError || !x.disconnect) x = Xcb{};
    return x;
  }();
  return calls;
}

// libxcb's error codes (xcb.h, XCB_CONN_*), in its order.
const char* xcbErrorText(int code) {
  switch (code) {
    case 1: return "the connection failed or the server closed it";
    case 2: return "the server lacks an extension";
    case 3: return "out of memory";
    case 4: return "a request was too long";
    case 5: return "the display name could not be parsed";
    case 6: return "the server has no such screen";
    case 7: return "passing a file descriptor failed";
    default: return "unknown error";
  }
}

}  // namespace

void X11Probe::Disconnect::operator()(xcb_connection_t* c) const noexcept { xcb().disconnect(c); }

X11Probe::X11Probe() {
  if (!xcb().connect) {
    error_ = "libxcb is not available";
    return;
  }
  errno = 0;
  xcb_connection_t* c = xcb().connect(nullptr, nullptr);
  int code = xcb().hasError(c);
  int systemError = errno;
  if (code == 0) {
    connection_.reset(c);
    return;
  }
  xcb().disconnect(c);  // an errored connection is freed the same way
  const char* display = std::getenv("DISPLAY");
  error_ = std::string("X server \"") + (display ? display : "") + "\": " + xcbErrorText(code) + " (xcb error " +
           std::to_string(code) + (systemError ? std::string(", system error: ") + std::strerror(systemError) : "") +
           ")";
}

X11Probe::~X11Probe() = default;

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
