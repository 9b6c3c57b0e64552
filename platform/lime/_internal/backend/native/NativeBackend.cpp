#include "lime/_internal/backend/native/NativeBackend.h"

#include <chrono>
#include <cstdio>

#include "lime/_internal/backend/native/SDLBackend.h"

// Data words that ask hybrid-graphics drivers for the discrete GPU. Drivers
// look them up among the program's exported symbols; where no such driver
// exists they are inert.
extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int AmdPowerXpressRequestHighPerformance = 1;
}

namespace lime::_internal::backend::native {

namespace {
std::unique_ptr<NativeBackend>& slot() {
  static std::unique_ptr<NativeBackend> backend;
  return backend;
}
}  // namespace

double monotonicMs() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point epoch = clock::now();
  return std::chrono::duration<double, std::milli>(clock::now() - epoch).count();
}

std::uint32_t FramePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<std::size_t>(y) * width + x];
}

// The SDL backend is made lazily so that a process that never opens a window
// (the tools, most tests) never initialises a video driver.
NativeBackend& backend() {
  auto& b = slot();
  if (!b) b = std::make_unique<SDLBackend>();
  return *b;
}

void installBackend(std::unique_ptr<NativeBackend> backend) { slot() = std::move(backend); }

bool hasBackend() { return static_cast<bool>(slot()); }

// A fatal error may come before any backend exists, or because none could be
// made; then SDL's message box is asked directly (it needs no initialised
// video subsystem). The text goes to standard error first, so that it is there
// while the modal box waits, and also when no box can be shown (no display).
void showFatalError(const std::string& message) {
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  std::fflush(stderr);
  if (hasBackend()) {
    slot()->showErrorBox("Error", message);
  } else {
    SDLBackend::showSimpleErrorBox("Error", message);
  }
}

}  // namespace lime::_internal::backend::native
