#include "openfl/_internal/renderer/cairo/CairoMaskManager.h"

#include <cairo.h>

#include "openfl/_internal/renderer/cairo/CairoMatrix.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/DisplayObject.h"

namespace openfl::_internal::renderer::cairo {

void CairoMaskManager::pushObject(display::DisplayObject& object, bool includeScrollRect) {
  bool scroll = includeScrollRect && object.scrollRect_;
  bool mask = object.mask_ != nullptr;
  saved_.push_back(scroll || mask);
  if (!scroll && !mask) return;
  cairo_save(session_.cr);
  if (mask) clipToShapes(*object.mask_);
  if (scroll) {
    const geom::Box& r = *object.scrollRect_;
    if (setMatrix(session_.cr, object.worldTransform_)) {
      cairo_rectangle(session_.cr, r.xMin, r.yMin, r.width(), r.height());
      cairo_identity_matrix(session_.cr);
      cairo_clip(session_.cr);
    } else {
      cairo_reset_clip(session_.cr);
      cairo_rectangle(session_.cr, 0, 0, 0, 0);
      cairo_clip(session_.cr);
    }
  }
}

void CairoMaskManager::popObject(display::DisplayObject&, bool) {
  if (saved_.empty()) return;
  bool saved = saved_.back();
  saved_.pop_back();
  if (saved) cairo_restore(session_.cr);
}

// Several shapes in one mask are joined with the non-zero rule (their union);
// a single shape keeps the even-odd rule of fills, holes included.
void CairoMaskManager::pushMask(display::DisplayObject& mask) {
  cairo_save(session_.cr);
  clipToShapes(mask);
}

// Several shapes in one mask are joined with the non-zero rule (their union);
// a single shape keeps the even-odd rule of fills, holes included. A mask
// with no shapes hides everything.
void CairoMaskManager::clipToShapes(display::DisplayObject& mask) {
  session_.maskShapes = 0;
  cairo_new_path(session_.cr);
  mask.renderCairoMask(session_);
  cairo_identity_matrix(session_.cr);
  cairo_set_fill_rule(session_.cr, session_.maskShapes > 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(session_.cr);
  cairo_set_fill_rule(session_.cr, CAIRO_FILL_RULE_EVEN_ODD);
}

void CairoMaskManager::popMask() { cairo_restore(session_.cr); }

void CairoMaskManager::pushRect(const geom::Box& rect, const geom::Affine& m) {
  cairo_save(session_.cr);
  cairo_new_path(session_.cr);
  if (!rect.empty() && setMatrix(session_.cr, m)) {
    cairo_rectangle(session_.cr, rect.xMin, rect.yMin, rect.width(), rect.height());
    cairo_identity_matrix(session_.cr);
  }
  cairo_clip(session_.cr);
}

void CairoMaskManager::popRect() { cairo_restore(session_.cr); }

}  // namespace openfl::_internal::renderer::cairo
