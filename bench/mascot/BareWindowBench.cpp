// The reference of the mascot's start-up benchmark: a bare SDL program that
// opens a 450x450 window, presents one frame through the window's surface
// (as the mascot does), writes "present <seconds since the epoch>" and ends.
#include <SDL.h>

#include <cstdio>
#include <ctime>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "BareWindowBench: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 450, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "BareWindowBench: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(window);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("present %lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
