#pragma once
// Owners of cairo's handles. Every surface, context, pattern and font option
// set the platform makes is held by one of these, and every cairo_save by a
// SaveGuard, so that an exception thrown while drawing releases and restores
// everything on its way out. The create functions check cairo's sticky status
// and raise a clear error instead of handing out an error object whose pixel
// data is null.
#include <cairo.h>

#include <cstdint>

#include "runtime/CHandle.h"

namespace openfl::geom {
struct Box;
}

namespace openfl::_internal::renderer::cairo {

using SurfacePtr = runtime::CHandle<cairo_surface_t, cairo_surface_destroy>;
using ContextPtr = runtime::CHandle<cairo_t, cairo_destroy>;
using PatternPtr = runtime::CHandle<cairo_pattern_t, cairo_pattern_destroy>;
using FontOptionsPtr = runtime::CHandle<cairo_font_options_t, cairo_font_options_destroy>;
using RegionPtr = runtime::CHandle<cairo_region_t, cairo_region_destroy>;

// The largest width or height of an image surface that cairo makes.
inline constexpr int kMaxSurfaceSide = 32767;
// The most pixels a frame or a layer of the renderer holds: an 8K display
// (7680 x 4320) and some, 128 MB of ARGB. A stage resized past it is drawn
// in its top-left part of that size, so memory and the time of one paint
// stay bounded whatever size the window is given.
inline constexpr std::int64_t kMaxSurfacePixels = std::int64_t{1} << 25;

struct SurfaceSize {
  int width = 1, height = 1;
  bool operator==(const SurfaceSize&) const = default;
};
// width x height within kMaxSurfaceSide a side and kMaxSurfacePixels in all,
// at least 1 x 1; a larger area keeps its proportions as it shrinks.
SurfaceSize boundedSurfaceSize(int width, int height);

// A new image surface, cleared to transparent by cairo. Raises
// "Could not create a W x H image surface: <cairo's reason>" when cairo could
// not make it (too big, out of memory).
SurfacePtr createImageSurface(cairo_format_t format, int width, int height);
// An image surface over memory the caller keeps; same check.
SurfacePtr createImageSurfaceForData(unsigned char* data, cairo_format_t format, int width, int height, int stride);
// A drawing context on `surface`; raises when cairo could not make one.
ContextPtr createContext(cairo_surface_t* surface);
// A pattern over `surface`; raises when cairo could not make one.
PatternPtr createSurfacePattern(cairo_surface_t* surface);

// cairo_save on construction, cairo_restore on destruction.
class SaveGuard {
 public:
  explicit SaveGuard(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~SaveGuard() { cairo_restore(cr_); }
  SaveGuard(const SaveGuard&) = delete;
  SaveGuard& operator=(const SaveGuard&) = delete;

 private:
  cairo_t* cr_;
};

// The clip of `cr` in device space (frame pixels), whatever its matrix.
geom::Box deviceClipExtents(cairo_t* cr);
// All that the surface `cr` draws on (its group's, inside a group) covers,
// in frame pixels, whatever the clip.
geom::Box targetExtents(cairo_t* cr);

// Fills the current path with the current source, faded by `alpha`.
void fillWithAlpha(cairo_t* cr, double alpha);

}  // namespace openfl::_internal::renderer::cairo
