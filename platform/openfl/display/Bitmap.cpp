/*
 * Implements Bitmap. create initialises the display object and stores the data, with snapping AUTO
 * and smoothing off when they are not given. Each setter flags a redraw. Bounds and hit tests use
 * only the bitmap data's width and height, never its pixels. Rendering and masking hand the bitmap
 * to the cairo bitmap renderer and do nothing while the data is null.
 */
#include "openfl/display/Bitmap.h"

#include "openfl/_internal/renderer/cairo/CairoBitmap.h"
#include "openfl/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;
namespace cairo = _internal::renderer::cairo;

Ref<Bitmap> Bitmap::create(const Ref<BitmapData>& bitmapData, std::optional<PixelSnapping> pixelSnapping,
                           std::optional<bool> smoothing) {
  auto b = runtime::make<Bitmap>();
  b->initDisplayObject();
  b->bitmapData_ = bitmapData;
  b->pixelSnapping_ = pixelSnapping.value_or(PixelSnapping::AUTO);
  b->smoothing_ = smoothing.value_or(false);
  return b;
}

void Bitmap::set_bitmapData(const Ref<BitmapData>& data) {
  bitmapData_ = data;
  setRenderDirty();
}

void Bitmap::set_pixelSnapping(PixelSnapping v) {
  pixelSnapping_ = v;
  setRenderDirty();
}

void Bitmap::set_smoothing(bool v) {
  smoothing_ = v;
  setRenderDirty();
}

void Bitmap::collectBounds(geom::Box& rect, const geom::Affine& matrix) {
  // The box from 0,0 to width,height is mapped through the matrix, so a rotated bitmap widens the
  // bounds; null data adds nothing.
  if (bitmapData_) rect.addTransformed(geom::Box::of(0, 0, bitmapData_->width, bitmapData_->height), matrix);
}

// A bitmap is hit anywhere inside its rectangle, whatever its pixels' alpha.
bool Bitmap::hitTestContent(double lx, double ly, bool) {
  // Example: a 10 by 10 bitmap is hit at (9.5, 0) but not at (-1, 5); with null data nothing is
  // hit.
  return bitmapData_ && geom::Box::of(0, 0, bitmapData_->width, bitmapData_->height).contains(lx, ly);
}

// The bitmap data's size can be written by name, which marks no bitmap.
void Bitmap::collectHitBounds(geom::Box& rect) { makeUnbounded(rect); }

bool Bitmap::hitTestMask(double x, double y) {
  // The stage point is mapped back into local space with the inverted world transform, then tested
  // like content.
  geom::Affine inv = getUpdatedWorldTransform().inverted();
  return hitTestContent(inv.mapX(x, y), inv.mapY(x, y), true);
}

void Bitmap::renderCairoContent(RenderSession& session) {
  if (bitmapData_) {
    cairo::CairoBitmap::render(*this, *bitmapData_, session, pixelSnapping_, smoothing_);
  }
}

void Bitmap::renderCairoMask(RenderSession& session) {
  // Null data adds no mask path.
  if (bitmapData_) cairo::CairoBitmap::appendMaskPath(*this, *bitmapData_, session);
}

void Bitmap::registerClass() {
  runtime::ClassBuilder<Bitmap>("openfl.display.Bitmap")
      .base<DisplayObject>()
      .constructor(&Bitmap::create)
      .property("bitmapData", &Bitmap::get_bitmapData, &Bitmap::set_bitmapData)
      .property("pixelSnapping", &Bitmap::get_pixelSnapping, &Bitmap::set_pixelSnapping)
      .property("smoothing", &Bitmap::get_smoothing, &Bitmap::set_smoothing);
}

}  // namespace openfl::display
