#include "openfl/display/Stage.h"

#include <algorithm>

#include "openfl/Lib.h"
#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/events/ErrorEvent.h"
#include "openfl/events/Event.h"
#include "openfl/events/FullScreenEvent.h"
#include "openfl/events/MouseEvent.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;
namespace cairo = _internal::renderer::cairo;

namespace {
// A frame is one cairo surface: no side may be larger than cairo makes.
std::int32_t stageSide(std::int32_t pixels) { return std::clamp(pixels, 0, cairo::kMaxSurfaceSide); }
}  // namespace

Ref<Stage> Stage::create(std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                         std::optional<std::int32_t> color) {
  auto s = runtime::make<Stage>();
  s->initContainer();
  s->stageWidth_ = stageSide(width.value_or(450));
  s->stageHeight_ = stageSide(height.value_or(450));
  s->color_ = color.value_or(0xFFFFFF) & 0xFFFFFF;
  s->setStageQuietly(s);
  return s;
}

Stage::~Stage() = default;

void Stage::set_color(std::int32_t color) {
  color_ = color & 0xFFFFFF;
  setRenderDirty();
}

void Stage::resize(std::int32_t width, std::int32_t height) {
  stageWidth_ = stageSide(width);
  stageHeight_ = stageSide(height);
  setRenderDirty();
}

void Stage::broadcastEvent(const Ref<events::Event>& event) {
  if (!events::EventDispatcher::anyListener(event->get_type())) return;
  std::vector<DisplayObject::Ptr> targets;
  std::vector<DisplayObject::Ptr> todo{self<DisplayObject>()};
  while (!todo.empty()) {
    DisplayObject::Ptr d = todo.back();
    todo.pop_back();
    if (d->hasEventListener(event->get_type())) targets.push_back(d);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(d)) {
      todo.insert(todo.end(), c->children_.rbegin(), c->children_.rend());
    }
  }
  for (const DisplayObject::Ptr& d : targets) {
    Ref<events::Event> e = event->clone();
    e->beginDispatch(d);
    e->setCurrent(d, events::AT_TARGET);
    d->invokeListeners(e, false);
  }
}

Stage::HitResult Stage::hitTestAt(double x, double y) {
  _update(false, true);
  HitResult result;
  hitTestTree(x, y, true, &result.stack, true, self<DisplayObject>());
  if (result.stack.empty()) result.stack.push_back(self<DisplayObject>());
  result.target = std::dynamic_pointer_cast<InteractiveObject>(result.stack.back());
  return result;
}

Cursor Stage::cursorAt(double x, double y) {
  HitResult hit = hitTestAt(x, y);
  for (auto it = hit.stack.rbegin(); it != hit.stack.rend(); ++it) {
    Cursor c = (*it)->getCursor();
    if (c != Cursor::None) return c;
  }
  return Cursor::None;
}

cairo::CairoRenderer& Stage::renderer() {
  if (!renderer_) renderer_ = std::make_unique<cairo::CairoRenderer>();
  return *renderer_;
}

bool Stage::render() { return renderer().render(*this); }
const std::uint8_t* Stage::frameData() { return renderer().data(); }
std::int32_t Stage::frameStride() { return renderer().stride(); }
std::uint32_t Stage::framePixel(std::int32_t x, std::int32_t y) { return renderer().pixel(x, y); }


// ------------------------------------------------------------------ Window

namespace native = lime::_internal::backend::native;
using events::MouseEvent;

void Stage::_handleError(const runtime::Value& error) {
  Ref<LoaderInfo> info = Lib::current ? Lib::current->get_loaderInfo() : nullptr;
  if (info && info->uncaughtErrorEvents) {
    auto event = events::UncaughtErrorEvent::create(events::UncaughtErrorEvent::UNCAUGHT_ERROR, true, true, error);
    if (!info->uncaughtErrorEvents->dispatchEvent(event)) return;
  }
  runtime::throwValue(error);
}

// Errors that leave a listener during a window callback go through
// __handleError; one that nobody cancels leaves the event loop.
template <class F>
void Stage::guarded(F&& body) {
  try {
    body();
  } catch (const runtime::Error& e) {
    _handleError(e.value());
  }
}

bool Stage::runFrame(std::int32_t deltaTime) {
  auto keep = self<Stage>();
  broadcastEvent(events::Event::create(events::Event::ENTER_FRAME));
  broadcastEvent(events::Event::create(events::Event::FRAME_CONSTRUCTED));
  broadcastEvent(events::Event::create(events::Event::EXIT_FRAME));
  if (invalidated_) {
    invalidated_ = false;
    broadcastEvent(events::Event::create(events::Event::RENDER));
  }
  _enterFrame(deltaTime);
  return render();
}

void Stage::onWindowUpdate(std::int32_t deltaTime) { pendingDelta_ += deltaTime; }

// The frame step runs on every render callback; the frame goes to the window
// only when it was drawn anew. When the scene changed under a pointer that
// did not move, the objects under it are found again (over, out, cursor).
bool Stage::onWindowRender(native::FrameView& frame) {
  std::int32_t delta = pendingDelta_;
  pendingDelta_ = 0;
  bool drawn = false;
  guarded([&] { drawn = runFrame(delta); });
  if (!drawn) return false;
  if (mouseInside_) {
    guarded([&] {
      HitResult hit = hitTestAt(mouseX_, mouseY_);
      updateOver(hit);
    });
  }
  frame = {frameData(), get_stageWidth(), get_stageHeight(), frameStride(), {}};
  for (const geom::Box& b : renderer().damage()) {
    frame.changed.push_back({static_cast<int>(b.xMin), static_cast<int>(b.yMin), static_cast<int>(b.width()),
                             static_cast<int>(b.height())});
  }
  return frame.data != nullptr;
}

double Stage::onWindowTimeToNextChange() {
  return invalidated_ || renderer().pending(*this) ? 0 : timeToNextChange();
}

// Window coordinates to stage coordinates: the same for a stage that follows
// its window, scaled when a fixed-size stage is shown in a window of another size.
void Stage::toStage(double& x, double& y) const {
  auto w = window_.lock();
  if (followWindow_ || !w || w->get_width() <= 0 || w->get_height() <= 0) return;
  x = x * get_stageWidth() / w->get_width();
  y = y * get_stageHeight() / w->get_height();
}

// Only the primary button presses and clicks; the other buttons are not reported.
void Stage::onWindowMouseDown(double x, double y, int button) {
  if (button != native::MouseButton::LEFT) return;
  toStage(x, y);
  guarded([&] { onMouse(MouseEvent::MOUSE_DOWN, x, y); });
}

void Stage::onWindowMouseUp(double x, double y, int button) {
  if (button != native::MouseButton::LEFT) return;
  toStage(x, y);
  guarded([&] { onMouse(MouseEvent::MOUSE_UP, x, y); });
}

void Stage::onWindowMouseMove(double x, double y) {
  toStage(x, y);
  guarded([&] { onMouse(MouseEvent::MOUSE_MOVE, x, y); });
}

void Stage::onWindowMouseLeave() {
  guarded([&] { onMouseLeave(); });
}

void Stage::dispatchMouse(const char* type, const Ref<InteractiveObject>& target, bool bubbles,
                          const Ref<InteractiveObject>& related) {
  geom::Affine inverse = target->getWorldTransform().inverted();
  auto e = MouseEvent::create(type, bubbles, false, inverse.mapX(mouseX_, mouseY_), inverse.mapY(mouseX_, mouseY_),
                              related, (modifiers_ & native::KeyModifier::CTRL) != 0,
                              (modifiers_ & native::KeyModifier::ALT) != 0,
                              (modifiers_ & native::KeyModifier::SHIFT) != 0, buttonDown_);
  e->stageX = mouseX_;
  e->stageY = mouseY_;
  target->dispatchEvent(e);
}

// The pointer's way in and out of objects: "mouseOut" on the object it left
// (bubbling), "rollOut" on each object it left that does not hold the new one
// (innermost first), "rollOver" on each object it entered (outermost first),
// then "mouseOver" on the new object (bubbling). The stage itself never
// rolls out or over while the pointer is on it.
void Stage::updateOver(const HitResult& hit) {
  Ref<InteractiveObject> target = hit.target;
  Ref<InteractiveObject> old = mouseOverTarget_.lock();
  std::vector<Ref<InteractiveObject>> stack;
  for (const auto& d : hit.stack) {
    if (auto io = std::dynamic_pointer_cast<InteractiveObject>(d); io && io.get() != this) stack.push_back(io);
  }
  if (target != old) {
    auto onThisStage = [&](const Ref<InteractiveObject>& o) { return o && o->get_stage().get() == this; };
    auto inNew = [&](const Ref<InteractiveObject>& o) { return std::find(stack.begin(), stack.end(), o) != stack.end(); };
    if (onThisStage(old)) dispatchMouse(MouseEvent::MOUSE_OUT, old, true, target);
    for (auto it = overStack_.rbegin(); it != overStack_.rend(); ++it) {
      auto o = it->lock();
      if (onThisStage(o) && !inNew(o)) dispatchMouse(MouseEvent::ROLL_OUT, o, false, target);
    }
    for (const auto& o : stack) {
      bool wasOver = std::any_of(overStack_.begin(), overStack_.end(), [&](const auto& w) { return w.lock() == o; });
      if (!wasOver) dispatchMouse(MouseEvent::ROLL_OVER, o, false, old);
    }
    if (target) dispatchMouse(MouseEvent::MOUSE_OVER, target, true, old);
  }
  mouseOverTarget_ = target;
  overStack_.assign(stack.begin(), stack.end());
  updateCursor(hit);
}

// The innermost object under the pointer that asks for a cursor decides it;
// the arrow when none does.
void Stage::updateCursor(const HitResult& hit) {
  auto w = window_.lock();
  if (!w) return;
  Cursor c = Cursor::None;
  for (auto it = hit.stack.rbegin(); it != hit.stack.rend() && c == Cursor::None; ++it) c = (*it)->getCursor();
  w->set_cursor(c == Cursor::Pointer ? lime::ui::MouseCursor::POINTER
                : c == Cursor::Text  ? lime::ui::MouseCursor::TEXT
                                     : lime::ui::MouseCursor::ARROW);
}

// A press and a release on the same object make a "click"; a release away
// from the pressed object (not on it or inside it) gives that object
// "releaseOutside" instead. A press moves the keyboard focus to the object
// when it takes focus, and clears it otherwise.
void Stage::onMouse(const char* type, double x, double y) {
  auto keep = self<Stage>();
  mouseX_ = x;
  mouseY_ = y;
  mouseInside_ = true;
  std::string_view t = type;
  // The pointer reached the point before the button changed: a press with no
  // earlier move reports its "mouseOver" with the button still up.
  HitResult hit = hitTestAt(x, y);
  updateOver(hit);
  if (t == MouseEvent::MOUSE_DOWN) buttonDown_ = true;
  if (t == MouseEvent::MOUSE_UP) buttonDown_ = false;
  Ref<InteractiveObject> target = hit.target;
  if (!target) return;
  if (t == MouseEvent::MOUSE_DOWN) {
    if (target->takesFocusOnPress()) {
      focus_ = target;
    } else {
      focus_.reset();
    }
    mouseDownTarget_ = target;
    dispatchMouse(MouseEvent::MOUSE_DOWN, target, true, nullptr);
  } else if (t == MouseEvent::MOUSE_UP) {
    Ref<InteractiveObject> pressed = mouseDownTarget_.lock();
    mouseDownTarget_.reset();
    dispatchMouse(MouseEvent::MOUSE_UP, target, true, nullptr);
    if (pressed == target) {
      dispatchMouse(MouseEvent::CLICK, target, true, nullptr);
    } else if (pressed && pressed->get_stage().get() == this) {
      auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(pressed);
      if (!container || !container->contains(target)) dispatchMouse(MouseEvent::RELEASE_OUTSIDE, pressed, true, nullptr);
    }
  } else {
    dispatchMouse(MouseEvent::MOUSE_MOVE, target, true, nullptr);
  }
}

void Stage::onMouseLeave() {
  auto keep = self<Stage>();
  mouseInside_ = false;
  HitResult none;
  updateOver(none);
  dispatchEvent(events::Event::create("mouseLeave"));
}

void Stage::onWindowResize(int width, int height) {
  if (!followWindow_ || (stageSide(width) == get_stageWidth() && stageSide(height) == get_stageHeight())) return;
  resize(width, height);
  guarded([&] { dispatchEvent(events::Event::create(events::Event::RESIZE)); });
}

void Stage::onWindowFullscreen(bool fullscreen) {
  guarded([&] {
    dispatchEvent(events::FullScreenEvent::create(events::FullScreenEvent::FULL_SCREEN, false, false, fullscreen, true));
  });
}

void Stage::onWindowFocus(bool focused) {
  guarded([&] { broadcastEvent(events::Event::create(focused ? events::Event::ACTIVATE : events::Event::DEACTIVATE)); });
}

void Stage::onWindowKeyDown(std::int32_t keyCode, std::uint16_t modifiers) {
  modifiers_ = modifiers;
  if (auto f = focus_.lock()) guarded([&] { f->onKeyDown(keyCode, modifiers); });
}

void Stage::onWindowKeyUp(std::int32_t, std::uint16_t modifiers) { modifiers_ = modifiers; }

void Stage::onWindowTextInput(const std::string& text) {
  if (auto f = focus_.lock()) guarded([&] { f->onTextInput(text); });
}

void Stage::registerClass() {
  runtime::ClassBuilder<Stage>("openfl.display.Stage")
      .base<DisplayObjectContainer>()
      .constructor(&Stage::create)
      .property("stageWidth", &Stage::get_stageWidth, nullptr)
      .property("stageHeight", &Stage::get_stageHeight, nullptr)
      .property("color", &Stage::get_color, &Stage::set_color)
      .field("frameRate", &Stage::frameRate)
      .property("window", &Stage::get_window, nullptr)
      .property("focus", &Stage::get_focus, &Stage::set_focus)
      .property("mouseX", &Stage::get_mouseX, nullptr)
      .property("mouseY", &Stage::get_mouseY, nullptr)
      .method("invalidate", &Stage::invalidate)
      .method("__handleError", &Stage::_handleError);
}

}  // namespace openfl::display
