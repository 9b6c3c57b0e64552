#include "lime/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>

#include "lime/app/Application.h"
#include "runtime/ClassBuilder.h"

namespace lime::ui {

namespace native = _internal::backend::native;

runtime::Ref<Window> Window::create(const runtime::Ref<app::Application>& application,
                                    const native::WindowConfig& config) {
  auto w = runtime::make<Window>();
  w->application = application;
  w->native_ = native::backend().createWindow(config);
  w->id_ = w->native_->id();
  w->title_ = runtime::String(config.title);
  w->width_ = w->native_->width();
  w->height_ = w->native_->height();
  w->fullscreen_ = w->native_->fullscreen();
  w->resizable = config.resizable;
  w->borderless = config.borderless;
  return w;
}

Window::~Window() = default;

void Window::set_title(runtime::String title) {
  title_ = title;
  if (native_) native_->setTitle(title.str());
}

// The stage hears of the change at once; the new size follows as a resize
// event from the window system.
void Window::set_fullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  if (native_) native_->setFullscreen(on);
  if (stage) stage->onWindowFullscreen(on);
}

void Window::set_cursor(MouseCursor cursor) {
  cursor_ = cursor;
  if (!native_) return;
  switch (cursor) {
    case MouseCursor::POINTER:
      native_->setCursor(native::Cursor::Pointer);
      break;
    case MouseCursor::TEXT:
      native_->setCursor(native::Cursor::Text);
      break;
    default:
      native_->setCursor(native::Cursor::Arrow);
      break;
  }
}

void Window::close() {
  if (!native_) return;
  native_.reset();
  if (auto app = application.lock()) app->removeWindow(this);
}

// Alt+Enter toggles full screen before the key reaches the stage.
void Window::dispatchNative(const native::NativeEvent& e) {
  using native::EventType;
  auto listener = stage;  // the stage may be replaced by a listener
  switch (e.type) {
    case EventType::MouseDown:
      if (listener) listener->onWindowMouseDown(e.x, e.y, e.button);
      break;
    case EventType::MouseUp:
      if (listener) listener->onWindowMouseUp(e.x, e.y, e.button);
      break;
    case EventType::MouseMove:
      if (listener) listener->onWindowMouseMove(e.x, e.y);
      break;
    case EventType::MouseLeave:
      if (listener) listener->onWindowMouseLeave();
      break;
    case EventType::WindowResize:
      width_ = e.width;
      height_ = e.height;
      // The window system may have changed the full-screen state by itself.
      if (native_ && native_->fullscreen() != fullscreen_) {
        fullscreen_ = !fullscreen_;
        if (listener) listener->onWindowFullscreen(fullscreen_);
      }
      if (listener) listener->onWindowResize(e.width, e.height);
      break;
    case EventType::WindowClose:
      close();
      break;
    case EventType::WindowFocusIn:
    case EventType::WindowFocusOut:
      if (listener) listener->onWindowFocus(e.type == EventType::WindowFocusIn);
      break;
    case EventType::WindowExpose:
      exposed_ = true;
      break;
    case EventType::KeyDown:
      if ((e.keyCode == native::KeyCode::RETURN || e.keyCode == native::KeyCode::NUMPAD_ENTER) &&
          (e.modifiers & native::KeyModifier::ALT)) {
        set_fullscreen(!fullscreen_);
      }
      if (listener) listener->onWindowKeyDown(e.keyCode, e.modifiers);
      break;
    case EventType::KeyUp:
      if (listener) listener->onWindowKeyUp(e.keyCode, e.modifiers);
      break;
    case EventType::TextInput:
      if (listener) listener->onWindowTextInput(e.text);
      break;
    case EventType::Quit:
      break;
  }
}

void Window::update(std::int32_t deltaTime) {
  if (native_ && stage) stage->onWindowUpdate(deltaTime);
}

// A frame goes to the screen only when the stage reports a change; a window
// whose content the window system lost shows its last frame again. A frame
// the window system cannot take (a window larger than the graphics driver
// shows, memory running out) is dropped with a message on standard error,
// once per kind of failure: the program goes on and later frames try again.
//
// With MASCOT_PRESENT_LOG set in the environment, each present also writes
// "present <seconds since the epoch>" to standard output, in order with the
// program's other output: benchmarks time the start-up with it.
namespace {
void logPresent() {
  static const bool enabled = std::getenv("MASCOT_PRESENT_LOG") != nullptr;
  if (!enabled) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("present %lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
  std::fflush(stdout);
}
}  // namespace

void Window::render() {
  if (!native_) return;
  native::FrameView frame;
  auto listener = stage;
  bool changed = listener && listener->onWindowRender(frame);
  if (!native_ || (!changed && !exposed_)) return;
  exposed_ = false;
  try {
    if (changed) native_->present(frame);
    else native_->presentAgain();
    presentError_.clear();
    logPresent();
  } catch (const std::exception& e) {
    reportPresentError(e.what());
  }
}

void Window::reportPresentError(const std::string& message) {
  if (message == presentError_) return;
  presentError_ = message;
  std::fprintf(stderr, "Could not show the frame: %s\n", message.c_str());
  std::fflush(stderr);
}

// A window whose content the window system lost shows its frame again on
// the next step, not whenever the scene next changes.
double Window::timeToNextChange() {
  if (native_ && exposed_) return 0;
  auto listener = stage;
  return native_ && listener ? listener->onWindowTimeToNextChange() : std::numeric_limits<double>::infinity();
}

native::FramePixels Window::readFrame() { return native_ ? native_->readFrame() : native::FramePixels{}; }

void Window::registerClass() {
  runtime::ClassBuilder<Window>("lime.ui.Window")
      .property("title", &Window::get_title, &Window::set_title)
      .property("width", &Window::get_width, nullptr)
      .property("height", &Window::get_height, nullptr)
      .property("fullscreen", &Window::get_fullscreen, &Window::set_fullscreen)
      .field("resizable", &Window::resizable)
      .field("borderless", &Window::borderless)
      .field("stage", &Window::stage)
      .field("application", &Window::application)
      .method("close", &Window::close);
}

}  // namespace lime::ui
