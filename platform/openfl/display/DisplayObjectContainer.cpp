#include "openfl/display/DisplayObjectContainer.h"

#include <algorithm>
#include <array>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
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
  for (const ObjRef& c : children_) c->setParentQuietly(nullptr);
}

// A builder placed the object with a stage reference of its own; while it
// was out of the list that reference may have gone stale. It is brought in
// line for the whole subtree, without events: the object never left.
static void writeStageQuietly(const ObjRef& top, const Ref<Stage>& stage) {
  std::vector<DisplayObject*> todo{top.get()};
  while (!todo.empty()) {
    DisplayObject* d = todo.back();
    todo.pop_back();
    if (d->get_stage() == stage) continue;
    d->setStageQuietly(stage);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(d)) {
      for (const ObjRef& child : c->children_) todo.push_back(child.get());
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
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    children_.insert(children_.begin() + std::min<std::size_t>(index, children_.size()), child);
    childListChanged();
    writeStageQuietly(child, get_stage());
    child->setTransformDirty();
    setRenderDirty();
    return child;
  }
  if (auto old = child->get_parent()) old->removeChild(child);
  // The old parent's listeners may have moved things: clamp again.
  index = std::min(index, get_numChildren());
  children_.insert(children_.begin() + index, child);
  childListChanged();
  child->setParentQuietly(self<DisplayObjectContainer>());
  child->setRenderParent(nullptr);
  child->setTransformDirty();
  setRenderDirty();
  child->dispatchEvent(events::Event::create(events::Event::ADDED, true, false));
  if (child->get_parent().get() == this) child->setStageReference(get_stage());
  return child;
}

// A child placed by a builder but never put in the list loses its parent
// reference without events.
ObjRef DisplayObjectContainer::removeChild(const ObjRef& child) {
  if (!child || child->get_parent().get() != this) {
    errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  }
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) {
    childListChanged();
    setRenderDirty();
    child->setParentQuietly(nullptr);
    child->setStageQuietly(nullptr);
    return child;
  }
  child->dispatchEvent(events::Event::create(events::Event::REMOVED, true, false));
  child->setStageReference(nullptr);
  it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  childListChanged();
  if (child->get_parent().get() == this) child->setParentQuietly(nullptr);
  child->setTransformDirty();
  setRenderDirty();
  return child;
}

ObjRef DisplayObjectContainer::removeChildAt(std::int32_t index) {
  if (index < 0 || index >= get_numChildren()) {
    errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  }
  // Held here: the list's own reference goes while the child is removed.
  const ObjRef child = children_[static_cast<std::size_t>(index)];
  return removeChild(child);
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
  return children_[static_cast<std::size_t>(index)];
}

ObjRef DisplayObjectContainer::getChildByName(const runtime::String& name) const {
  for (const ObjRef& c : children_) {
    if (c->get_name() == name) return c;
  }
  return nullptr;
}

std::int32_t DisplayObjectContainer::getChildIndex(const ObjRef& child) const {
  auto it = std::find(children_.begin(), children_.end(), child);
  return it == children_.end() ? -1 : static_cast<std::int32_t>(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(const ObjRef& child, std::int32_t index) {
  std::int32_t at = getChildIndex(child);
  if (at < 0) errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  if (index < 0 || index >= get_numChildren()) {
    errors::raise<errors::RangeError>("Error #2006: The supplied index is out of bounds.");
  }
  children_.erase(children_.begin() + at);
  children_.insert(children_.begin() + index, child);
  setRenderDirty();
}

void DisplayObjectContainer::swapChildren(const ObjRef& a, const ObjRef& b) {
  std::int32_t ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) errors::raise<errors::ArgumentError>("Error #2025: The supplied DisplayObject must be a child of the caller.");
  std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
  setRenderDirty();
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
// The walks of the display list answer an end asked for meanwhile at every
// container (EndRequest), however large the scene. A still child's step
// does nothing: a still subtree is not walked.
void DisplayObjectContainer::_enterFrame(std::int32_t deltaTime) {
  lime::system::EndRequest::checkpoint();
  if (stillSubtree()) return;
  constexpr std::size_t kHeldOnStack = 8;
  const std::size_t count = children_.size();
  if (count <= kHeldOnStack) {
    std::array<ObjRef, kHeldOnStack> children;
    std::copy(children_.begin(), children_.end(), children.begin());
    for (std::size_t i = 0; i < count; ++i) {
      if (!children[i]->stillSubtree()) children[i]->_enterFrame(deltaTime);
    }
    return;
  }
  std::vector<ObjRef> children = children_;
  for (const ObjRef& c : children) {
    if (!c->stillSubtree()) c->_enterFrame(deltaTime);
  }
}

bool DisplayObjectContainer::stillBelow() {
  return std::all_of(children_.begin(), children_.end(), [](const ObjRef& c) { return c->stillSubtree(); });
}

void DisplayObjectContainer::_stopAllMovieClips() {
  std::vector<ObjRef> children = children_;
  for (const ObjRef& c : children) c->_stopAllMovieClips();
}

void DisplayObjectContainer::collectBounds(Box& rect, const Affine& matrix) {
  lime::system::EndRequest::checkpoint();
  DisplayObject::collectBounds(rect, matrix);
  for (const ObjRef& c : children_) c->addBounds(rect, c->getLocalMatrix() * matrix);
}

void DisplayObjectContainer::collectRenderBounds(Box& rect, const Affine& matrix) {
  lime::system::EndRequest::checkpoint();
  Box own;
  DisplayObject::collectRenderBounds(own, matrix);  // graphics and this object's filters
  Box children;
  for (const ObjRef& c : children_) {
    if (c->isMask()) continue;
    Affine m = c->getLocalMatrix();
    if (const auto& scroll = c->getScrollBox()) m = Affine::translation(-scroll->xMin, -scroll->yMin) * m;
    c->addRenderBounds(children, m * matrix);
  }
  growByFilterReach(children);
  rect.add(own);
  rect.add(children);
}

// Children are tested from the top down. A hit on an interactive child keeps
// what the child reported and puts this container below it in the stack; a
// hit on plain content (a shape, a bitmap) makes this container the target,
// or passes through when mouseEnabled is off. With mouseChildren off the
// container reports itself for any hit below it. A child whose kept hit box
// misses the point cannot hit: it is not walked.
bool DisplayObjectContainer::hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                                       const ObjRef& hitObject) {
  if (interactiveOnly && !mouseEnabled && !mouseChildren) return false;
  if (!hitTestAllowed(x, y, hitObject)) return false;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const ObjRef& child = *it;
    if (!child->mayHitAt(x, y)) continue;
    if (!interactiveOnly) {
      if (child->hitTestTree(x, y, shapeFlag, stack, false, child)) return true;
      continue;
    }
    if (!mouseChildren) {
      if (child->hitTestTree(x, y, shapeFlag, nullptr, true, child)) {
        if (stack) stack->push_back(hitObject);
        return true;
      }
      continue;
    }
    std::size_t before = stack ? stack->size() : 0;
    if (!child->hitTestTree(x, y, shapeFlag, stack, true, child)) continue;
    if (child->isInteractive()) {
      if (stack) stack->insert(stack->begin() + static_cast<std::ptrdiff_t>(before), hitObject);
      return true;
    }
    if (mouseEnabled) {
      if (stack) stack->push_back(hitObject);
      return true;
    }
  }
  return hitTestOwnContent(x, y, shapeFlag, stack, interactiveOnly, hitObject);
}

bool DisplayObjectContainer::hitTestOwnContent(double x, double y, bool shapeFlag, HitStack* stack,
                                                 bool interactiveOnly, const ObjRef& hitObject) {
  if (interactiveOnly && !mouseEnabled) return false;
  Affine inv = getUpdatedWorldTransform().inverted();
  if (!hitTestContent(inv.mapX(x, y), inv.mapY(x, y), shapeFlag)) return false;
  if (stack) stack->push_back(hitObject);
  return true;
}

void DisplayObjectContainer::collectHitBounds(Box& rect) {
  lime::system::EndRequest::checkpoint();
  if (!get_visible() || isMask()) return;
  DisplayObject::collectHitBounds(rect);
  for (const ObjRef& c : children_) rect.add(c->hitBounds());
}

bool DisplayObjectContainer::hitTestMask(double x, double y) {
  if (DisplayObject::hitTestMask(x, y)) return true;
  for (const ObjRef& c : children_) {
    if (c->hitTestMask(x, y)) return true;
  }
  return false;
}

void DisplayObjectContainer::renderCairoContent(RenderSession& session) {
  lime::system::EndRequest::checkpoint();
  using _internal::renderer::cairo::CairoRenderer;
  if (graphics_ && session.damage) {
    CairoRenderer::DamageScope clip(session, *this);
    DisplayObject::renderCairoContent(session);
  } else {
    DisplayObject::renderCairoContent(session);
  }
  // Most children of a frame lie outside its damage: that cheap question
  // comes first (a child outside it never walks unclipped either).
  for (const ObjRef& c : children_) {
    if (!session.damage) {
      c->renderCairo(session);
    } else if (CairoRenderer::outsideDamage(*c, session)) {
      continue;
    } else if (CairoRenderer::walksUnclipped(*c, session)) {
      c->renderCairo(session);
    } else {
      CairoRenderer::DamageScope clip(session, *c);
      c->renderCairo(session);
    }
  }
}

void DisplayObjectContainer::renderCairoMask(RenderSession& session) {
  DisplayObject::renderCairoMask(session);
  for (const ObjRef& c : children_) c->renderCairoMask(session);
}

void DisplayObjectContainer::setStageReference(const runtime::Ref<Stage>& stage) {
  bool changed = get_stage() != stage;
  DisplayObject::setStageReference(stage);
  if (!changed) return;
  std::vector<ObjRef> children = children_;
  for (const ObjRef& c : children) c->setStageReference(stage);
}

void DisplayObjectContainer::updateDescendants(bool transformOnly) {
  lime::system::EndRequest::checkpoint();
  updateChildren(children_, transformOnly);
}

double DisplayObjectContainer::timeToNextChangeIn(ChangeScope scope) {
  double soonest = DisplayObject::timeToNextChangeIn(scope);
  if (stillSubtree()) return soonest;
  const ChangeScope below = scopeBelow(scope);
  for (const ObjRef& c : children_) {
    if (soonest <= 0) break;
    if (!c->stillSubtree()) soonest = std::min(soonest, c->timeToNextChangeIn(below));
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
