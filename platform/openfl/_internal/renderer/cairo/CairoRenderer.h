#pragma once
// The software renderer: draws a stage's display list with cairo into an
// ARGB32 frame of the stage's size. A frame is drawn only when something on
// the list was marked render-dirty since the last one (or the size, the
// background or any bitmap's pixels changed); otherwise render() returns at
// once. Of a new frame only the damage is redrawn: the old and new bounds of
// every object that changed, merged into a few rectangles, drawn clipped over
// the kept previous frame. The whole frame is drawn on the first frame, after
// a resize, a background or bitmap pixel change, and when the damage covers
// most of the stage. Shape paths and gradients are compiled once per change
// (GraphicsCache), and a layer (filters, blend modes) is kept and reused
// while its object and everything below it stay unchanged and in place; a
// filtered layer whose content draws again to the same pixels keeps its
// filters' result.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/renderer/cairo/KeptSurface.h"
#include "openfl/geom/GeomValues.h"
#include "runtime/Ref.h"

namespace openfl::display {
class DisplayObject;
class Stage;
}  // namespace openfl::display
namespace openfl::filters {
class BitmapFilter;
}

namespace openfl::_internal::renderer::cairo {

class DamageRegion;
class RenderSession;

// Where a layer lies on the frame, in whole pixels.
struct LayerRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LayerRect&) const = default;
};

// A display object's last layer: its pixels after filters, in device space.
// Both surfaces count against the kept surfaces' budget.
class LayerCache {
 public:
  KeptSurface surface;
  // False while the layer is being drawn: a throw half-way leaves it unusable.
  bool complete = false;
  geom::Affine world;
  geom::ColorXform color;
  LayerRect rect;
  // What `surface` holds: the part of `rect` on the surface drawn to. A
  // filtered layer's content and filters take in pixels around what can
  // show, but keep only this part.
  LayerRect shown;
  std::uint64_t bitmapVersion = 0;
  // The filters' input that `surface` is the result of, and the filters:
  // content drawn again to the same pixels (an object marked by a timeline
  // that set its properties back to what they were) is not filtered again.
  KeptSurface filterInput;
  std::vector<runtime::Ref<filters::BitmapFilter>> filters;
};

class CairoRenderer {
 public:
  CairoRenderer() = default;
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Draws the stage when it changed; true when a new frame was drawn.
  bool render(display::Stage& stage);
  // Whether render() would draw a new frame now.
  bool pending(display::Stage& stage) const;
  // Draws the stage whatever its marks say.
  void renderAlways(display::Stage& stage);

  // The rectangles the last drawn frame changed, in frame pixels (x, y,
  // width, height boxes); empty when it was drawn whole.
  const std::vector<geom::Box>& damage() const { return damage_; }
  // Pixels of the last drawn frame that were drawn anew.
  double damagedArea() const;

  const std::uint8_t* data() const;
  std::int32_t stride() const;
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Un-premultiplied 0xAARRGGBB; 0 outside the frame.
  std::uint32_t pixel(std::int32_t x, std::int32_t y) const;
  cairo_surface_t* surface() const { return surface_.get(); }
  // Frames drawn so far.
  std::uint64_t frames() const { return frames_; }

  // Draws an object through a layer of its own: its content into an offscreen
  // surface, then its filters, then onto the session's surface with its blend
  // mode and alpha. Called by DisplayObject::renderCairo. A kept layer
  // (`kept`) is a plain copy of the content: no filters, normal blending, and
  // the content already carries its alpha.
  static void renderLayer(display::DisplayObject& object, RenderSession& session, bool kept);
  // Whether a large subtree that has not changed for a while is drawn through
  // a kept layer, so that frames where other things change reuse its pixels.
  // Drawing it that way gives the same pixels as drawing it directly, which
  // holds while nothing in it blends with what lies below other than normally.
  static bool keepsAsLayer(display::DisplayObject& object, const RenderSession& session);
  // What keepsAsLayer will answer, asked without counting a frame.
  static bool willKeepAsLayer(const display::DisplayObject& object, const RenderSession& session);
  // Whether the object's subtree lies wholly outside what the session draws
  // anew, by the extent measured for this frame's damage.
  static bool outsideDamage(const display::DisplayObject& object, const RenderSession& session);
  // Whether a container may be walked with the damage left to its children
  // to clip to: it draws nothing of its own but through them (no layer, no
  // mask, no scroll rectangle) and covers more than a few damaged
  // rectangles, so that its children's clips are smaller than its own.
  static bool walksUnclipped(const display::DisplayObject& object, const RenderSession& session);
  // While it lives, the session draws clipped to the part of the frame's
  // damage over the object's extent, and its subtree draws under that clip.
  class DamageScope {
   public:
    DamageScope(RenderSession& session, const display::DisplayObject& object);
    ~DamageScope();
    DamageScope(const DamageScope&) = delete;
    DamageScope& operator=(const DamageScope&) = delete;

   private:
    RenderSession& session_;
    const DamageRegion* saved_;
  };
  // The layer an object was last drawn through, if it keeps one.
  static const LayerCache* layerOf(const display::DisplayObject& object);

 private:
  // Damage: measures a subtree afresh and takes its marks away; collects
  // the boxes a marked subtree changes.
  static void remeasure(display::DisplayObject& object);
  static void collect(display::DisplayObject& object, std::vector<geom::Box>& out);
  static bool collectBelow(display::DisplayObject& object, std::vector<geom::Box>& out, geom::Box* grown);
  static void drawLayer(display::DisplayObject& object, RenderSession& session, bool kept, const LayerRect& rect,
                        const LayerRect& shown, LayerCache& cache);
  static void drawContent(display::DisplayObject& object, RenderSession& session, bool kept, const LayerRect& rect,
                          cairo_surface_t* surface);
  static void filterLayer(display::DisplayObject& object, SurfacePtr drawn, const LayerRect& rect,
                          const LayerRect& shown, LayerCache& cache);
  void ensureSurface(std::int32_t width, std::int32_t height);
  void draw(display::Stage& stage, const std::vector<geom::Box>& clip);
  void drawChecked(display::Stage& stage, std::vector<geom::Box>& damage);
  // The merged damage; `whole` when the frame is better drawn whole.
  std::vector<geom::Box> collectDamage(display::Stage& stage, bool& whole);

  SurfacePtr surface_;
  ContextPtr cr_;
  std::int32_t width_ = 0, height_ = 0;
  std::int32_t color_ = -1;
  std::uint64_t bitmapVersion_ = 0;
  std::uint64_t frames_ = 0;
  std::vector<geom::Box> damage_;
  bool redrawWhole_ = true;  // the last frame did not finish
};

}  // namespace openfl::_internal::renderer::cairo
