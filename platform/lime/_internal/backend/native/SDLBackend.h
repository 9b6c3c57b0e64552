#pragma once
// The native backend on SDL2: windows with an SDL_Renderer (OpenGL when the
// machine has it, SDL's software renderer otherwise) and one streaming texture
// per window that receives each frame.
#include "lime/_internal/backend/native/NativeBackend.h"

namespace lime::_internal::backend::native {

class SDLBackend : public NativeBackend {
 public:
  // Initialises SDL's video subsystem, on the named driver when one is given
  // ("x11", "dummy", "offscreen"; else SDL's choice, which SDL_VIDEODRIVER
  // overrides); raises SDL's error when there is no display.
  explicit SDLBackend(const char* videoDriver = nullptr);
  ~SDLBackend() override;

  std::unique_ptr<NativeWindow> createWindow(const WindowConfig& config) override;
  bool pollEvent(NativeEvent& event) override;
  double now() override;
  void waitUntil(double deadline) override;
  bool showErrorBox(const std::string& title, const std::string& message) override;
  std::string name() const override { return "sdl"; }

  // SDL's message box without an initialised backend (for errors before start-up).
  static bool showSimpleErrorBox(const std::string& title, const std::string& message);

 private:
  bool pumped_ = false;
};

}  // namespace lime::_internal::backend::native
