#pragma once
// The root container; its `stage` is itself. The application loop (window,
// timers, mouse) drives it through the __ entries below:
//   each update:  __enterFrame(ms) after broadcasting the frame events with
//                 broadcastEvent;
//   each render:  render(), then read the frame (frameData, frameStride);
//   mouse:        hitTestAt(x, y) for the target and the stack under the point.
#include <memory>
#include <optional>

#include "lime/ui/Window.h"
#include "openfl/display/DisplayObjectContainer.h"

namespace openfl::_internal::renderer::cairo {
class CairoRenderer;
}

namespace openfl::display {

class Stage : public DisplayObjectContainer, public lime::ui::WindowListener {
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

  // New frame size, in pixels; each side is kept within 0..32767 (the
  // largest frame cairo draws), a larger window showing the frame scaled.
  void resize(std::int32_t width, std::int32_t height);
  // Dispatches a copy of the event to every object of the display list that
  // listens to its type (the object is target and current target, no capture
  // and no bubbling), in display-list order, this stage first.
  void broadcastEvent(const runtime::Ref<events::Event>& event);

  struct HitResult {
    runtime::Ref<InteractiveObject> target;  // the stage itself when nothing else is hit
    HitStack stack;                          // from the stage down to the target
  };
  // The topmost interactive object under a stage point, with world transforms
  // brought up to date first.
  HitResult hitTestAt(double x, double y);
  // The cursor asked for by the target under a point (walking up to the stage).
  Cursor cursorAt(double x, double y);

  // Draws the display list when anything changed since the last frame;
  // false (and nothing drawn) when the last frame still stands.
  bool render();
  // The last frame: premultiplied ARGB32 (0xAARRGGBB words), stride in bytes.
  const std::uint8_t* frameData();
  std::int32_t frameStride();
  // Un-premultiplied 0xAARRGGBB of one frame pixel; 0 outside.
  std::uint32_t framePixel(std::int32_t x, std::int32_t y);
  _internal::renderer::cairo::CairoRenderer& renderer();

  // ------------------------------------------------------ the window's side
  // The frame loop, the mouse and the keyboard, as the window hands them over
  // (Stage.cpp, "Window" section).
  runtime::Ref<lime::ui::Window> get_window() const { return window_.lock(); }
  // The object that receives keyboard input; null for none.
  runtime::Ref<InteractiveObject> get_focus() const { return focus_.lock(); }
  void set_focus(const runtime::Ref<InteractiveObject>& object) { focus_ = object; }
  // The pointer's last position on the stage.
  double get_mouseX() const { return mouseX_; }
  double get_mouseY() const { return mouseY_; }
  // Asks for a "render" broadcast in the next frame.
  void invalidate() { invalidated_ = true; }

  // An error caught in a callback: dispatched as a bubbling, cancelable
  // "uncaughtError" on the root clip's loader information; raised again when
  // no listener prevents its default.
  void _handleError(const runtime::Value& error);
  // One frame: "enterFrame", "frameConstructed", "exitFrame", "render" when
  // invalidated, the display list's step with `deltaTime`, then transforms
  // and drawing. True when a new frame was drawn.
  bool runFrame(std::int32_t deltaTime);
  // A mouse event at a stage point ("mouseDown", "mouseUp" or "mouseMove").
  void onMouse(const char* type, double x, double y);
  // The pointer left the stage.
  void onMouseLeave();

  void onWindowMouseDown(double x, double y, int button) override;
  void onWindowMouseUp(double x, double y, int button) override;
  void onWindowMouseMove(double x, double y) override;
  void onWindowMouseLeave() override;
  void onWindowResize(int width, int height) override;
  void onWindowFullscreen(bool fullscreen) override;
  void onWindowFocus(bool focused) override;
  void onWindowKeyDown(std::int32_t keyCode, std::uint16_t modifiers) override;
  void onWindowKeyUp(std::int32_t keyCode, std::uint16_t modifiers) override;
  void onWindowTextInput(const std::string& text) override;
  void onWindowUpdate(std::int32_t deltaTime) override;
  bool onWindowRender(lime::_internal::backend::native::FrameView& frame) override;
  // At once while a "render" is due or a change waits to be drawn; else
  // when the display list next changes by itself.
  double onWindowTimeToNextChange() override;

  runtime::Weak<lime::ui::Window> window_;
  // The stage takes the window's size (a resizable window); else it keeps its own.
  bool followWindow_ = true;
  bool invalidated_ = false;

 private:
  template <class F>
  void guarded(F&& body);
  void toStage(double& x, double& y) const;
  void dispatchMouse(const char* type, const runtime::Ref<InteractiveObject>& target, bool bubbles,
                     const runtime::Ref<InteractiveObject>& related);
  void updateOver(const HitResult& hit);
  void updateCursor(const HitResult& hit);

  runtime::Weak<InteractiveObject> focus_;
  runtime::Weak<InteractiveObject> mouseDownTarget_;
  runtime::Weak<InteractiveObject> mouseOverTarget_;
  std::vector<runtime::Weak<InteractiveObject>> overStack_;
  double mouseX_ = 0, mouseY_ = 0;
  bool mouseInside_ = false;
  bool buttonDown_ = false;
  std::uint16_t modifiers_ = 0;
  std::int32_t pendingDelta_ = 0;

  std::int32_t stageWidth_ = 0, stageHeight_ = 0;
  std::int32_t color_ = 0xFFFFFF;
  std::unique_ptr<_internal::renderer::cairo::CairoRenderer> renderer_;
};

}  // namespace openfl::display
