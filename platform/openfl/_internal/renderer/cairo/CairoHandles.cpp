/*
 * Wraps cairo's create calls so that each failure becomes a runtime error, and measures surfaces
 * and clips in device space. Each create function hands its raw handle to an owner before checking
 * cairo's status, so a failed object is destroyed as the error unwinds. fillWithAlpha also
 * restores the caller's state on the way out.
 */
#include "openfl/_internal/renderer/cairo/CairoHandles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "openfl/geom/GeomValues.h"
#include "runtime/Error.h"

namespace openfl::_internal::renderer::cairo {

namespace {

// Builds the message with cairo's reason and throws through the runtime, so callers never get a
// handle back on failure.
[[noreturn]] void fail(const std::string& what, cairo_status_t status) {
  runtime::throwValue(runtime::Value("Could not create " + what + ": " + cairo_status_to_string(status)));
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

SurfacePtr checked(cairo_surface_t* surface, int width, int height) {
  // Owning the surface before the check lets the throw in fail release the error surface.
  SurfacePtr owned(surface);
  if (cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
    fail("a " + sizeText(width, height) + " image surface", status);
  }
  return owned;
}

}  // namespace

SurfacePtr createImageSurface(cairo_format_t format, int width, int height) {
  return checked(cairo_image_surface_create(format, width, height), width, height);
}

SurfacePtr createImageSurfaceForData(unsigned char* data, cairo_format_t format, int width, int height, int stride) {
  return checked(cairo_image_surface_create_for_data(data, format, width, height, stride), width, height);
}

ContextPtr createContext(cairo_surface_t* surface) {
  ContextPtr cr(cairo_create(surface));
  if (cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS) fail("a drawing context", status);
  return cr;
}

PatternPtr createSurfacePattern(cairo_surface_t* surface) {
  PatternPtr p(cairo_pattern_create_for_surface(surface));
  if (cairo_status_t status = cairo_pattern_status(p.get()); status != CAIRO_STATUS_SUCCESS) fail("a pattern", status);
  return p;
}

// Example: 40000 x 40000 clamps to 32767 a side; its area of about 1.07e9 passes the limit, so the
// shrink factor is about 0.1768 and each side becomes 5792. Truncation keeps the product under the
// limit.
SurfaceSize boundedSurfaceSize(int width, int height) {
  SurfaceSize size{std::clamp(width, 1, kMaxSurfaceSide), std::clamp(height, 1, kMaxSurfaceSide)};
  const double area = static_cast<double>(size.width) * size.height;
  if (area <= static_cast<double>(kMaxSurfacePixels)) return size;
  const double shrink = std::sqrt(static_cast<double>(kMaxSurfacePixels) / area);
  size.width = std::max(1, static_cast<int>(size.width * shrink));
  size.height = std::max(1, static_cast<int>(size.height * shrink));
  return size;
}

geom::Box deviceClipExtents(cairo_t* cr) {
  // The guard restores the caller's matrix after the switch to identity, which makes the extents
  // come out in frame pixels.
  SaveGuard saved(cr);
  cairo_identity_matrix(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return {x0, y0, x1, y1};
}

geom::Box targetExtents(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  // Only image surfaces report a size, so any other target falls back to the clip.
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return deviceClipExtents(cr);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  // A device offset moves the surface's pixel 0 to -offset in device space.
  return {-ox, -oy, cairo_image_surface_get_width(target) - ox, cairo_image_surface_get_height(target) - oy};
}

// cairo has no faded fill: a fill below full alpha clips to the path and
// paints through it.
void fillWithAlpha(cairo_t* cr, double alpha) {
  if (alpha >= 1) {
    cairo_fill(cr);
    return;
  }
  // Restoring afterwards removes the clip, so it does not narrow later drawing; like cairo_fill,
  // the clip consumes the path.
  SaveGuard saved(cr);
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, alpha);
}

}  // namespace openfl::_internal::renderer::cairo
