#pragma once
// A backend without any window system: windows are frames in memory, time
// moves only when told to, and events are injected by the caller. Tests run
// the application loop on it; `advance` plus the application's frame step
// gives one frame with a chosen elapsed time.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "lime/_internal/backend/native/NativeBackend.h"

namespace lime::_internal::backend::native {

class HeadlessWindow;

class HeadlessBackend : public NativeBackend {
 public:
  HeadlessBackend() = default;
  ~HeadlessBackend() override;

  std::unique_ptr<NativeWindow> createWindow(const WindowConfig& config) override;
  bool pollEvent(NativeEvent& event) override;
  double now() override { return clock_; }
  // Moves the clock to the deadline at once unless an event is pending.
  void waitUntil(double deadline) override;
  // Nothing sleeps here: the clock only moves when told.
  void wake() override {}
  // Records the box; there is no display, so it answers false (the caller
  // then writes the message to standard error).
  bool showErrorBox(const std::string& title, const std::string& message) override;
  std::string name() const override { return "headless"; }

  // Moves the clock forward.
  void advance(double ms) { clock_ += ms; }
  // Queues an event; a window event with windowId 0 goes to the first open window.
  void inject(NativeEvent event);
  void injectMouseMove(double x, double y);
  void injectMouseDown(double x, double y, int button = MouseButton::LEFT);
  void injectMouseUp(double x, double y, int button = MouseButton::LEFT);
  // Down and up at one point.
  void injectClick(double x, double y, int button = MouseButton::LEFT);
  void injectKeyDown(std::int32_t keyCode, std::uint16_t modifiers = 0);
  void injectResize(int width, int height);
  void injectClose();
  // Queues an event when the clock reaches `time`: a wait with a later
  // deadline ends there (events of one time in the order scheduled).
  void injectAt(double time, NativeEvent event);

  // Open windows, oldest first.
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  HeadlessWindow* window(std::uint32_t id) const;
  // Error boxes shown so far, as (title, message).
  const std::vector<std::pair<std::string, std::string>>& errorBoxes() const { return errorBoxes_; }

 private:
  friend class HeadlessWindow;
  std::uint32_t firstWindowId() const;

  double clock_ = 0;
  std::uint32_t nextId_ = 1;
  std::deque<NativeEvent> queue_;
  std::deque<std::pair<double, NativeEvent>> scheduled_;  // by time
  std::vector<HeadlessWindow*> windows_;
  std::vector<std::pair<std::string, std::string>> errorBoxes_;
};

class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(HeadlessBackend* owner, std::uint32_t id, const WindowConfig& config);
  ~HeadlessWindow() override;

  std::uint32_t id() const override { return id_; }
  void setTitle(const std::string& title) override { title_ = title; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool fullscreen() const override { return fullscreen_; }
  // Full screen takes a 1920 by 1080 screen; leaving it gives the windowed size back.
  void setFullscreen(bool on) override;
  void setCursor(Cursor cursor) override { cursor_ = cursor; }
  void present(const FrameView& frame) override;
  void presentAgain() override { ++presents_; }
  FramePixels readFrame() override { return frame_; }
  std::string rendererName() const override { return "headless"; }

  const std::string& title() const { return title_; }
  Cursor cursor() const { return cursor_; }
  const WindowConfig& config() const { return config_; }
  // Number of presents (uploads and repeats) so far.
  int presents() const { return presents_; }
  // The clock at each new frame presented.
  const std::vector<double>& presentTimes() const { return presentTimes_; }
  // Changes the size as a user dragging the window's edge would, with its event.
  void resize(int width, int height);

  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;

 private:
  friend class HeadlessBackend;
  HeadlessBackend* owner_;
  std::uint32_t id_;
  WindowConfig config_;
  std::string title_;
  int width_;
  int height_;
  int windowedWidth_;
  int windowedHeight_;
  bool fullscreen_ = false;
  Cursor cursor_ = Cursor::Arrow;
  FramePixels frame_;
  int presents_ = 0;
  std::vector<double> presentTimes_;
};

}  // namespace lime::_internal::backend::native
