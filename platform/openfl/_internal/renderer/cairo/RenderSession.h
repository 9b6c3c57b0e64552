#pragma once
// The renderer's state handed to every drawing operation: the cairo context
// of the surface being drawn (the frame or a layer; device space is always
// frame pixels), the mask manager and the renderer.
#include <cairo.h>

#include "openfl/_internal/renderer/cairo/CairoMaskManager.h"

namespace openfl::_internal::renderer::cairo {

class CairoRenderer;
class DamageRegion;

class RenderSession {
 public:
  RenderSession(cairo_t* cr, CairoRenderer* renderer) : cr(cr), renderer(renderer), maskManager(*this) {}
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

  cairo_t* cr;
  CairoRenderer* renderer;
  CairoMaskManager maskManager;
  bool allowSmoothing = true;
  // Shapes appended to the current mask path (decides its fill rule).
  int maskShapes = 0;
  // Drawing into a layer that is kept across frames: what is drawn here is
  // kept with it, so nothing inside needs a kept layer of its own.
  bool insideKeptLayer = false;
  // What the frame draws anew, when it is not in the cairo clip: each object
  // drawn here is clipped to the part of it over the object
  // (CairoRenderer::DamageScope), and one wholly outside it is not walked.
  const DamageRegion* damage = nullptr;
};

}  // namespace openfl::_internal::renderer::cairo
