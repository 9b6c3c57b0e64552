#pragma once
// Drawing of bitmaps, and the colour-transformed copies of bitmap pixels.
#include <cairo.h>

#include <cstdint>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/display/Codes.h"
#include "openfl/geom/GeomValues.h"

namespace openfl::display {
class Bitmap;
class BitmapData;
}  // namespace openfl::display

namespace openfl::_internal::renderer::cairo {

class RenderSession;

// One colour-transformed copy of a bitmap data's pixels, kept while neither
// the pixels nor the transform change.
class TintCache {
 public:
  SurfacePtr surface;
  geom::ColorXform color;
  std::uint64_t version = 0;
};

class CairoBitmap {
 public:
  static void render(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session,
                     display::PixelSnapping snapping, bool smoothing);
  static void appendMaskPath(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session);
  // The surface to draw `data` with under `ct`: the pixels themselves when
  // the transform only scales alpha (the factor comes back in `alpha`), else
  // a transformed copy.
  static cairo_surface_t* surfaceFor(display::BitmapData& data, const geom::ColorXform& ct, double& alpha);
};

}  // namespace openfl::_internal::renderer::cairo
