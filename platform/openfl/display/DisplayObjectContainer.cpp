#include "openfl/display/DisplayObjectContainer.h"

#include <algorithm>
#include <array>

#include "openfl/display/Stage.h"
#include "openfl/errors/Error.h"
#include "openfl/events/Event.h"
#include "openfl/filters/BitmapFilter.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using geom::Affine;
using geom::Box;
using runtime::Ref;
using ObjRef = DisplayObject::Ptr;

Ref<DisplayObjectContainer> DisplayObjectContainer::create() {
  auto c = runtime::make<DisplayObjectContainer>();
  c->initContainer();
  return c;
}

void DisplayObjectContainer::initContainer() { initInteractiveObject(); }

// Children outlive the container only when held elsewhere; they lose their parent.
DisplayObjectContainer::~DisplayObjectContainer() {
  for (const ObjRef& c : __children) c->__parent.reset();
}

// A builder placed the object with a stage reference of its own; while it
// was out of the list that reference may have gone stale. It is brought in
// line for the whole subtree, without events: the object never left.
static void writeStageQuietly(const ObjRef& top, const Ref<Stage>& stage) {
  std::vector<DisplayObject*> todo{top.get()};
  while (!todo.empty()) {
    DisplayObject* d = todo.back();
    todo.pop_back();
    if (d->__stage.lock() == stage) continue;
    d->__stage = stage;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(d)) {
      for (const ObjRef& child : c->__children) todo.push_back(child.get());
    }
  }
}

ObjRef DisplayObjectContainer::addChild(const ObjRef& child) { return addChildAt(child, get_numChildren()); }

ObjRef DisplayObjectContainer::addChildAt(const ObjRef& child, std::int32_t index) {
  if (!child) errors::raise<errors::TypeError>("Error #2007: Parameter child must be non-null.");
  if (child.get() == this) errors::raise<errors::ArgumentError>("Error #2024: An object cannot be added as a child of itself.");
  if (auto asContainer = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
      asContainer && asContainer->contains(self<DisplayObject>())) {
    errors::raise<errors::ArgumentError>(
        "Error #2150: An object cannot be added as a child to one of it's children (or children's children, etc.).");
  }
  if (index < 0 || index > get_numChildren()) {
    errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  }
  if (child->get_parent().get() == this) {
    auto it = std::find(__children.begin(), __children.end(), child);
    if (it != __children.end()) __children.erase(it);
    __children.insert(__children.begin() + std::min<std::size_t>(index, __children.size()), child);
    writeStageQuietly(child, get_stage());
    child->__setTransformDirty();
    __setRenderDirty();
    return child;
  }
  if (auto old = child->get_parent()) old->removeChild(child);
  // The old parent's listeners may have moved things: clamp again.
  index = std::min(index, get_numChildren());
  __children.insert(__children.begin() + index, child);
  child->__parent = self<DisplayObjectContainer>();
  child->__renderParent.reset();
  child->__setTransformDirty();
  __setRenderDirty();
  child->dispatchEvent(events::Event::create(events::Event::ADDED, true, false));
  if (child->get_parent().get() == this) child->__setStageReference(get_stage());
  return child;
}

// A child placed by a builder but never put in the list loses its parent
// reference without events.
ObjRef DisplayObjectContainer::removeChild(const ObjRef& child) {
  if (!child || child->get_parent().get() != this) {
    errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  }
  auto it = std::find(__children.begin(), __children.end(), child);
  if (it == __children.end()) {
    child->__parent.reset();
    child->__stage.reset();
    return child;
  }
  child->dispatchEvent(events::Event::create(events::Event::REMOVED, true, false));
  child->__setStageReference(nullptr);
  it = std::find(__children.begin(), __children.end(), child);
  if (it != __children.end()) __children.erase(it);
  if (child->get_parent().get() == this) child->__parent.reset();
  child->__setTransformDirty();
  __setRenderDirty();
  return child;
}

ObjRef DisplayObjectContainer::removeChildAt(std::int32_t index) {
  if (index < 0 || index >= get_numChildren()) {
    errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  }
  return removeChild(__children[static_cast<std::size_t>(index)]);
}

void DisplayObjectContainer::removeChildren(std::optional<std::int32_t> beginIndex,
                                            std::optional<std::int32_t> endIndex) {
  std::int32_t begin = beginIndex.value_or(0), end = endIndex.value_or(0x7FFFFFFF);
  end = std::min(end, get_numChildren() - 1);
  if (begin < 0 || begin > end + 1) errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  for (std::int32_t i = end; i >= begin; --i) {
    if (i < get_numChildren()) removeChildAt(i);
  }
}

ObjRef DisplayObjectContainer::getChildAt(std::int32_t index) const {
  if (index < 0 || index >= get_numChildren()) return nullptr;
  return __children[static_cast<std::size_t>(index)];
}

ObjRef DisplayObjectContainer::getChildByName(const runtime::String& name) const {
  for (const ObjRef& c : __children) {
    if (c->get_name() == name) return c;
  }
  return nullptr;
}

std::int32_t DisplayObjectContainer::getChildIndex(const ObjRef& child) const {
  auto it = std::find(__children.begin(), __children.end(), child);
  return it == __children.end() ? -1 : static_cast<std::int32_t>(it - __children.begin());
}

void DisplayObjectContainer::setChildIndex(const ObjRef& child, std::int32_t index) {
  std::int32_t at = getChildIndex(child);
  if (at < 0) errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  if (index < 0 || index >= get_numChildren()) {
    errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  }
  __children.erase(__children.begin() + at);
  __children.insert(__children.begin() + index, child);
  __setRenderDirty();
}

void DisplayObjectContainer::swapChildren(const ObjRef& a, const ObjRef& b) {
  std::int32_t ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  std::swap(__children[static_cast<std::size_t>(ia)], __children[static_cast<std::size_t>(ib)]);
  __setRenderDirty();
}

bool DisplayObjectContainer::contains(const ObjRef& child) const {
  for (DisplayObject* d = child.get(); d;) {
    if (d == this) return true;
    auto p = d->get_parent();
    d = p.get();
  }
  return false;
}

// Children are stepped from a copy of the list: a step may add or remove children.
// Every child present at the start is stepped once, whatever the steps do to
// the list. Most containers have a few children: they are held on the stack
// (this runs for the whole display list on every frame).
void DisplayObjectContainer::__enterFrame(std::int32_t deltaTime) {
  constexpr std::size_t kHeldOnStack = 8;
  const std::size_t count = __children.size();
  if (count <= kHeldOnStack) {
    std::array<ObjRef, kHeldOnStack> children;
    std::copy(__children.begin(), __children.end(), children.begin());
    for (std::size_t i = 0; i < count; ++i) children[i]->__enterFrame(deltaTime);
    return;
  }
  std::vector<ObjRef> children = __children;
  for (const ObjRef& c : children) c->__enterFrame(deltaTime);
}

void DisplayObjectContainer::__stopAllMovieClips() {
  std::vector<ObjRef> children = __children;
  for (const ObjRef& c : children) c->__stopAllMovieClips();
}

void DisplayObjectContainer::__getBounds(Box& rect, const Affine& matrix) {
  DisplayObject::__getBounds(rect, matrix);
  for (const ObjRef& c : __children) c->__getBounds(rect, c->__getLocalMatrix() * matrix);
}

void DisplayObjectContainer::__getRenderBounds(Box& rect, const Affine& matrix) {
  Box own;
  DisplayObject::__getRenderBounds(own, matrix);  // graphics and this object's filters
  Box children;
  for (const ObjRef& c : __children) {
    if (c->__isMask) continue;
    Affine m = c->__getLocalMatrix();
    if (c->__scrollRect) m = Affine::translation(-c->__scrollRect->xMin, -c->__scrollRect->yMin) * m;
    c->__getRenderBounds(children, m * matrix);
  }
  if (!children.empty()) {
    for (const auto& f : __filters) {
      filters::FilterPadding p = f->__padding();
      children.xMin -= p.left;
      children.yMin -= p.top;
      children.xMax += p.right;
      children.yMax += p.bottom;
    }
  }
  rect.add(own);
  rect.add(children);
}

// Children are tested from the top down. A hit on an interactive child keeps
// what the child reported and puts this container below it in the stack; a
// hit on plain content (a shape, a bitmap) makes this container the target,
// or passes through when mouseEnabled is off. With mouseChildren off the
// container reports itself for any hit below it.
bool DisplayObjectContainer::__hitTest(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                                       const ObjRef& hitObject) {
  if (interactiveOnly && !mouseEnabled && !mouseChildren) return false;
  if (!__hitTestAllowed(x, y, hitObject)) return false;
  for (auto it = __children.rbegin(); it != __children.rend(); ++it) {
    const ObjRef& child = *it;
    if (!interactiveOnly) {
      if (child->__hitTest(x, y, shapeFlag, stack, false, child)) return true;
      continue;
    }
    if (!mouseChildren) {
      if (child->__hitTest(x, y, shapeFlag, nullptr, true, child)) {
        if (stack) stack->push_back(hitObject);
        return true;
      }
      continue;
    }
    std::size_t before = stack ? stack->size() : 0;
    if (!child->__hitTest(x, y, shapeFlag, stack, true, child)) continue;
    if (child->__isInteractive()) {
      if (stack) stack->insert(stack->begin() + static_cast<std::ptrdiff_t>(before), hitObject);
      return true;
    }
    if (mouseEnabled) {
      if (stack) stack->push_back(hitObject);
      return true;
    }
  }
  return __hitTestOwnContent(x, y, shapeFlag, stack, interactiveOnly, hitObject);
}

bool DisplayObjectContainer::__hitTestOwnContent(double x, double y, bool shapeFlag, HitStack* stack,
                                                 bool interactiveOnly, const ObjRef& hitObject) {
  if (interactiveOnly && !mouseEnabled) return false;
  Affine inv = __worldTransform.inverted();
  if (!__hitTestContent(inv.mapX(x, y), inv.mapY(x, y), shapeFlag)) return false;
  if (stack) stack->push_back(hitObject);
  return true;
}

bool DisplayObjectContainer::__hitTestMask(double x, double y) {
  if (DisplayObject::__hitTestMask(x, y)) return true;
  for (const ObjRef& c : __children) {
    if (c->__hitTestMask(x, y)) return true;
  }
  return false;
}

void DisplayObjectContainer::__renderCairoContent(RenderSession& session) {
  DisplayObject::__renderCairoContent(session);
  for (const ObjRef& c : __children) c->__renderCairo(session);
}

void DisplayObjectContainer::__renderCairoMask(RenderSession& session) {
  DisplayObject::__renderCairoMask(session);
  for (const ObjRef& c : __children) c->__renderCairoMask(session);
}

void DisplayObjectContainer::__setStageReference(const runtime::Ref<Stage>& stage) {
  bool changed = get_stage() != stage;
  DisplayObject::__setStageReference(stage);
  if (!changed) return;
  std::vector<ObjRef> children = __children;
  for (const ObjRef& c : children) c->__setStageReference(stage);
}

void DisplayObjectContainer::__updateChildren(bool transformOnly) {
  for (const ObjRef& c : __children) {
    c->__update(transformOnly, true);
    if (!transformOnly) {
      __subtreeSize += c->__subtreeSize;
      __subtreeBlends = __subtreeBlends || c->__subtreeBlends;
    }
  }
}

double DisplayObjectContainer::__timeToNextChange() {
  double soonest = DisplayObject::__timeToNextChange();
  for (const ObjRef& c : __children) {
    if (soonest <= 0) break;
    soonest = std::min(soonest, c->__timeToNextChange());
  }
  return soonest;
}

void DisplayObjectContainer::registerClass() {
  using C = DisplayObjectContainer;
  runtime::ClassBuilder<C>("openfl.display.DisplayObjectContainer")
      .base<InteractiveObject>()
      .constructor(&C::create)
      .field("mouseChildren", &C::mouseChildren)
      .field("tabChildren", &C::tabChildren)
      .property("numChildren", &C::get_numChildren, nullptr)
      .method("addChild", &C::addChild)
      .method("addChildAt", &C::addChildAt)
      .method("removeChild", &C::removeChild)
      .method("removeChildAt", &C::removeChildAt)
      .method("removeChildren", &C::removeChildren)
      .method("getChildAt", &C::getChildAt)
      .method("getChildByName", &C::getChildByName)
      .method("getChildIndex", &C::getChildIndex)
      .method("setChildIndex", &C::setChildIndex)
      .method("swapChildren", &C::swapChildren)
      .method("contains", &C::contains);
}

}  // namespace openfl::display
