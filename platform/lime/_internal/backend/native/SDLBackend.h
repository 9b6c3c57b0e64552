#pragma once
// The native backend on SDL2. Every pixel is drawn by cairo in software, so
// a frame is shown by default through the window's own surface: the X11
// shared-memory framebuffer, where only the changed rectangles are copied and
// updated (no OpenGL stack is loaded). The older path, an SDL_Renderer (OpenGL
// when the window's `hardware` flag asks for it and the machine has it, SDL's
// software renderer otherwise) with one streaming texture per window, stays
// for comparison.
#include <memory>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "lime/_internal/backend/native/X11Connection.h"
#include "lime/system/EndRequest.h"

namespace lime::_internal::backend::native {

class SDLBackend : public NativeBackend {
 public:
  enum class Presentation { WindowSurface, Renderer };

  // Initialises SDL's video subsystem, on the named driver when one is given
  // ("x11", "dummy", "offscreen"; else SDL's choice, which SDL_VIDEODRIVER
  // overrides); raises SDL's error when there is no display, and an error too
  // when SDL's own choice is a driver that shows nothing (no display found).
  // A display that DISPLAY or WAYLAND_DISPLAY names and that refuses is asked
  // again for about a second first. Windows present their frames the way
  // `presentation` says.
  explicit SDLBackend(const char* videoDriver = nullptr, Presentation presentation = Presentation::WindowSurface);
  ~SDLBackend() override;

  std::unique_ptr<NativeWindow> createWindow(const WindowConfig& config) override;
  bool pollEvent(NativeEvent& event) override;
  double now() override;
  void waitUntil(double deadline) override;
  void wake() override;
  bool endAsked() override;
  bool showErrorBox(const std::string& title, const std::string& message) override;
  std::string name() const override { return "sdl"; }

  // SDL's message box without an initialised backend (for errors before start-up).
  static bool showSimpleErrorBox(const std::string& title, const std::string& message);

  class VideoSession;

 private:
  void watchDisplay(SDL_Window* window);
  void waitOnDisplay(int timeout);

  std::shared_ptr<VideoSession> session_;
  Presentation presentation_;
  std::uint32_t wakeEvent_ = 0;  // an event type of SDL's user range, for wake()
  // The next batch of events needs no SDL_PumpEvents first: one is being
  // drained, or the wait that came before already read what came.
  bool nothingToPump_ = false;
  // On X11 the loop sleeps in poll() on the display connection itself, woken
  // by `wakeFd_` (an eventfd, made before any other thread can call wake())
  // from other threads; elsewhere in SDL's wait.
  X11Connection display_;
  int wakeFd_ = -1;
  // SIGTERM and SIGINT ask the loop to end (in place of SDL's own handlers)
  // and wake its wait through `wakeFd_`.
  std::unique_ptr<system::EndRequest::Signals> endSignals_;
};

}  // namespace lime::_internal::backend::native
