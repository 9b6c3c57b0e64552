#include "openfl/display/Stage.h"

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/events/Event.h"

namespace openfl::display {

using runtime::Ref;
namespace cairo = _internal::renderer::cairo;

Ref<Stage> Stage::create(std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                         std::optional<std::int32_t> color) {
  auto s = runtime::make<Stage>();
  s->initContainer();
  s->stageWidth_ = std::max(0, width.value_or(450));
  s->stageHeight_ = std::max(0, height.value_or(450));
  s->color_ = color.value_or(0xFFFFFF) & 0xFFFFFF;
  s->__stage = s;
  return s;
}

Stage::~Stage() = default;

void Stage::set_color(std::int32_t color) {
  color_ = color & 0xFFFFFF;
  __setRenderDirty();
}

void Stage::__resize(std::int32_t width, std::int32_t height) {
  stageWidth_ = std::max(0, width);
  stageHeight_ = std::max(0, height);
  __setRenderDirty();
}

void Stage::__broadcastEvent(const Ref<events::Event>& event) {
  std::vector<DisplayObject::Ptr> targets;
  std::vector<DisplayObject::Ptr> todo{self<DisplayObject>()};
  while (!todo.empty()) {
    DisplayObject::Ptr d = todo.back();
    todo.pop_back();
    if (d->hasEventListener(event->get_type())) targets.push_back(d);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(d)) {
      todo.insert(todo.end(), c->__children.rbegin(), c->__children.rend());
    }
  }
  for (const DisplayObject::Ptr& d : targets) {
    Ref<events::Event> e = event->clone();
    e->__beginDispatch(d);
    e->__setCurrent(d, events::AT_TARGET);
    d->__invokeListeners(e, false);
  }
}

Stage::HitResult Stage::__hitTestAt(double x, double y) {
  __update(false, true);
  HitResult result;
  __hitTest(x, y, true, &result.stack, true, self<DisplayObject>());
  if (result.stack.empty()) result.stack.push_back(self<DisplayObject>());
  result.target = std::dynamic_pointer_cast<InteractiveObject>(result.stack.back());
  return result;
}

Cursor Stage::__cursorAt(double x, double y) {
  HitResult hit = __hitTestAt(x, y);
  for (auto it = hit.stack.rbegin(); it != hit.stack.rend(); ++it) {
    Cursor c = (*it)->__getCursor();
    if (c != Cursor::None) return c;
  }
  return Cursor::None;
}

cairo::CairoRenderer& Stage::__renderer() {
  if (!renderer_) renderer_ = std::make_unique<cairo::CairoRenderer>();
  return *renderer_;
}

bool Stage::__render() { return __renderer().render(*this); }
const std::uint8_t* Stage::__frameData() { return __renderer().data(); }
std::int32_t Stage::__frameStride() { return __renderer().stride(); }
std::uint32_t Stage::__framePixel(std::int32_t x, std::int32_t y) { return __renderer().pixel(x, y); }

void Stage::registerClass() {
  runtime::ClassBuilder<Stage>("openfl.display.Stage")
      .base<DisplayObjectContainer>()
      .constructor(&Stage::create)
      .property("stageWidth", &Stage::get_stageWidth, nullptr)
      .property("stageHeight", &Stage::get_stageHeight, nullptr)
      .property("color", &Stage::get_color, &Stage::set_color)
      .field("frameRate", &Stage::frameRate);
}

}  // namespace openfl::display
