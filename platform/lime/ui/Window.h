#pragma once
// A window of the application: its title, size and full-screen state, the
// native window behind it and the stage that receives its input and draws
// its frames.
#include <cstdint>
#include <memory>
#include <string>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace lime::app {
class Application;
}

namespace lime::ui {

enum class MouseCursor : std::uint8_t { ARROW, DEFAULT, POINTER, TEXT };

// What a window calls back: its input, one update and one render per frame.
// The stage of the window implements it; the window owns its listener.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onWindowMouseDown(double /*x*/, double /*y*/, int /*button*/) {}
  virtual void onWindowMouseUp(double /*x*/, double /*y*/, int /*button*/) {}
  virtual void onWindowMouseMove(double /*x*/, double /*y*/) {}
  virtual void onWindowMouseLeave() {}
  virtual void onWindowResize(int /*width*/, int /*height*/) {}
  virtual void onWindowFullscreen(bool /*fullscreen*/) {}
  virtual void onWindowFocus(bool /*focused*/) {}
  virtual void onWindowKeyDown(std::int32_t /*keyCode*/, std::uint16_t /*modifiers*/) {}
  virtual void onWindowKeyUp(std::int32_t /*keyCode*/, std::uint16_t /*modifiers*/) {}
  virtual void onWindowTextInput(const std::string& /*text*/) {}
  // The update step with the milliseconds since the previous one.
  virtual void onWindowUpdate(std::int32_t /*deltaTime*/) {}
  // The render step. Returns true and fills `frame` when there is a frame
  // that differs from the one shown last; the frame stays valid until the
  // next call.
  virtual bool onWindowRender(_internal::backend::native::FrameView& /*frame*/) { return false; }
  // Milliseconds after the last update step when something next changes by
  // itself: 0 for a listener of every frame or a change not drawn yet, the
  // time to an animation's next frame, infinity while nothing moves (the
  // loop then sleeps until input or a timer).
  virtual double onWindowTimeToNextChange() { return 0; }
};

class Window : public runtime::Object {
 public:
  static void registerClass();
  // Opens a native window for `application` on the process's backend.
  static runtime::Ref<Window> create(const runtime::Ref<app::Application>& application,
                                     const _internal::backend::native::WindowConfig& config);

  runtime::String get_title() const { return title_; }
  void set_title(runtime::String title);
  std::int32_t get_width() const { return width_; }
  std::int32_t get_height() const { return height_; }
  bool get_fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  MouseCursor get_cursor() const { return cursor_; }
  void set_cursor(MouseCursor cursor);
  // Closes the native window and takes the window out of its application.
  void close();
  bool closed() const { return !native_; }

  // Hands one native event to the window and its stage.
  void dispatchNative(const _internal::backend::native::NativeEvent& event);
  void update(std::int32_t deltaTime);
  // Asks the stage for a frame and shows it when it changed.
  void render();
  double timeToNextChange();
  // The frame on the window's render target (tests, screenshots).
  _internal::backend::native::FramePixels readFrame();
  _internal::backend::native::NativeWindow* native() const { return native_.get(); }
  std::uint32_t id() const { return id_; }

  // The stage of the window; it receives the window's events.
  runtime::Ref<WindowListener> stage;
  runtime::Weak<app::Application> application;
  bool resizable = false;
  bool borderless = false;

  ~Window() override;

 private:
  void reportPresentError(const std::string& message);

  std::unique_ptr<_internal::backend::native::NativeWindow> native_;
  std::uint32_t id_ = 0;
  runtime::String title_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool fullscreen_ = false;
  bool exposed_ = false;
  std::string presentError_;  // the last failure reported, until a present succeeds
  MouseCursor cursor_ = MouseCursor::ARROW;
};

}  // namespace lime::ui
