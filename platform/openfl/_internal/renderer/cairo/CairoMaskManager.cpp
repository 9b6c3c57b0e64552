#include "openfl/_internal/renderer/cairo/CairoMaskManager.h"

#include <cairo.h>

#include <cmath>

#include "openfl/_internal/renderer/cairo/CairoMatrix.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/DisplayObject.h"

namespace openfl::_internal::renderer::cairo {

using geom::Box;

namespace {

// Counts the frames of every renderer: a coverage made during one serves
// that one only.
std::uint64_t currentFrame = 1;

// The whole device pixels that hold `b`.
Box wholePixels(const Box& b) {
  if (b.empty()) return {};
  return {std::floor(b.xMin), std::floor(b.yMin), std::ceil(b.xMax), std::ceil(b.yMax)};
}

bool holds(const Box& outer, const Box& inner) {
  return inner.empty() || (!outer.empty() && outer.xMin <= inner.xMin && outer.yMin <= inner.yMin &&
                           outer.xMax >= inner.xMax && outer.yMax >= inner.yMax);
}

}  // namespace

void CairoMaskManager::beginFrame() { ++currentFrame; }

// The mask and the scroll rectangle are both clips, so their order does not
// matter; the mask's coverage is made first, since making it may throw.
void CairoMaskManager::pushObject(display::DisplayObject& object, bool includeScrollRect) {
  const bool scroll = includeScrollRect && object.scrollRect_;
  std::shared_ptr<MaskCoverage> coverage = object.mask_ ? coverageOf(*object.mask_) : nullptr;
  Entry entry;
  entry.saved = scroll || object.mask_ != nullptr;
  if (entry.saved) cairo_save(session_.cr);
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
  if (coverage && enterMask(object, *coverage)) entry.coverage = std::move(coverage);
  entries_.push_back(std::move(entry));
}

void CairoMaskManager::popObject(display::DisplayObject&, bool) {
  if (entries_.empty()) return;
  Entry entry = std::move(entries_.back());
  entries_.pop_back();
  cairo_t* cr = session_.cr;
  if (entry.coverage) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_mask_surface(cr, entry.coverage->surface.get(), 0, 0);
  }
  if (entry.saved) cairo_restore(cr);
}

// Clips to the part of the coverage that the object can draw on and starts
// its group there with the pixels below; false when that part is empty (the
// object then draws into an empty clip).
bool CairoMaskManager::enterMask(display::DisplayObject& object, const MaskCoverage& coverage) {
  cairo_t* cr = session_.cr;
  Box drawn;
  object.collectRenderBounds(drawn, object.worldTransform_);
  drawn.inflate(2, 2);  // antialiasing and whole-pixel snapping reach past the bounds
  const Box region = wholePixels(drawn.intersection(coverage.box()).intersection(deviceClipExtents(cr)));
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  if (region.empty() || region.width() <= 0 || region.height() <= 0) {
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    return false;
  }
  cairo_rectangle(cr, region.xMin, region.yMin, region.width(), region.height());
  cairo_clip(cr);
  cairo_surface_t* below = cairo_get_group_target(cr);
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, below, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return true;
}

// Made at most once per frame for the part of the frame being drawn; a later
// object of the same frame that draws outside it (in a layer reaching past
// the frame, say) has it made again over all the mask covers of its surface.
std::shared_ptr<MaskCoverage> CairoMaskManager::coverageOf(display::DisplayObject& mask) {
  auto& kept = mask.renderState_.maskCoverage;
  Box shapes;
  mask.collectBounds(shapes, mask.worldTransform_);
  shapes.inflate(1, 1);
  const Box wanted = wholePixels(shapes.intersection(deviceClipExtents(session_.cr)));
  const bool sameFrame = kept && kept->frame == currentFrame && kept->world == mask.worldTransform_;
  if (sameFrame && holds(kept->box(), wanted)) return kept;
  const Box area = sameFrame ? wholePixels(shapes.intersection(targetExtents(session_.cr))) : wanted;
  auto coverage = std::make_shared<MaskCoverage>();
  coverage->frame = currentFrame;
  coverage->world = mask.worldTransform_;
  if (!area.empty() && area.width() > 0 && area.height() > 0) {
    const SurfaceSize size = boundedSurfaceSize(static_cast<int>(area.width()), static_cast<int>(area.height()));
    coverage->x = static_cast<int>(area.xMin);
    coverage->y = static_cast<int>(area.yMin);
    coverage->width = size.width;
    coverage->height = size.height;
    rasterize(mask, *coverage);
  } else {
    coverage->surface = createImageSurface(CAIRO_FORMAT_A8, 1, 1);
  }
  kept = coverage;
  return coverage;
}

// Several shapes in one mask are joined with the non-zero rule (their union);
// a single shape keeps the even-odd rule of fills, holes included. A mask
// with no shapes covers nothing.
void CairoMaskManager::rasterize(display::DisplayObject& mask, MaskCoverage& coverage) {
  coverage.surface = createImageSurface(CAIRO_FORMAT_A8, coverage.width, coverage.height);
  cairo_surface_set_device_offset(coverage.surface.get(), -coverage.x, -coverage.y);
  {
    ContextPtr cr = createContext(coverage.surface.get());
    RenderSession shapes(cr.get(), session_.renderer);
    cairo_new_path(cr.get());
    mask.renderCairoMask(shapes);
    cairo_identity_matrix(cr.get());
    cairo_set_fill_rule(cr.get(), shapes.maskShapes > 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(coverage.surface.get());
}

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
