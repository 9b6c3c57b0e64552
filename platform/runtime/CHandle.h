#pragma once
// The one owner of a C library's handle: a std::unique_ptr whose deleter is
// the library's own release function, named in the type, so that every
// handle is released exactly once, a throw included:
//
//   using WindowPtr = runtime::CHandle<SDL_Window, SDL_DestroyWindow>;
//   WindowPtr window(SDL_CreateWindow(...));
//
// A null handle is never passed to the release function.
#include <memory>

namespace runtime {

template <auto Release>
struct CRelease {
  template <class T>
  void operator()(T* handle) const noexcept {
    Release(handle);
  }
};

template <class T, auto Release>
using CHandle = std::unique_ptr<T, CRelease<Release>>;

}  // namespace runtime
