/*
 * Declares a display object that shows a BitmapData. Its only state is the data, the pixel
 * snapping and the smoothing flag, and each setter marks the object for re-render. The overrides
 * derive bounds, hit tests and cairo drawing from that state.
 */
#pragma once
#include <optional>

#include "openfl/display/DisplayObject.h"

namespace openfl::display {

class BitmapData;

class Bitmap : public DisplayObject {
 public:
  static runtime::Ref<Bitmap> create(const runtime::Ref<BitmapData>& bitmapData = nullptr,
                                     std::optional<PixelSnapping> pixelSnapping = {},
                                     std::optional<bool> smoothing = {});
  static void registerClass();

  runtime::Ref<BitmapData> get_bitmapData() const { return bitmapData_; }
  void set_bitmapData(const runtime::Ref<BitmapData>& data);
  PixelSnapping get_pixelSnapping() const { return pixelSnapping_; }
  void set_pixelSnapping(PixelSnapping v);
  bool get_smoothing() const { return smoothing_; }
  void set_smoothing(bool v);

  void collectBounds(geom::Box& rect, const geom::Affine& matrix) override;
  bool hitTestContent(double localX, double localY, bool shapeFlag) override;
  bool hitTestMask(double x, double y) override;
  void collectHitBounds(geom::Box& rect) override;
  void renderCairoContent(RenderSession& session) override;
  void renderCairoMask(RenderSession& session) override;

 private:
  runtime::Ref<BitmapData> bitmapData_;
  PixelSnapping pixelSnapping_ = PixelSnapping::AUTO;
  // Smoothing is off unless asked for, matching create's default.
  bool smoothing_ = false;
};

}  // namespace openfl::display
