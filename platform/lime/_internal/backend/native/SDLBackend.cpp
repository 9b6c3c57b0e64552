#include "lime/_internal/backend/native/SDLBackend.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "lime/_internal/backend/native/X11Connection.h"
#include "runtime/CHandle.h"
#include "runtime/Error.h"

namespace lime::_internal::backend::native {

namespace {

[[noreturn]] void fail(const std::string& what) { runtime::throwValue(runtime::Value(what + ": " + SDL_GetError())); }

using WindowPtr = runtime::CHandle<SDL_Window, SDL_DestroyWindow>;
using RendererPtr = runtime::CHandle<SDL_Renderer, SDL_DestroyRenderer>;
using TexturePtr = runtime::CHandle<SDL_Texture, SDL_DestroyTexture>;
using SurfacePtr = runtime::CHandle<SDL_Surface, SDL_FreeSurface>;
using CursorPtr = runtime::CHandle<SDL_Cursor, SDL_FreeCursor>;

}  // namespace

/*
 * SDL's video subsystem, held by the backend and by each of its windows: SDL
 * frees every window in SDL_Quit, so a window that outlives its backend (in
 * the static destruction at exit, say) keeps the subsystem until it has
 * released its own handles. The cursors, global in SDL, are made on first use
 * and go before it.
 */
class SDLBackend::VideoSession {
 public:
  // Starts the subsystem on a driver that shows windows, or on the one asked
  // for by name; raises otherwise (see the definition).
  VideoSession();
  ~VideoSession() {
    for (CursorPtr& c : cursors_) c.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    end();
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  SDL_Cursor* cursor(Cursor c) {
    CursorPtr& slot = cursors_[static_cast<std::size_t>(c)];
    if (!slot) {
      SDL_SystemCursor id = c == Cursor::Pointer ? SDL_SYSTEM_CURSOR_HAND
                            : c == Cursor::Text  ? SDL_SYSTEM_CURSOR_IBEAM
                                                 : SDL_SYSTEM_CURSOR_ARROW;
      slot.reset(SDL_CreateSystemCursor(id));
    }
    return slot.get();
  }

 private:
  // SDL goes, and the hints the backend set go with it.
  static void end() {
    SDL_Quit();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }

  std::array<CursorPtr, 4> cursors_;
};

namespace {

class SDLWindow : public NativeWindow {
 public:
  // A window that presents through `renderer`, or through its own surface when it is null.
  SDLWindow(std::shared_ptr<SDLBackend::VideoSession> session, WindowPtr window, RendererPtr renderer)
      : session_(std::move(session)), window_(std::move(window)), renderer_(std::move(renderer)) {
    SDL_RendererInfo info;
    if (!renderer_) rendererName_ = "surface";
    else if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name) rendererName_ = info.name;
  }

  std::uint32_t id() const override { return window_ ? SDL_GetWindowID(window_.get()) : 0; }
  void setTitle(const std::string& title) override {
    if (window_) SDL_SetWindowTitle(window_.get(), title.c_str());
  }
  int width() const override {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_.get(), &w, nullptr);
    return w;
  }
  int height() const override {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_.get(), nullptr, &h);
    return h;
  }
  bool fullscreen() const override {
    return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  // Full screen keeps the desktop's video mode: no mode switch, the window
  // covers the screen and the stage follows its new size.
  void setFullscreen(bool on) override {
    if (window_) SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void setCursor(Cursor c) override {
    if (c == cursor_ || !window_) return;
    cursor_ = c;
    if (c == Cursor::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (SDL_Cursor* cursor = session_->cursor(c)) SDL_SetCursor(cursor);
  }

  void present(const FrameView& frame) override {
    if (!window_ || !frame.data || frame.width <= 0 || frame.height <= 0) return;
    if (renderer_) presentThroughRenderer(frame);
    else presentThroughSurface(frame);
  }

  void presentAgain() override {
    if (!renderer_) {
      if (shown_ && window_ && SDL_UpdateWindowSurface(window_.get()) != 0) fail("Could not show the frame again");
      return;
    }
    if (!texture_) return;
    draw();
    SDL_RenderPresent(renderer_.get());
  }

  FramePixels readFrame() override { return renderer_ ? readRendererFrame() : readSurfaceFrame(); }

  std::string rendererName() const override { return rendererName_; }

 private:
  // The window's surface (SDL_PIXELFORMAT_RGB888 on X11, the layout of
  // cairo's words without their alpha) takes the frame's words as they are,
  // row by row, for the changed rectangles only; the window system is told
  // of just those. A new surface (after a resize) takes the whole frame, and
  // a frame of another size than the window is scaled into it.
  void presentThroughSurface(const FrameView& frame) {
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (!target) fail("Could not get the window's surface");
    bool fresh = target != lastTarget_ || target->w != lastWidth_ || target->h != lastHeight_;
    lastTarget_ = target;
    lastWidth_ = target->w;
    lastHeight_ = target->h;
    bool sameSize = frame.width == target->w && frame.height == target->h;
    bool words = target->format->format == SDL_PIXELFORMAT_RGB888 || target->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (!sameSize || !words) {
      blitWhole(frame, target);
      if (SDL_UpdateWindowSurface(window_.get()) != 0) fail("Could not show the frame");
      shown_ = true;
      return;
    }
    std::vector<SDL_Rect> rects;
    if (fresh || frame.changed.empty()) {
      rects.push_back({0, 0, frame.width, frame.height});
    } else {
      for (const FrameRect& r : frame.changed) {
        SDL_Rect c{std::max(0, r.x), std::max(0, r.y), 0, 0};
        c.w = std::min(frame.width, r.x + r.width) - c.x;
        c.h = std::min(frame.height, r.y + r.height) - c.y;
        if (c.w > 0 && c.h > 0) rects.push_back(c);
      }
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) fail("Could not lock the window's surface");
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    for (const SDL_Rect& r : rects) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        std::memcpy(pixels + static_cast<std::size_t>(y) * target->pitch + static_cast<std::size_t>(r.x) * 4,
                    frame.data + static_cast<std::size_t>(y) * frame.stride + static_cast<std::size_t>(r.x) * 4,
                    static_cast<std::size_t>(r.w) * 4);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (rects.empty()) return;
    if (SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size())) != 0) {
      fail("Could not show the frame");
    }
    shown_ = true;
  }

  // SDL converts and scales; the frame's alpha is not blended (it replaces the window's pixels).
  void blitWhole(const FrameView& frame, SDL_Surface* target) {
    if (!source_ || source_->pixels != frame.data || source_->w != frame.width || source_->h != frame.height ||
        source_->pitch != frame.stride) {
      source_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.data), frame.width,
                                                       frame.height, 32, frame.stride, SDL_PIXELFORMAT_ARGB8888));
      if (!source_) fail("Could not wrap the frame");
      SDL_SetSurfaceBlendMode(source_.get(), SDL_BLENDMODE_NONE);
    }
    if (SDL_BlitScaled(source_.get(), nullptr, target, nullptr) != 0) fail("Could not copy the frame to the window");
  }

  FramePixels readSurfaceFrame() {
    FramePixels out;
    SDL_Surface* target = window_ && shown_ ? SDL_GetWindowSurface(window_.get()) : nullptr;
    if (!target || target->w <= 0 || target->h <= 0) return out;
    out.width = target->w;
    out.height = target->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    if (SDL_ConvertPixels(target->w, target->h, target->format->format, target->pixels, target->pitch,
                          SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), out.width * 4) != 0) {
      return FramePixels{};
    }
    for (auto& px : out.pixels) px |= 0xFF000000u;  // the window shows no alpha
    return out;
  }

  // Cairo's ARGB32 is SDL_PIXELFORMAT_ARGB8888 (both native-endian words);
  // blending is off because the frame's alpha is premultiplied and the frame
  // replaces the whole render target.
  void presentThroughRenderer(const FrameView& frame) {
    if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
      textureWidth_ = textureHeight_ = 0;
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       frame.width, frame.height));
      if (!texture_) fail("Could not create the frame texture");
      SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
      textureWidth_ = frame.width;
      textureHeight_ = frame.height;
    }
    SDL_UpdateTexture(texture_.get(), nullptr, frame.data, frame.stride);
    draw();
    SDL_RenderPresent(renderer_.get());
  }

  // Draws the texture on the back buffer and reads the buffer back; the next
  // present draws everything again, so nothing is disturbed.
  FramePixels readRendererFrame() {
    FramePixels out;
    if (!texture_) return out;
    draw();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) != 0) {
      return FramePixels{};
    }
    return out;
  }

  void draw() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  }

  // Released in reverse order: the frame's wrapper and the texture, the
  // renderer, the window they belong to, and last the video subsystem.
  std::shared_ptr<SDLBackend::VideoSession> session_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  // The surface path: the window surface last written (SDL makes a new one
  // after a resize) and the frame wrapped for scaled copies.
  SDL_Surface* lastTarget_ = nullptr;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  SurfacePtr source_;
  bool shown_ = false;
  Cursor cursor_ = Cursor::Arrow;
  std::string rendererName_;
};

void setGLAttributes(const WindowConfig& c) {
  SDL_GL_ResetAttributes();
  int channel = c.colorDepth == 16 ? 5 : 8;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, c.colorDepth == 16 ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencilBuffer ? 8 : 0);
  if (c.antialiasing > 0) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing);
  }
}

// Where SDL finds no display it falls back to a driver that shows nothing:
// a program nobody can see would run until killed. Those drivers are taken
// only when asked for by name, by the caller or through SDL_VIDEODRIVER.
bool askedForDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && *asked;
}

bool isWindowless(const char* driver) {
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

int mouseButton(Uint8 sdlButton) { return sdlButton > 0 ? sdlButton - 1 : 0; }

bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Whether SDL's driver will be X11: DISPLAY names a server and no other driver is asked for.
bool headedForX11() {
  const char* display = std::getenv("DISPLAY");
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return display && *display && (!asked || !*asked || std::strcmp(asked, "x11") == 0);
}

// How long, and at least how many times, a named display is asked before the
// start counts as failed.
constexpr double kDisplayPatienceMs = 1000;
constexpr int kLeastAttempts = 3;
constexpr auto kDisplayRetryPause = std::chrono::milliseconds(50);

/*
 * A server that closes a connection as it arrives (see below) can make the
 * client's first write raise SIGPIPE, which would end the process. While the
 * backend connects, SIGPIPE is held for this thread (a write raises it for
 * the writing thread only) and one that came meanwhile is discarded; the
 * write itself fails, and so does that connection.
 */
class PipeSignalHeld {
 public:
  PipeSignalHeld() { ::pthread_sigmask(SIG_BLOCK, &pipeOnly(), &previous_); }
  ~PipeSignalHeld() {
    if (!sigismember(&previous_, SIGPIPE)) {
      const timespec now{};
      while (::sigtimedwait(&pipeOnly(), nullptr, &now) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  static const sigset_t& pipeOnly() {
    static const sigset_t set = [] {
      sigset_t s;
      sigemptyset(&s);
      sigaddset(&s, SIGPIPE);
      return s;
    }();
    return set;
  }
  sigset_t previous_{};
};

enum class Start { Shown, Windowless, Failed };

// What one start met, for standard error.
struct StartFailure {
  std::string x;    // the X server's side, when it did not answer
  std::string sdl;  // SDL's error, or the driver it fell back to

  std::string text() const {
    if (sdl.empty()) return x;
    return x.empty() ? "SDL: " + sdl : x + "; SDL: " + sdl;
  }
};

bool waylandNamed() {
  const char* value = std::getenv("WAYLAND_DISPLAY");
  return value && *value;
}

// One try of SDL's video subsystem, with a connection of the backend's own
// held meanwhile when SDL will connect to an X server. While the X server
// does not answer, SDL is not asked (it would only go through its other
// drivers, slowly under load), except on the `last` try or when a Wayland
// display is named too.
Start tryStart(StartFailure& failure, bool last) {
  PipeSignalHeld held;
  std::optional<X11Probe> probe;
  if (headedForX11()) {
    probe.emplace();
    if (!probe->connected()) {
      failure.x = probe->error();
      if (!last && !waylandNamed()) return Start::Windowless;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure.sdl = SDL_GetError();
    return Start::Failed;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (askedForDriver() || !isWindowless(driver)) return Start::Shown;
  failure.sdl = std::string("fell back to the \"") + (driver ? driver : "") + "\" driver (" + SDL_GetError() + ")";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return Start::Windowless;
}

}  // namespace

/*
 * A busy X server can refuse a connection for a moment: when its last client
 * leaves it resets, and closes the connections that arrive meanwhile. SDL
 * then moves on to its next driver, down to one that shows nothing. So the
 * backend holds a connection of its own (X11Probe) while SDL connects, and a
 * display that is named (DISPLAY, WAYLAND_DISPLAY) is asked again for about
 * a second before the start counts as failed. What failed, on the X server's
 * side and SDL's, goes to standard error.
 */
SDLBackend::VideoSession::VideoSession() {
  const double deadline = monotonicMs() + kDisplayPatienceMs;
  StartFailure failure;
  for (int attempt = 1;; ++attempt) {
    const bool last = !displayNamed() || (attempt >= kLeastAttempts && monotonicMs() >= deadline);
    const Start outcome = tryStart(failure, last);
    if (outcome == Start::Shown) {
      if (attempt > 1) std::fprintf(stderr, "The display answered at attempt %d, after: %s\n", attempt, failure.text().c_str());
      return;
    }
    if (last) {
      if (displayNamed()) std::fprintf(stderr, "No display after %d attempts: %s\n", attempt, failure.text().c_str());
      end();
      if (outcome == Start::Windowless) {
        runtime::throwValue(runtime::Value("Could not initialise the video system: no display is available"));
      }
      runtime::throwValue(runtime::Value("Could not initialise the video system: " + failure.sdl));
    }
    std::this_thread::sleep_for(kDisplayRetryPause);
  }
}

// A desktop companion rather than a game: the desktop compositor and the
// screen saver stay on, and a click on an inactive window reaches the program.
SDLBackend::SDLBackend(const char* videoDriver, Presentation presentation) : presentation_(presentation) {
  if (videoDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver);
  // Without this SDL backs a window's surface with an accelerated renderer
  // (and loads the whole OpenGL stack) wherever one exists.
  if (presentation == Presentation::WindowSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  else SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL's handlers would turn SIGTERM and SIGINT into a quit event that only
  // a pump of its events finds; the backend's own set a request that long
  // work sees too (EndRequest).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  session_ = std::make_shared<VideoSession>();
  X11Connection::endProcessWhenLost();
  wakeEvent_ = SDL_RegisterEvents(1);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  endSignals_ = std::make_unique<system::EndRequest::Signals>(wakeFd_);
}

SDLBackend::~SDLBackend() {
  endSignals_.reset();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// A window that presents through its surface is a plain window. One that
// presents through a renderer asks for OpenGL when `hardware` is set; a
// driver without it (the dummy driver, a machine without GL) gets a plain
// window and SDL's software renderer.
std::unique_ptr<NativeWindow> SDLBackend::createWindow(const WindowConfig& c) {
  Uint32 flags = 0;
  if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (c.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= c.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (c.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (c.minimized) flags |= SDL_WINDOW_MINIMIZED;
  if (c.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (c.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  int w = c.width > 0 ? c.width : 800;
  int h = c.height > 0 ? c.height : 600;
  int x = c.x ? *c.x : SDL_WINDOWPOS_UNDEFINED;
  int y = c.y ? *c.y : SDL_WINDOWPOS_UNDEFINED;

  if (presentation_ == Presentation::WindowSurface) {
    WindowPtr window(SDL_CreateWindow(c.title.c_str(), x, y, w, h, flags));
    if (!window) fail("Could not create the window");
    watchDisplay(window.get());
    return std::make_unique<SDLWindow>(session_, std::move(window), nullptr);
  }
  WindowPtr window;
  if (c.hardware) {
    setGLAttributes(c);
    window.reset(SDL_CreateWindow(c.title.c_str(), x, y, w, h, flags | SDL_WINDOW_OPENGL));
    if (!window) SDL_GL_ResetAttributes();
  }
  if (!window) window.reset(SDL_CreateWindow(c.title.c_str(), x, y, w, h, flags));
  if (!window) fail("Could not create the window");

  RendererPtr renderer;
  if (c.hardware) {
    renderer.reset(SDL_CreateRenderer(window.get(), -1,
                                      SDL_RENDERER_ACCELERATED | (c.vsync ? SDL_RENDERER_PRESENTVSYNC : 0)));
  }
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) fail("Could not create the renderer");
  watchDisplay(window.get());
  return std::make_unique<SDLWindow>(session_, std::move(window), std::move(renderer));
}

// The display connection of SDL's X11 windows (one for all of them), for the
// loop's own wait.
void SDLBackend::watchDisplay(SDL_Window* window) {
  if (display_.open() || wakeFd_ < 0) return;
  display_ = X11Connection::of(window);
}

// The window system is asked for new events once per batch (SDL_PollEvent
// would ask on every call); the batch ends when the queue is empty.
namespace {

// The program's form of an SDL event; false for one it does not use.
bool translate(const SDL_Event& e, NativeEvent& out) {
  out = NativeEvent{};
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
      out.windowId = e.button.windowID;
      out.x = e.button.x;
      out.y = e.button.y;
      out.button = mouseButton(e.button.button);
      return true;
    case SDL_MOUSEMOTION:
      out.type = EventType::MouseMove;
      out.windowId = e.motion.windowID;
      out.x = e.motion.x;
      out.y = e.motion.y;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      out.windowId = e.key.windowID;
      out.keyCode = e.key.keysym.sym;
      out.modifiers = e.key.keysym.mod;
      return true;
    case SDL_TEXTINPUT:
      out.type = EventType::TextInput;
      out.windowId = e.text.windowID;
      out.text = e.text.text;
      return true;
    case SDL_QUIT:
      out.type = EventType::Quit;
      return true;
    case SDL_WINDOWEVENT:
      out.windowId = e.window.windowID;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.type = EventType::WindowResize;
          out.width = e.window.data1;
          out.height = e.window.data2;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          out.type = EventType::WindowClose;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.type = EventType::WindowFocusIn;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.type = EventType::WindowFocusOut;
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          out.type = EventType::MouseLeave;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          out.type = EventType::WindowExpose;
          return true;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

bool SDLBackend::pollEvent(NativeEvent& out) {
  SDL_Event e;
  if (!nothingToPump_) {
    SDL_PumpEvents();
    nothingToPump_ = true;
  }
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (translate(e, out)) return true;
  }
  nothingToPump_ = false;
  return false;
}

double SDLBackend::now() { return monotonicMs(); }

// SDL's wait pumps once, then sleeps in the window system's event wait (the X connection's
// file descriptor) until an event comes or the timeout passes, so an idle
// loop costs nothing between frames. The timeout rounds up: waking a little
// late is harmless, waking early would spin until the deadline.
void SDLBackend::waitUntil(double deadline) {
  double remaining = deadline - now();
  if (remaining <= 0) return;
  const int timeout = static_cast<int>(std::ceil(remaining));
  if (!display_.open()) {
    // In slices, so that a signal's request (which SDL's wait does not see)
    // is answered within a tenth of a second.
    constexpr int kSlice = 100;
    for (int left = timeout; left > 0 && !system::EndRequest::pending(); left -= kSlice) {
      if (SDL_WaitEventTimeout(nullptr, std::min(left, kSlice))) break;
    }
    // The wait read the window system's events as they came: the next batch
    // needs no pump of its own.
    nothingToPump_ = true;
    return;
  }
  waitOnDisplay(timeout);
}

/*
 * SDL's wait pumps its whole event machinery several times per wake-up; at
 * the frame rate of a playing (even hidden) clip that was most of an idle
 * mascot's cost. This wait asks the connection once whether anything came
 * (events may already sit in Xlib's queue, read while a frame was shown),
 * then sleeps in poll() on it. Only when it was woken by something (input,
 * wake(), a signal such as SIGTERM, whose handler also writes the eventfd)
 * does the next batch pump SDL's events; a wait that timed out leaves
 * nothing to pump.
 */
void SDLBackend::waitOnDisplay(int timeout) {
  if (display_.pending() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    nothingToPump_ = false;
    return;
  }
  pollfd watched[2] = {{display_.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  int ready = ::poll(watched, 2, timeout);
  if (ready > 0 && (watched[1].revents & POLLIN)) {
    std::uint64_t count = 0;
    [[maybe_unused]] auto read = ::read(wakeFd_, &count, sizeof count);
  }
  nothingToPump_ = ready == 0;
}

// The eventfd ends the loop's own wait; an event of the program's own type
// ends SDL's (pollEvent skips it).
void SDLBackend::wake() {
  if (wakeFd_ >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  }
  if (wakeEvent_ == static_cast<std::uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

// SDL sends a quit event when the last window is asked to close, as it does
// for a quit from the window system, so one kind of event answers both.
bool SDLBackend::endAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

bool SDLBackend::showErrorBox(const std::string& title, const std::string& message) {
  return showSimpleErrorBox(title, message);
}

bool SDLBackend::showSimpleErrorBox(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace lime::_internal::backend::native
