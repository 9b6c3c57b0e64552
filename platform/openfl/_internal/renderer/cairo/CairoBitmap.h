#pragma once
// Drawing of bitmaps, and the colour-transformed copies of bitmap pixels.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/renderer/cairo/KeptSurface.h"
#include "openfl/display/Codes.h"
#include "openfl/geom/GeomValues.h"

namespace lime::graphics {
class Image;
}
namespace openfl::display {
class Bitmap;
class BitmapData;
}  // namespace openfl::display

namespace openfl::_internal::renderer::cairo {

class RenderSession;

// One colour-transformed copy of an image's pixels, kept while no bitmap's
// pixels change. Every bitmap data over the same image under the same
// transform shares it: a picture placed many times under one tint is tinted
// once.
class TintCache {
 public:
  KeptSurface surface;
  geom::ColorXform color;
  std::uint64_t pixelsVersion = 0;  // display::BitmapData::latestVersion() when made
  std::weak_ptr<lime::graphics::Image> image;
  const void* pixels = nullptr;
  int width = 0, height = 0;
};

class CairoBitmap {
 public:
  static void render(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session,
                     display::PixelSnapping snapping, bool smoothing);
  static void appendMaskPath(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session);
  // The surface to draw `data` with under `ct`: the pixels themselves when
  // the transform only scales alpha (the factor comes back in `alpha`), else
  // a transformed copy, which may last only as long as the caller holds it.
  static SurfacePtr surfaceFor(display::BitmapData& data, const geom::ColorXform& ct, double& alpha);
};

}  // namespace openfl::_internal::renderer::cairo
