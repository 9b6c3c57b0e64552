#pragma once
// The root container; its `stage` is itself. The application loop (window,
// timers, mouse) drives it through the __ entries below:
//   each update:  __enterFrame(ms) after broadcasting the frame events with
//                 __broadcastEvent;
//   each render:  __render(), then read the frame (__frameData, __frameStride);
//   mouse:        __hitTestAt(x, y) for the target and the stack under the point.
#include <memory>
#include <optional>

#include "openfl/display/DisplayObjectContainer.h"

namespace openfl::_internal::renderer::cairo {
class CairoRenderer;
}

namespace openfl::display {

class Stage : public DisplayObjectContainer {
 public:
  static runtime::Ref<Stage> create(std::optional<std::int32_t> width = {}, std::optional<std::int32_t> height = {},
                                    std::optional<std::int32_t> color = {});
  static void registerClass();
  ~Stage() override;

  std::int32_t get_stageWidth() const { return stageWidth_; }
  std::int32_t get_stageHeight() const { return stageHeight_; }
  // Background 0xRRGGBB.
  std::int32_t get_color() const { return color_; }
  void set_color(std::int32_t color);
  double frameRate = 60;

  // New frame size, in pixels.
  void __resize(std::int32_t width, std::int32_t height);
  // Dispatches a copy of the event to every object of the display list that
  // listens to its type (the object is target and current target, no capture
  // and no bubbling), in display-list order, this stage first.
  void __broadcastEvent(const runtime::Ref<events::Event>& event);

  struct HitResult {
    runtime::Ref<InteractiveObject> target;  // the stage itself when nothing else is hit
    HitStack stack;                          // from the stage down to the target
  };
  // The topmost interactive object under a stage point, with world transforms
  // brought up to date first.
  HitResult __hitTestAt(double x, double y);
  // The cursor asked for by the target under a point (walking up to the stage).
  Cursor __cursorAt(double x, double y);

  // Draws the display list when anything changed since the last frame;
  // false (and nothing drawn) when the last frame still stands.
  bool __render();
  // The last frame: premultiplied ARGB32 (0xAARRGGBB words), stride in bytes.
  const std::uint8_t* __frameData();
  std::int32_t __frameStride();
  // Un-premultiplied 0xAARRGGBB of one frame pixel; 0 outside.
  std::uint32_t __framePixel(std::int32_t x, std::int32_t y);
  _internal::renderer::cairo::CairoRenderer& __renderer();

 private:
  std::int32_t stageWidth_ = 0, stageHeight_ = 0;
  std::int32_t color_ = 0xFFFFFF;
  std::unique_ptr<_internal::renderer::cairo::CairoRenderer> renderer_;
};

}  // namespace openfl::display
