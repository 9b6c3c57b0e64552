/*
 * Implements the in-memory backend. Windows add themselves to the backend's list and remove
 * themselves when destroyed. Injected events go to a ready queue that pollEvent drains first in,
 * first out. Timed events wait in a time-sorted list, and each waitUntil releases at most one of
 * them. Each present copies the frame into its window so tests can read it back.
 */
#include "lime/_internal/backend/native/HeadlessBackend.h"

#include <algorithm>
#include <cstring>

namespace lime::_internal::backend::native {

HeadlessBackend::~HeadlessBackend() {
  // Windows that outlive their backend (a test that leaked one) must not call back.
  for (auto* w : windows_) w->owner_ = nullptr;
}

std::unique_ptr<NativeWindow> HeadlessBackend::createWindow(const WindowConfig& config) {
  // Ids start at 1 and only grow, so 0 stays free to mean the first open window in injected
  // events.
  auto window = std::make_unique<HeadlessWindow>(this, nextId_++, config);
  windows_.push_back(window.get());
  return window;
}

bool HeadlessBackend::pollEvent(NativeEvent& event) {
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

// A wait that an event scheduled before its deadline ends moves the clock
// to that event's time only.
void HeadlessBackend::waitUntil(double deadline) {
  // A ready event ends the wait at once and leaves the clock where it is.
  if (!queue_.empty()) return;
  // Example: clock 10, event at 15, waitUntil(30) sets the clock to 15 and queues the event; a
  // further wait is needed to reach 30. std::max keeps the clock from going back when the event's
  // time is already past.
  if (!scheduled_.empty() && scheduled_.front().first <= deadline) {
    clock_ = std::max(clock_, scheduled_.front().first);
    queue_.push_back(std::move(scheduled_.front().second));
    scheduled_.pop_front();
    return;
  }
  clock_ = std::max(clock_, deadline);
}

void HeadlessBackend::injectAt(double time, NativeEvent event) {
  // The target is fixed when scheduling, so a window opened later does not receive the event; with
  // no window open it stays 0.
  if (event.windowId == 0) event.windowId = firstWindowId();
  // upper_bound puts the new entry after every entry of equal time.
  auto later = std::upper_bound(scheduled_.begin(), scheduled_.end(), time,
                                [](double t, const auto& entry) { return t < entry.first; });
  scheduled_.insert(later, {time, std::move(event)});
}

bool HeadlessBackend::showErrorBox(const std::string& title, const std::string& message) {
  errorBoxes_.emplace_back(title, message);
  return false;
}

std::uint32_t HeadlessBackend::firstWindowId() const { return windows_.empty() ? 0 : windows_.front()->id(); }

void HeadlessBackend::inject(NativeEvent event) {
  // Quit belongs to no window, so it keeps id 0.
  if (event.windowId == 0 && event.type != EventType::Quit) event.windowId = firstWindowId();
  queue_.push_back(std::move(event));
}

void HeadlessBackend::injectMouseMove(double x, double y) { inject({.type = EventType::MouseMove, .x = x, .y = y}); }

void HeadlessBackend::injectMouseDown(double x, double y, int button) {
  inject({.type = EventType::MouseDown, .x = x, .y = y, .button = button});
}

void HeadlessBackend::injectMouseUp(double x, double y, int button) {
  inject({.type = EventType::MouseUp, .x = x, .y = y, .button = button});
}

void HeadlessBackend::injectClick(double x, double y, int button) {
  injectMouseDown(x, y, button);
  injectMouseUp(x, y, button);
}

void HeadlessBackend::injectKeyDown(std::int32_t keyCode, std::uint16_t modifiers) {
  inject({.type = EventType::KeyDown, .keyCode = keyCode, .modifiers = modifiers});
}

void HeadlessBackend::injectResize(int width, int height) {
  // With no window open this does nothing; otherwise the window also queues its own WindowResize
  // event.
  if (auto* w = window(firstWindowId())) w->resize(width, height);
}

void HeadlessBackend::injectClose() { inject({.type = EventType::WindowClose}); }

HeadlessWindow* HeadlessBackend::window(std::uint32_t id) const {
  for (auto* w : windows_) {
    if (w->id() == id) return w;
  }
  return nullptr;
}

// Non-positive sizes fall back to 800 by 600. The windowed size is taken before any full-screen
// override, so leaving full screen restores it.
HeadlessWindow::HeadlessWindow(HeadlessBackend* owner, std::uint32_t id, const WindowConfig& config)
    : owner_(owner),
      id_(id),
      config_(config),
      title_(config.title),
      width_(config.width > 0 ? config.width : 800),
      height_(config.height > 0 ? config.height : 600),
      windowedWidth_(width_),
      windowedHeight_(height_) {
  // Starting in full screen sets the size directly, so no WindowResize event is queued.
  if (config.fullscreen) {
    fullscreen_ = true;
    width_ = kScreenWidth;
    height_ = kScreenHeight;
  }
}

HeadlessWindow::~HeadlessWindow() {
  // A null owner means the backend's destructor has already run and there is no list to leave.
  if (!owner_) return;
  auto& list = owner_->windows_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void HeadlessWindow::setFullscreen(bool on) {
  // Returning on an unchanged state stops a second full-screen call from overwriting the saved
  // windowed size with the screen size.
  if (on == fullscreen_) return;
  fullscreen_ = on;
  if (on) {
    windowedWidth_ = width_;
    windowedHeight_ = height_;
    resize(kScreenWidth, kScreenHeight);
  } else {
    resize(windowedWidth_, windowedHeight_);
  }
}

void HeadlessWindow::resize(int width, int height) {
  width_ = width;
  height_ = height;
  if (owner_) owner_->inject({.type = EventType::WindowResize, .windowId = id_, .width = width, .height = height});
}

void HeadlessWindow::present(const FrameView& frame) {
  ++presents_;
  presentTimes_.push_back(owner_ ? owner_->now() : 0);
  frame_.width = frame.width;
  frame_.height = frame.height;
  // Rows are copied one at a time because the source stride may exceed width times 4 bytes; the
  // stored frame has no row padding.
  frame_.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(frame_.pixels.data() + static_cast<std::size_t>(y) * frame.width, frame.data + y * frame.stride,
                static_cast<std::size_t>(frame.width) * 4);
  }
}

}  // namespace lime::_internal::backend::native
