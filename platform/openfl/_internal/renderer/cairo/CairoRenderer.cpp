#include "openfl/_internal/renderer/cairo/CairoRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "openfl/_internal/renderer/cairo/DamageRegion.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BitmapFilter.h"

namespace openfl::_internal::renderer::cairo {

using display::BlendMode;
using geom::Box;

namespace {
constexpr int kMinimumWeight = 32;   // lighter subtrees draw faster than their layer composites
constexpr int kUnchangedFrames = 2;  // a subtree that changes every frame never gets one

SurfaceSize frameSize(display::Stage& stage) {
  return boundedSurfaceSize(stage.get_stageWidth(), stage.get_stageHeight());
}
}  // namespace

// The size is clamped to what cairo can make; a surface that cannot be made
// (out of memory) leaves the renderer without a frame and raises.
void CairoRenderer::ensureSurface(std::int32_t width, std::int32_t height) {
  const SurfaceSize size = boundedSurfaceSize(width, height);
  width = size.width;
  height = size.height;
  if (surface_ && width == width_ && height == height_) return;
  cr_.reset();
  surface_.reset();
  width_ = height_ = 0;
  frames_ = 0;  // a new surface has no frame yet
  SurfacePtr surface = createImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = createContext(surface.get());
  surface_ = std::move(surface);
  width_ = width;
  height_ = height;
}

bool CairoRenderer::pending(display::Stage& stage) const {
  bool resized = !surface_ || frameSize(stage) != SurfaceSize{width_, height_};
  return resized || frames_ == 0 || stage.renderState_.renderDirty.undrawn || stage.get_color() != color_ ||
         display::BitmapData::latestVersion() != bitmapVersion_;
}

namespace {

constexpr double kDamageMargin = 2;  // antialiasing and whole-pixel snapping reach past the bounds

// What the object's subtree covers on the frame now, slightly grown: its
// kept extent, so measuring a changed container costs its children, not its
// whole subtree.
Box drawnBounds(display::DisplayObject& o) {
  Box b;
  if (!o.isDrawnNow()) return b;
  o.addRenderBounds(b, o.getUpdatedWorldTransform());
  b.inflate(kDamageMargin, kDamageMargin);
  return b;
}

double area(const Box& b) { return b.width() * b.height(); }

Box toBox(const cairo_rectangle_int_t& r) { return Box::of(r.x, r.y, r.width, r.height); }

// A few boxes: those that overlap, or whose union wastes little, are joined,
// until at most a few are left (fewer rectangles to hand to the window).
std::vector<Box> joinFew(std::vector<Box> out) {
  constexpr std::size_t kMaxRects = 8;
  for (bool joined = true; joined && out.size() > 1;) {
    joined = false;
    std::size_t bestI = 0, bestJ = 0;
    double bestWaste = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        Box u = out[i];
        u.add(out[j]);
        double waste = area(u) - area(out[i]) - area(out[j]) + area(out[i].intersection(out[j]));
        if (waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
      }
    }
    Box u = out[bestI];
    u.add(out[bestJ]);
    if (bestWaste <= 0.25 * area(u) || out.size() > kMaxRects) {
      out[bestI] = u;
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestJ));
      joined = true;
    }
  }
  return out;
}

// Whole pixels inside the frame. A few boxes are joined pairwise; many go
// through cairo's region, whose union sorts them into bands (n log n) and
// leaves disjoint rectangles covering exactly what they cover.
std::vector<Box> mergeDamage(const std::vector<Box>& boxes, int width, int height) {
  constexpr std::size_t kFew = 16;
  std::vector<cairo_rectangle_int_t> rects;
  rects.reserve(boxes.size());
  for (Box b : boxes) {
    b = b.intersection(Box::of(0, 0, width, height));
    if (b.empty() || b.width() <= 0 || b.height() <= 0) continue;
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    rects.push_back({x0, y0, static_cast<int>(std::ceil(b.xMax)) - x0, static_cast<int>(std::ceil(b.yMax)) - y0});
  }
  std::vector<Box> out;
  if (rects.size() <= kFew) {
    for (const auto& r : rects) out.push_back(toBox(r));
    return joinFew(std::move(out));
  }
  RegionPtr region(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
  if (cairo_region_status(region.get()) != CAIRO_STATUS_SUCCESS) return {Box::of(0, 0, width, height)};
  const int count = cairo_region_num_rectangles(region.get());
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region.get(), i, &r);
    out.push_back(toBox(r));
  }
  return out;
}

}  // namespace

// Measures the subtree afresh and takes its marks away. Top down, each
// object's measure fills the kept extents below it, so this is linear.
void CairoRenderer::remeasure(display::DisplayObject& o) {
  RenderState& state = o.renderState_;
  state.damageBounds = drawnBounds(o);
  state.damageValid = true;
  state.renderDirty.self = state.renderDirty.below = false;
  state.renderDirty.wholeList = false;
  o.takeDamagedChildren();
  if (auto* c = dynamic_cast<display::DisplayObjectContainer*>(&o)) {
    for (const auto& child : c->children_) remeasure(*child);
  }
}

namespace {
bool strictlyInside(const Box& inner, const Box& outer) {
  return inner.xMin > outer.xMin && inner.yMin > outer.yMin && inner.xMax < outer.xMax && inner.yMax < outer.yMax;
}
}  // namespace

// Collects the children marked since the last collection (those still
// children of `o`) and grows `grown`, when given, by their new bounds.
// Answers whether that is all `o`'s bounds need: when each child's old
// bounds lay strictly inside them, every edge stays where an unchanged part
// put it. Else (an old box on the edge, the part that may shrink) `o` is
// measured again, and so it is for a mask: it draws nothing itself, but
// where it reaches counts in its container's bounds (the objects it masks
// change there when the container moves).
bool CairoRenderer::collectBelow(display::DisplayObject& o, std::vector<Box>& out, Box* grown) {
  if (o.renderState_.renderDirty.wholeList) {
    o.renderState_.renderDirty.wholeList = false;
    if (auto* c = dynamic_cast<display::DisplayObjectContainer*>(&o)) {
      for (const auto& child : c->children_) collect(*child, out);
    }
    return false;
  }
  bool holds = grown != nullptr;
  for (const auto& listed : o.takeDamagedChildren()) {
    display::DisplayObject::Ptr child = listed.lock();
    if (!child || child->parent_.lock().get() != &o) continue;
    const RenderState& state = child->renderState_;
    if (holds) {
      holds = state.damageValid && !child->isMask() &&
              (state.damageBounds.empty() || strictlyInside(state.damageBounds, *grown));
    }
    collect(*child, out);
    if (holds) grown->add(state.damageBounds);
  }
  return holds;
}

// An object that changed itself (or has filters spreading a change below
// it) damages its old and new bounds whole; one with changes below passes
// the walk on to the children marked since. A hidden object that stays
// hidden damages nothing, whatever plays inside it (its marked children
// stay listed for when it shows).
void CairoRenderer::collect(display::DisplayObject& o, std::vector<Box>& out) {
  RenderState& state = o.renderState_;
  if (state.damageValid && !state.renderDirty.self && !state.renderDirty.below) return;
  if (state.damageValid && !state.renderDirty.self && state.damageBounds.empty() && !o.isDrawnNow()) {
    state.renderDirty.below = false;
    return;
  }
  if (!state.damageValid || state.renderDirty.self || !o.filters_.empty()) {
    if (state.damageValid) out.push_back(state.damageBounds);
    remeasure(o);
    out.push_back(state.damageBounds);
    return;
  }
  state.renderDirty.below = false;
  Box grown = state.damageBounds;
  const bool holds = collectBelow(o, out, &grown) && o.isDrawnNow();
  state.damageBounds = holds ? grown : drawnBounds(o);
}

// Past a share of the scene changing, drawing it whole costs less than
// merging, finding and clipping each part: then nothing is merged, and the
// frame is drawn whole (an empty list).
std::vector<Box> CairoRenderer::collectDamage(display::Stage& stage, bool& whole) {
  constexpr std::size_t kWholeShare = 8;
  std::vector<Box> boxes;
  stage.renderState_.renderDirty.below = false;
  collectBelow(stage, boxes, nullptr);
  const auto weight = static_cast<std::size_t>(std::max(1, stage.renderState_.subtreeSize));
  whole = boxes.size() > weight / kWholeShare + kWholeShare;
  if (whole) return {};
  return mergeDamage(boxes, width_, height_);
}

namespace {
// Measured for this frame: its damage bounds are where it draws.
bool measured(const RenderState& state) { return state.damageValid && !state.renderDirty.self; }
}  // namespace

bool CairoRenderer::outsideDamage(const display::DisplayObject& object, const RenderSession& session) {
  const RenderState& state = object.renderState_;
  if (!session.damage || !measured(state) || state.damageBounds.empty()) return false;
  // A large unchanged subtree on its way to a kept layer counts its frames
  // and makes its layer wherever the damage lies.
  const bool layerToCome = !state.renderDirty.undrawn && !session.insideKeptLayer &&
                           state.subtreeSize >= kMinimumWeight && !state.subtreeBlends &&
                           !(state.layerCache && state.layerCache->complete);
  return !layerToCome && !session.damage->overlaps(state.damageBounds);
}

bool CairoRenderer::walksUnclipped(const display::DisplayObject& object, const RenderSession& session) {
  constexpr std::size_t kFewRectangles = 4;
  const RenderState& state = object.renderState_;
  if (!session.damage || !measured(state) || object.needsLayer() || object.mask_ || object.scrollRect_ ||
      !dynamic_cast<const display::DisplayObjectContainer*>(&object) || willKeepAsLayer(object, session)) {
    return false;
  }
  return session.damage->countOverlapping(state.damageBounds, kFewRectangles + 1) > kFewRectangles;
}

CairoRenderer::DamageScope::DamageScope(RenderSession& session, const display::DisplayObject& object)
    : session_(session), saved_(session.damage) {
  if (!saved_) return;
  const RenderState& state = object.renderState_;
  cairo_t* cr = session.cr;
  cairo_save(cr);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  auto add = [cr](const cairo_rectangle_int_t& r) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return true;
  };
  if (measured(state)) saved_->forEachOverlapping(state.damageBounds, add);
  else std::for_each(saved_->rectangles().begin(), saved_->rectangles().end(), add);
  cairo_clip(cr);
  cairo_set_matrix(cr, &matrix);
  session.damage = nullptr;
}

CairoRenderer::DamageScope::~DamageScope() {
  if (!saved_) return;
  cairo_restore(session_.cr);
  session_.damage = saved_;
}

const LayerCache* CairoRenderer::layerOf(const display::DisplayObject& object) {
  return object.renderState_.layerCache.get();
}

double CairoRenderer::damagedArea() const {
  if (damage_.empty()) return static_cast<double>(width_) * height_;
  double sum = 0;
  for (const Box& b : damage_) sum += area(b);
  return sum;
}

bool CairoRenderer::render(display::Stage& stage) {
  if (!pending(stage)) return false;
  bool whole = redrawWhole_ || frames_ == 0 || frameSize(stage) != SurfaceSize{width_, height_} ||
               stage.get_color() != color_ ||
               display::BitmapData::latestVersion() != bitmapVersion_ || stage.renderState_.renderDirty.self;
  ensureSurface(stage.get_stageWidth(), stage.get_stageHeight());
  stage._update(false, true);
  std::vector<Box> damage;
  if (!whole) {
    damage = collectDamage(stage, whole);
    double covered = 0;
    for (const Box& b : damage) covered += area(b);
    whole = whole || covered > 0.6 * width_ * height_;
    if (damage.empty() && !whole) {
      stage.renderState_.renderDirty.undrawn = false;  // nothing visible changed
      return false;
    }
  }
  if (whole) {
    damage.clear();
    remeasure(stage);
  }
  redrawWhole_ = true;
  drawChecked(stage, damage);
  redrawWhole_ = false;
  damage_ = std::move(damage);
  return true;
}

void CairoRenderer::renderAlways(display::Stage& stage) {
  ensureSurface(stage.get_stageWidth(), stage.get_stageHeight());
  stage._update(false, true);
  std::vector<Box> whole;
  drawChecked(stage, whole);
}

// cairo's errors are sticky: a context in an error state draws nothing more,
// so a frame that left it so is drawn once more, whole, on a new context.
void CairoRenderer::drawChecked(display::Stage& stage, std::vector<Box>& damage) {
  draw(stage, damage);
  if (cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS) return;
  cr_ = createContext(surface_.get());
  damage.clear();
  remeasure(stage);
  draw(stage, damage);
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) cr_ = createContext(surface_.get());
}

// Draws the stage inside `clip` (the whole frame when empty).
void CairoRenderer::draw(display::Stage& stage, const std::vector<Box>& clip) {
  CairoMaskManager::beginFrame();
  KeptSurface::nextFrame();
  color_ = stage.get_color();
  bitmapVersion_ = display::BitmapData::latestVersion();
  cairo_t* cr = cr_.get();
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  std::optional<DamageRegion> damage;
  if (!clip.empty()) {
    damage.emplace(clip);
    cairo_new_path(cr);
    for (const auto& r : damage->rectangles()) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, ((color_ >> 16) & 0xFF) / 255.0, ((color_ >> 8) & 0xFF) / 255.0, (color_ & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  RenderSession session(cr, this);
  // The background is painted under the damage's clip; the objects each clip
  // themselves to the part of it they cover, when the stage draws plainly.
  const bool plain = !stage.needsLayer() && !stage.mask_ && !stage.scrollRect_;
  if (damage && stage.renderState_.renderDirty.undrawn && plain) {
    cairo_reset_clip(cr);
    session.damage = &*damage;
  }
  stage.renderCairo(session);
  stage.renderState_.renderDirty.undrawn = false;
  cairo_reset_clip(cr);
  cairo_surface_flush(surface_.get());
  ++frames_;
}

const std::uint8_t* CairoRenderer::data() const {
  return surface_ ? cairo_image_surface_get_data(surface_.get()) : nullptr;
}
std::int32_t CairoRenderer::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0; }

std::uint32_t CairoRenderer::pixel(std::int32_t x, std::int32_t y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data() + y * stride())[x];
  std::uint32_t a = px >> 24;
  if (a == 0) return 0;
  auto ch = [&](int s) { return std::min<std::uint32_t>(255, (((px >> s) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::ADD: return CAIRO_OPERATOR_ADD;
    case BlendMode::MULTIPLY: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::SCREEN: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::LIGHTEN: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::DARKEN: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::DIFFERENCE: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::OVERLAY: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::HARDLIGHT: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::ALPHA: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::ERASE: return CAIRO_OPERATOR_DEST_OUT;
    default: return CAIRO_OPERATOR_OVER;
  }
}

Box inflated(Box b, double dx, double dy) {
  b.inflate(dx, dy);
  return b;
}

// Subtract: the layer's colour is taken away from what lies below, whose
// alpha stays. The result replaces the region through the current clip.
void compositeSubtract(cairo_t* cr, cairo_surface_t* layer, int x0, int y0, int w, int h, double alpha) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_surface_flush(target);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const auto* dst = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target));
  int dstStride = cairo_image_surface_get_stride(target) / 4;
  cairo_surface_flush(layer);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(layer));
  int srcStride = cairo_image_surface_get_stride(layer) / 4;
  SurfacePtr result = createImageSurface(CAIRO_FORMAT_ARGB32, w, h);
  auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(result.get()));
  int outStride = cairo_image_surface_get_stride(result.get()) / 4;
  for (int y = 0; y < h; ++y) {
    int ty = y0 + y + static_cast<int>(oy);
    for (int x = 0; x < w; ++x) {
      int tx = x0 + x + static_cast<int>(ox);
      std::uint32_t d = (tx >= 0 && ty >= 0 && tx < tw && ty < th) ? dst[ty * dstStride + tx] : 0;
      std::uint32_t s = src[y * srcStride + x];
      auto sub = [&](int shift) {
        int v = static_cast<int>((d >> shift) & 0xFF) - static_cast<int>(std::lround(((s >> shift) & 0xFF) * alpha));
        return static_cast<std::uint32_t>(std::max(0, v)) << shift;
      };
      out[y * outStride + x] = (d & 0xFF000000u) | sub(16) | sub(8) | sub(0);
    }
  }
  cairo_surface_mark_dirty(result.get());
  cairo_surface_set_device_offset(result.get(), -x0, -y0);
  SaveGuard saved(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, result.get(), 0, 0);
  cairo_paint(cr);
}

}  // namespace

bool CairoRenderer::willKeepAsLayer(const display::DisplayObject& object, const RenderSession& session) {
  const RenderState& state = object.renderState_;
  return !state.renderDirty.undrawn && !session.insideKeptLayer && state.subtreeSize >= kMinimumWeight &&
         !state.subtreeBlends && state.unchangedFrames >= kUnchangedFrames;
}

bool CairoRenderer::keepsAsLayer(display::DisplayObject& object, const RenderSession& session) {
  RenderState& state = object.renderState_;
  if (state.renderDirty.undrawn) {
    state.unchangedFrames = 0;
    state.layerCache.reset();
    return false;
  }
  if (session.insideKeptLayer) {
    state.layerCache.reset();
    return false;
  }
  if (state.subtreeSize < kMinimumWeight || state.subtreeBlends) return false;
  if (state.unchangedFrames < kUnchangedFrames) {
    ++state.unchangedFrames;
    return false;
  }
  return true;
}

namespace {

// The whole frame pixels a layer takes: its bounds, within the clip grown by
// the filters' reach (a blur takes pixels from outside what is shown). A
// kept layer covers all of its bounds on the surface, and a filtered one all
// of them grown by that reach, so that they still serve when later frames
// are clipped to other damaged rectangles: a filtered object is damaged
// whole when it changes, so only other objects' damage clips it.
//
// The filters' reach counts at most the target's larger side: a blur that
// reaches further takes in pixels so far from what shows that their share of
// a shown pixel is lost in its rounding, and without that bound a list of
// wide blurs would grow the layer to the renderer's whole pixel budget.
std::optional<LayerRect> layerRect(display::DisplayObject& object, cairo_t* cr, bool kept) {
  Box bounds;
  object.collectRenderBounds(bounds, object.getUpdatedWorldTransform());
  if (bounds.empty()) return std::nullopt;
  const Box target = targetExtents(cr);
  const double farthest = std::max(target.width(), target.height());
  // Each side's reach: the filters' paddings summed, then cut; the bounds
  // (which hold the whole sums) shrink by what was cut.
  double left = 0, top = 0, right = 0, bottom = 0, acrossX = 0, acrossY = 0;
  const auto& held = object.getFilterObjects();
  for (const auto& f : held) {
    filters::FilterPadding p = f->padding();
    left += p.left, top += p.top, right += p.right, bottom += p.bottom;
    acrossX += std::max(p.left, p.right);
    acrossY += std::max(p.top, p.bottom);
  }
  auto cut = [&](double& side) {
    const double over = std::max(0.0, side - farthest);
    side -= over;
    return over;
  };
  const double cutLeft = cut(left), cutTop = cut(top), cutRight = cut(right), cutBottom = cut(bottom);
  bounds = {bounds.xMin + cutLeft, bounds.yMin + cutTop, bounds.xMax - cutRight, bounds.yMax - cutBottom};
  if (bounds.empty()) return std::nullopt;
  const double reachX = std::min(acrossX, farthest), reachY = std::min(acrossY, farthest);
  const Box reach = kept           ? target
                    : held.empty() ? inflated(deviceClipExtents(cr), reachX, reachY)
                                   : inflated(target, reachX, reachY);
  Box region = bounds.intersection(reach);
  if (region.empty()) return std::nullopt;
  LayerRect r;
  r.x = static_cast<int>(std::floor(region.xMin));
  r.y = static_cast<int>(std::floor(region.yMin));
  r.width = std::min(static_cast<int>(std::ceil(region.xMax)) - r.x, kMaxSurfaceSide);
  r.height = std::min(static_cast<int>(std::ceil(region.yMax)) - r.y, kMaxSurfaceSide);
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  const SurfaceSize size = boundedSurfaceSize(r.width, r.height);
  r.width = size.width;
  r.height = size.height;
  return r;
}

// Whether `shown` is the same part of `r` as `oldShown` was of `old`.
bool samePart(const LayerRect& old, const LayerRect& oldShown, const LayerRect& r, const LayerRect& shown) {
  return old.width == r.width && old.height == r.height && oldShown.width == shown.width &&
         oldShown.height == shown.height && oldShown.x - old.x == shown.x - r.x && oldShown.y - old.y == shown.y - r.y;
}

// The part of a layer on the surface it is drawn to; empty when none is.
LayerRect shownPart(const LayerRect& r, cairo_t* cr) {
  const Box target = targetExtents(cr);
  const int x0 = std::max(r.x, static_cast<int>(std::floor(target.xMin)));
  const int y0 = std::max(r.y, static_cast<int>(std::floor(target.yMin)));
  const int x1 = std::min(r.x + r.width, static_cast<int>(std::ceil(target.xMax)));
  const int y1 = std::min(r.y + r.height, static_cast<int>(std::ceil(target.yMax)));
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Puts the layer on `cr` through the object's blend mode, faded by `alpha`.
void compositeLayer(cairo_t* cr, cairo_surface_t* layer, const LayerRect& r, BlendMode mode, double alpha) {
  SaveGuard saved(cr);
  cairo_identity_matrix(cr);
  switch (mode) {
    case BlendMode::SUBTRACT:
      compositeSubtract(cr, layer, r.x, r.y, r.width, r.height, alpha);
      break;
    case BlendMode::INVERT:
      // White through the layer's coverage with "difference" turns what lies below into its inverse.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgba(cr, 1, 1, 1, alpha);
      cairo_mask_surface(cr, layer, 0, 0);
      break;
    case BlendMode::ALPHA:
      // Bounded to the layer's rectangle: the background outside it is left alone.
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source_surface(cr, layer, 0, 0);
      cairo_paint_with_alpha(cr, alpha);
      break;
    default:
      cairo_set_operator(cr, cairoOperator(mode));
      cairo_set_source_surface(cr, layer, 0, 0);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
      break;
  }
}

}  // namespace

void CairoRenderer::renderLayer(display::DisplayObject& object, RenderSession& session, bool kept) {
  const std::optional<LayerRect> rect = layerRect(object, session.cr, kept);
  if (!rect) return;
  // A filtered layer reaches past its target by the filters' reach; what
  // lies there is drawn only for the filters to take in.
  const LayerRect shown = shownPart(*rect, session.cr);
  if (shown.width <= 0 || shown.height <= 0) return;
  auto& cache = object.renderState_.layerCache;
  const std::uint64_t bitmaps = display::BitmapData::latestVersion();
  const bool undrawn = object.renderState_.renderDirty.undrawn;
  const bool valid = cache && cache->complete && cache->surface && (kept || !undrawn) &&
                     cache->world == object.worldTransform_ && cache->color == object.renderColorTransform_ &&
                     cache->rect == *rect && cache->shown == shown && cache->bitmapVersion == bitmaps;
  if (!valid) {
    if (!cache) cache = std::make_shared<LayerCache>();
    drawLayer(object, session, kept, *rect, shown, *cache);
    cache->bitmapVersion = bitmaps;
  }
  cache->surface.use();
  cache->filterInput.use();
  const double alpha = kept ? 1.0 : std::clamp(object.worldColorTransform_.alphaMultiplier, 0.0, 1.0);
  compositeLayer(session.cr, cache->surface.get(), shown, object.blendMode_, alpha);
  // What the kept surfaces' budget had no room for served this once.
  if (!cache->filterInput.kept()) cache->filterInput.reset();
  if (!cache->surface.kept()) cache.reset();
}

// The object's content and filters, drawn again into the cache's surface.
void CairoRenderer::drawLayer(display::DisplayObject& object, RenderSession& session, bool kept, const LayerRect& r,
                              const LayerRect& shown, LayerCache& cache) {
  cache.complete = false;
  // The same part of a layer of the same size, wherever it lies, keeps its
  // filters' result; another part is made again and filtered again.
  if (cache.surface && !samePart(cache.rect, cache.shown, r, shown)) cache.surface.reset();
  if (!cache.surface) {
    cache.filterInput.reset();
    cache.surface.make(shown.width, shown.height);
  }
  // Drawn in this frame: what the content makes cannot drop them meanwhile.
  cache.surface.use();
  cache.filterInput.use();
  cairo_surface_set_device_offset(cache.surface.get(), -shown.x, -shown.y);
  if (object.filters_.empty()) {
    cache.filterInput.reset();
    drawContent(object, session, kept, shown, cache.surface.get());
  } else {
    SurfacePtr drawn = createImageSurface(CAIRO_FORMAT_ARGB32, r.width, r.height);
    drawContent(object, session, kept, r, drawn.get());
    filterLayer(object, std::move(drawn), r, shown, cache);
  }
  cache.world = object.worldTransform_;
  cache.color = object.renderColorTransform_;
  cache.rect = r;
  cache.shown = shown;
  cache.complete = true;
}

// Into a cleared surface of the layer's size, placed at the layer's spot.
void CairoRenderer::drawContent(display::DisplayObject& object, RenderSession& session, bool kept,
                                const LayerRect& r, cairo_surface_t* surface) {
  cairo_surface_set_device_offset(surface, -r.x, -r.y);
  {
    ContextPtr lcr = createContext(surface);
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(lcr.get());
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_OVER);
    RenderSession layer(lcr.get(), session.renderer);
    layer.allowSmoothing = session.allowSmoothing;
    layer.insideKeptLayer = kept || session.insideKeptLayer;
    object.renderCairoContent(layer);
    // A layer whose context cairo put in an error state is drawn again next time.
    if (cairo_status(lcr.get()) != CAIRO_STATUS_SUCCESS) return;
  }
  cairo_surface_flush(surface);
}

namespace {

// Same size, same pixels (two image surfaces of one format and size share a stride).
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int height = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
  if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) ||
      height != cairo_image_surface_get_height(b) || stride != cairo_image_surface_get_stride(b)) {
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(cairo_image_surface_get_width(a)) * 4;
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  for (int y = 0; y < height; ++y) {
    if (std::memcmp(pa + static_cast<std::size_t>(y) * stride, pb + static_cast<std::size_t>(y) * stride, rowBytes) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A filter sees only the layer's pixels, so the same pixels under the same
// filters give the result the surface holds already. The filters run over
// the whole layer (`r`), and the surface keeps the part of it that shows.
void CairoRenderer::filterLayer(display::DisplayObject& object, SurfacePtr drawn, const LayerRect& r,
                                const LayerRect& shown, LayerCache& cache) {
  cairo_surface_t* surface = cache.surface.get();
  if (cache.filterInput && cache.filters == object.filters_ && samePixels(cache.filterInput.get(), drawn.get())) {
    return;
  }
  cache.filterInput.reset();  // a throw below leaves no input that the surface does not match
  SurfacePtr work = createImageSurface(CAIRO_FORMAT_ARGB32, r.width, r.height);
  const int stride = cairo_image_surface_get_stride(work.get());
  std::memcpy(cairo_image_surface_get_data(work.get()), cairo_image_surface_get_data(drawn.get()),
              static_cast<std::size_t>(stride) * r.height);
  filters::PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(work.get())), r.width,
                              r.height, stride / 4};
  filters::FilterBudget budget = filters::FilterBudget::forArea(pixels.width, pixels.height);
  pixels.budget = &budget;
  for (const auto& f : object.filters_) f->apply(pixels);
  cairo_surface_flush(surface);
  const int shownStride = cairo_image_surface_get_stride(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  const unsigned char* in = cairo_image_surface_get_data(work.get()) +
                            static_cast<std::size_t>(shown.y - r.y) * stride +
                            static_cast<std::size_t>(shown.x - r.x) * 4;
  for (int y = 0; y < shown.height; ++y) {
    std::memcpy(out + static_cast<std::size_t>(y) * shownStride, in + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(shown.width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  cache.filters = object.filters_;
  cache.filterInput.hold(std::move(drawn));
}

}  // namespace openfl::_internal::renderer::cairo
