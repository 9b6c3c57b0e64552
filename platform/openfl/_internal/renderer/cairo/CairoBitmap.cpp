/*
 * Draws bitmaps with Cairo and applies a color transform either as a paint alpha or through a
 * tinted copy of the pixels. Tinted copies are shared through a global map keyed by image and
 * transform. The map holds them weakly, so a copy lives only while some bitmap data keeps it in
 * tintCache_. render sets and snaps the world transform, picks a filter and fills the bitmap's
 * rectangle.
 */
#include "openfl/_internal/renderer/cairo/CairoBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "openfl/_internal/renderer/cairo/CairoMatrix.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "lime/graphics/Image.h"

namespace openfl::_internal::renderer::cairo {

using geom::Affine;

namespace {

// The tinted copies, by image and transform (the transform's bits, so that
// NaN orders too); an entry lives while a bitmap data holds it.
using TintKey = std::pair<const void*, std::array<std::uint64_t, 8>>;

// The eight doubles are copied bit for bit, so keys compare by exact bits: NaN still orders, and
// 0.0 and -0.0 are different keys.
TintKey tintKey(const lime::graphics::Image* image, const geom::ColorXform& ct) {
  const double values[8] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier,
                            ct.redOffset,     ct.greenOffset,     ct.blueOffset,     ct.alphaOffset};
  TintKey key{image, {}};
  std::memcpy(key.second.data(), values, sizeof values);
  return key;
}

std::map<TintKey, std::weak_ptr<TintCache>>& tints() {
  static std::map<TintKey, std::weak_ptr<TintCache>> all;
  return all;
}

// A copy serves only the same transform, the same pixel buffer address and size, and the same
// image while it is still alive.
bool serves(const TintCache& tint, display::BitmapData& data, const geom::ColorXform& ct, const void* pixels) {
  return tint.color == ct && tint.pixels == pixels && tint.width == data.width && tint.height == data.height &&
         !tint.image.expired() && tint.image.lock() == data.image;
}

// The shared copy for `data` under `ct`, found or made (without pixels yet).
std::shared_ptr<TintCache> sharedTint(display::BitmapData& data, const geom::ColorXform& ct, const void* pixels) {
  auto& all = tints();
  // Expired entries are swept only when the map reaches pruneAt, which then becomes twice the
  // survivors but never less than 64. Example: 10 survivors keep it at 64; 40 survivors move it to
  // 80.
  static std::size_t pruneAt = 64;
  if (all.size() >= pruneAt) {
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    pruneAt = std::max<std::size_t>(64, 2 * all.size());
  }
  // operator[] inserts an empty slot for a new key, and the reference stays valid because map
  // nodes never move.
  std::weak_ptr<TintCache>& slot = all[tintKey(data.image.get(), ct)];
  std::shared_ptr<TintCache> tint = slot.lock();
  if (tint && serves(*tint, data, ct, pixels)) return tint;
  tint = std::make_shared<TintCache>();
  tint->color = ct;
  tint->image = data.image;
  tint->pixels = pixels;
  tint->width = data.width;
  tint->height = data.height;
  slot = tint;
  return tint;
}

// Each pixel is read as premultiplied ARGB and unpremultiplied. Each channel is mapped to v *
// multiplier + offset, clamped to 0..255, and then premultiplied by the new alpha.
void tintPixels(cairo_surface_t* source, cairo_surface_t* target, int w, int h, const geom::ColorXform& ct) {
  cairo_surface_flush(source);
  const auto* in = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source));
  int inStride = cairo_image_surface_get_stride(source) / 4;
  auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
  int outStride = cairo_image_surface_get_stride(target) / 4;
  auto ch = [](double v, double m, double o) { return std::clamp(v * m + o, 0.0, 255.0); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t px = in[y * inStride + x];
      double a = px >> 24;
      double r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      if (a > 0) {
        r = r * 255 / a;
        g = g * 255 / a;
        b = b * 255 / a;
      }
      // Example: a = 128 with alphaMultiplier 0.5 gives na = 64 and f = 64/255, so unpremultiplied
      // red 255 with multiplier 1 is stored as 64.
      double na = ch(a, ct.alphaMultiplier, ct.alphaOffset), f = na / 255;
      auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
      out[y * outStride + x] = (byte(na) << 24) | (byte(ch(r, ct.redMultiplier, ct.redOffset) * f) << 16) |
                               (byte(ch(g, ct.greenMultiplier, ct.greenOffset) * f) << 8) |
                               byte(ch(b, ct.blueMultiplier, ct.blueOffset) * f);
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace

// alpha is 1 unless the transform touches alpha only; then it is the multiplier clamped to 0..1,
// and the source itself is returned.
SurfacePtr CairoBitmap::surfaceFor(display::BitmapData& data, const geom::ColorXform& ct, double& alpha) {
  cairo_surface_t* source = data.surface();
  alpha = 1;
  if (!source) return nullptr;
  if (ct.isAlphaOnly()) {
    alpha = std::clamp(ct.alphaMultiplier, 0.0, 1.0);
    return SurfacePtr(cairo_surface_reference(source));
  }
  const void* pixels = cairo_image_surface_get_data(source);
  if (!data.tintCache_ || !serves(*data.tintCache_, data, ct, pixels)) data.tintCache_ = sharedTint(data, ct, pixels);
  TintCache& tint = *data.tintCache_;
  const std::uint64_t version = display::BitmapData::latestVersion();
  if (tint.surface && tint.pixelsVersion == version) {
    tint.surface.use();
    return SurfacePtr(cairo_surface_reference(tint.surface.get()));
  }
  tint.pixelsVersion = version;
  tintPixels(source, tint.surface.make(data.width, data.height), data.width, data.height, ct);
  // This reference keeps the drawn pixels for this draw even when the copy's own surface is
  // released because kept() is false.
  SurfacePtr drawn(cairo_surface_reference(tint.surface.get()));
  if (!tint.surface.kept()) tint.surface.reset();
  return drawn;
}

// Pixel snapping "always" rounds the position to whole pixels; "auto" does so
// only when the bitmap is neither scaled nor rotated.
void CairoBitmap::render(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session,
                         display::PixelSnapping snapping, bool smoothing) {
  Affine m = bitmap.getUpdatedWorldTransform();
  if (!cairoMatrix(m)) return;
  // A scale within 0.001 of 1 counts as unscaled, and snapping then sets it to exactly 1; any
  // rotation or skew does not count.
  bool unscaled = std::abs(m.a - 1) < 1e-3 && std::abs(m.d - 1) < 1e-3 && m.b == 0 && m.c == 0;
  if (snapping == display::PixelSnapping::ALWAYS || (snapping == display::PixelSnapping::AUTO && unscaled)) {
    m.tx = std::round(m.tx);
    m.ty = std::round(m.ty);
    if (unscaled) m.a = m.d = 1;
  }
  double alpha = 1;
  const SurfacePtr surface = surfaceFor(data, bitmap.getRenderColorTransform(), alpha);
  if (!surface || alpha <= 0) return;
  cairo_t* cr = session.cr;
  if (!setMatrix(cr, m)) return;
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  // At whole-pixel positions with no scale, nearest filtering is used even when smoothing is asked
  // for.
  bool whole = m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty);
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing && session.allowSmoothing && !whole ? CAIRO_FILTER_BILINEAR
                                                                                                : CAIRO_FILTER_NEAREST);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, data.width, data.height);
  fillWithAlpha(cr, alpha);
  cairo_identity_matrix(cr);
}

void CairoBitmap::appendMaskPath(display::Bitmap& bitmap, display::BitmapData& data, RenderSession& session) {
  // The rectangle joins the session's path in world space without being filled.
  if (!setMatrix(session.cr, bitmap.getUpdatedWorldTransform())) return;
  cairo_rectangle(session.cr, 0, 0, data.width, data.height);
  cairo_identity_matrix(session.cr);
  ++session.maskShapes;
}

}  // namespace openfl::_internal::renderer::cairo
