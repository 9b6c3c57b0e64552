#pragma once
// Drawing, hit testing and mask paths of a Graphics on cairo.
#include "openfl/display/Graphics.h"
#include "openfl/geom/GeomValues.h"

namespace openfl::_internal::renderer::cairo {

class RenderSession;

class CairoGraphics {
 public:
  // Draws the drawing placed by `world` (local to device), coloured by `color`.
  static void render(display::Graphics& graphics, RenderSession& session, const geom::Affine& world,
                     const geom::ColorXform& color);
  // What the drawing placed by `world` can touch on the frame: each path's
  // hull grown by its stroke's reach (a miter spike passes the bounds).
  static geom::Box drawnBounds(display::Graphics& graphics, const geom::Affine& world);
  // Whether a local point lies in a fill or on a stroke.
  static bool hitTest(display::Graphics& graphics, double localX, double localY);
  // Appends the outlines of the fills to the session's current path.
  static void appendMaskPath(display::Graphics& graphics, RenderSession& session, const geom::Affine& world);
  // A colour 0xRRGGBB with alpha through a colour transform, as cairo's 0..1 channels.
  static void applyColor(const geom::ColorXform& ct, std::uint32_t rgb, double alpha, double out[4]);
};

}  // namespace openfl::_internal::renderer::cairo
