#include "openfl/_internal/renderer/cairo/CairoRenderer.h"

#include <algorithm>
#include <cmath>

#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BitmapFilter.h"

namespace openfl::_internal::renderer::cairo {

using display::BlendMode;
using geom::Box;

namespace {
std::int32_t frameSide(std::int32_t pixels) { return std::clamp(pixels, 1, kMaxSurfaceSide); }
}  // namespace

// The size is clamped to what cairo can make; a surface that cannot be made
// (out of memory) leaves the renderer without a frame and raises.
void CairoRenderer::ensureSurface(std::int32_t width, std::int32_t height) {
  width = frameSide(width);
  height = frameSide(height);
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
  bool resized = !surface_ || frameSide(stage.get_stageWidth()) != width_ || frameSide(stage.get_stageHeight()) != height_;
  return resized || frames_ == 0 || stage.__renderDirty || stage.get_color() != color_ ||
         display::BitmapData::__globalVersion() != bitmapVersion_;
}

bool CairoRenderer::render(display::Stage& stage) {
  if (!pending(stage)) return false;
  renderAlways(stage);
  return true;
}

void CairoRenderer::renderAlways(display::Stage& stage) {
  ensureSurface(stage.get_stageWidth(), stage.get_stageHeight());
  color_ = stage.get_color();
  bitmapVersion_ = display::BitmapData::__globalVersion();
  stage.__update(false, true);
  cairo_t* cr = cr_.get();
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, ((color_ >> 16) & 0xFF) / 255.0, ((color_ >> 8) & 0xFF) / 255.0, (color_ & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  RenderSession session(cr, this);
  stage.__renderCairo(session);
  stage.__renderDirty = false;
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

bool CairoRenderer::keepsAsLayer(display::DisplayObject& object) {
  constexpr int kMinimumObjects = 32;  // smaller subtrees draw faster than their layer composites
  constexpr int kUnchangedFrames = 2;  // a subtree that changes every frame never gets one
  if (object.__renderDirty) {
    object.__unchangedFrames = 0;
    object.__layerCache.reset();
    return false;
  }
  if (object.__subtreeSize < kMinimumObjects || object.__subtreeBlends) return false;
  if (object.__unchangedFrames < kUnchangedFrames) {
    ++object.__unchangedFrames;
    return false;
  }
  return true;
}

void CairoRenderer::renderLayer(display::DisplayObject& object, RenderSession& session, bool kept) {
  cairo_t* cr = session.cr;
  // Where the layer can show: its bounds, within the clip grown by the
  // filters' reach (a blur takes pixels from outside what is shown).
  Box bounds;
  object.__getRenderBounds(bounds, object.__worldTransform);
  if (bounds.empty()) return;
  int padX = 0, padY = 0;
  for (const auto& f : object.__filters) {
    filters::FilterPadding p = f->__padding();
    padX += std::max(p.left, p.right);
    padY += std::max(p.top, p.bottom);
  }
  double cx0, cy0, cx1, cy1;
  {
    SaveGuard saved(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  }
  Box region = bounds.intersection(Box{cx0 - padX, cy0 - padY, cx1 + padX, cy1 + padY});
  if (region.empty()) return;
  int x0 = static_cast<int>(std::floor(region.xMin)), y0 = static_cast<int>(std::floor(region.yMin));
  int w = std::min(static_cast<int>(std::ceil(region.xMax)) - x0, kMaxSurfaceSide);
  int h = std::min(static_cast<int>(std::ceil(region.yMax)) - y0, kMaxSurfaceSide);
  if (w <= 0 || h <= 0) return;

  auto& cache = object.__layerCache;
  std::uint64_t bitmaps = display::BitmapData::__globalVersion();
  bool valid = cache && cache->complete && (kept || !object.__renderDirty) && cache->world == object.__worldTransform &&
               cache->color == object.__renderColorTransform && cache->x == x0 && cache->y == y0 &&
               cache->width == w && cache->height == h && cache->bitmapVersion == bitmaps;
  if (!valid) {
    if (!cache) cache = std::make_shared<LayerCache>();
    cache->complete = false;
    if (cache->surface && (cache->width != w || cache->height != h)) cache->surface.reset();
    if (!cache->surface) cache->surface = createImageSurface(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* surface = cache->surface.get();
    cairo_surface_set_device_offset(surface, -x0, -y0);
    {
      ContextPtr lcr = createContext(surface);
      cairo_set_operator(lcr.get(), CAIRO_OPERATOR_CLEAR);
      cairo_paint(lcr.get());
      cairo_set_operator(lcr.get(), CAIRO_OPERATOR_OVER);
      RenderSession layer(lcr.get(), session.renderer);
      layer.allowSmoothing = session.allowSmoothing;
      object.__renderCairoContent(layer);
    }
    cairo_surface_flush(surface);
    if (!object.__filters.empty()) {
      filters::PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), w, h,
                                  cairo_image_surface_get_stride(surface) / 4};
      for (const auto& f : object.__filters) f->__apply(pixels);
      cairo_surface_mark_dirty(surface);
    }
    cache->world = object.__worldTransform;
    cache->color = object.__renderColorTransform;
    cache->x = x0;
    cache->y = y0;
    cache->width = w;
    cache->height = h;
    cache->bitmapVersion = bitmaps;
    cache->complete = true;
  }

  double alpha = kept ? 1.0 : std::clamp(object.__worldColorTransform.alphaMultiplier, 0.0, 1.0);
  cairo_surface_t* layer = cache->surface.get();
  SaveGuard saved(cr);
  cairo_identity_matrix(cr);
  switch (object.__blendMode) {
    case BlendMode::SUBTRACT:
      compositeSubtract(cr, layer, x0, y0, w, h, alpha);
      break;
    case BlendMode::INVERT:
      // White through the layer's coverage with "difference" turns what lies below into its inverse.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgba(cr, 1, 1, 1, alpha);
      cairo_mask_surface(cr, layer, 0, 0);
      break;
    case BlendMode::ALPHA:
      // Bounded to the layer's rectangle: the background outside it is left alone.
      cairo_rectangle(cr, x0, y0, w, h);
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source_surface(cr, layer, 0, 0);
      cairo_paint_with_alpha(cr, alpha);
      break;
    default:
      cairo_set_operator(cr, cairoOperator(object.__blendMode));
      cairo_set_source_surface(cr, layer, 0, 0);
      cairo_rectangle(cr, x0, y0, w, h);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
      break;
  }
}

}  // namespace openfl::_internal::renderer::cairo
