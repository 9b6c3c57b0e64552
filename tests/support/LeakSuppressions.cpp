// Under the leak checker: allocations that system libraries keep for the life
// of the process are not the program's leaks. libdbus (which SDL opens for
// its desktop services) keeps its connection state until exit by design, and
// the Mesa OpenGL driver keeps per-process tables. The driver is unloaded
// when SDL lets go of OpenGL, after which its allocations could not be told
// apart from the program's; holding it loaded lets them be named. Pango's font
// map loads fontconfig's default configuration once, on a thread of its own,
// and keeps it for the process; fontconfig has no frame pointers, so its
// allocations can only be named by the library itself.
//
// Mesa's software rasteriser renders on threads of its own, which may still be
// ending when the leak check runs at exit; their thread blocks then read as
// leaks with no caller to name. Tests make it render on the calling thread.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <cstdlib>

#include <initializer_list>

// LeakSanitizer looks this hook up by its reserved name.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreserved-identifier"
#endif
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libLLVM\n"
         "leak:libfontconfig.so\n";
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace {
const bool kRasteriserThreadless = [] { return setenv("LP_NUM_THREADS", "0", /*overwrite=*/0) == 0; }();

const bool kDriversPinned = [] {
  for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
  return true;
}();
}  // namespace
#endif
