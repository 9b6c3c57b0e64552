#include "openfl/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "openfl/_internal/renderer/cairo/CairoGraphics.h"
#include "openfl/_internal/renderer/cairo/CairoMaskManager.h"
#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "openfl/filters/BitmapFilter.h"
#include "openfl/geom/Point.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/geom/Transform.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using geom::Affine;
using geom::Box;
using runtime::Ref;
namespace cairo = _internal::renderer::cairo;

DisplayObject::Ptr DisplayObject::create() {
  auto d = runtime::make<DisplayObject>();
  d->initDisplayObject();
  return d;
}

// Construction logic shared by every kind; the C++ constructor already gives
// an identity transform, so nothing is left to do here today.
void DisplayObject::initDisplayObject() {}

DisplayObject::~DisplayObject() = default;

// ----------------------------------------------------------------- transform

void DisplayObject::updateMatrixFromComponents() {
  double r = rotation_ * std::numbers::pi / 180;
  double cs = std::cos(r), sn = std::sin(r);
  if (rotation_ == 0) cs = 1, sn = 0;
  matrix_.a = scaleX_ * cs;
  matrix_.b = scaleX_ * sn;
  matrix_.c = -scaleY_ * sn;
  matrix_.d = scaleY_ * cs;
  __setTransformDirty();
}

void DisplayObject::set_x(double v) {
  if (matrix_.tx == v) return;
  matrix_.tx = v;
  __setTransformDirty();
}

void DisplayObject::set_y(double v) {
  if (matrix_.ty == v) return;
  matrix_.ty = v;
  __setTransformDirty();
}

void DisplayObject::set_scaleX(double v) {
  scaleX_ = v;
  updateMatrixFromComponents();
}

void DisplayObject::set_scaleY(double v) {
  scaleY_ = v;
  updateMatrixFromComponents();
}

void DisplayObject::set_rotation(double v) {
  v = std::fmod(v, 360);
  if (v > 180) v -= 360;
  if (v < -180) v += 360;
  rotation_ = v;
  updateMatrixFromComponents();
}

// Scale and rotation are read back from the matrix: scaleX and scaleY are
// the lengths of its columns, a mirror shows as a negative scaleY.
void DisplayObject::__setLocalMatrix(const Affine& m) {
  matrix_ = m;
  scaleX_ = std::hypot(m.a, m.b);
  scaleY_ = std::hypot(m.c, m.d);
  if (m.determinant() < 0) scaleY_ = -scaleY_;
  rotation_ = (m.b == 0 && m.a >= 0) ? 0 : std::atan2(m.b, m.a) * 180 / std::numbers::pi;
  __setTransformDirty();
}

void DisplayObject::__setColorTransform(const geom::ColorXform& ct) {
  if (colorTransform_ == ct) return;
  colorTransform_ = ct;
  __setRenderDirty();
}

void DisplayObject::set_alpha(double v) {
  v = std::clamp(v, 0.0, 1.0);
  if (colorTransform_.alphaMultiplier == v) return;
  colorTransform_.alphaMultiplier = v;
  __setRenderDirty();
}

// Marked while shown: the marks of a hidden object stop at it.
void DisplayObject::set_visible(bool v) {
  if (visible_ == v) return;
  if (!v) __setRenderDirty();
  visible_ = v;
  if (v) __setRenderDirty();
}

double DisplayObject::get_width() {
  Box b;
  __getBounds(b, matrix_);
  return b.width();
}

double DisplayObject::get_height() {
  Box b;
  __getBounds(b, matrix_);
  return b.height();
}

void DisplayObject::set_width(double v) {
  Box b;
  __getBounds(b, Affine{});
  if (b.width() == 0) return;
  set_scaleX(v / b.width());
}

void DisplayObject::set_height(double v) {
  Box b;
  __getBounds(b, Affine{});
  if (b.height() == 0) return;
  set_scaleY(v / b.height());
}

DisplayObject::Ptr DisplayObject::__getRenderChainParent() const {
  if (auto rp = __renderParent.lock()) return rp;
  return __parent.lock();
}

Affine DisplayObject::__getWorldTransform() const {
  Affine local = matrix_;
  if (__scrollRect) local = Affine::translation(-__scrollRect->xMin, -__scrollRect->yMin) * local;
  Ptr up = __getRenderChainParent();
  return up ? local * up->__getWorldTransform() : local;
}

geom::ColorXform DisplayObject::__getWorldColorTransform() const {
  Ptr up = __getRenderChainParent();
  return up ? colorTransform_ * up->__getWorldColorTransform() : colorTransform_;
}

DisplayObject::Ptr DisplayObject::get_root() {
  Ptr top = self<DisplayObject>();
  while (auto p = top->get_parent()) top = p;
  return top;
}

void DisplayObject::set_mask(const Ptr& mask) {
  if (mask == __mask) return;
  if (__mask) {
    __mask->__isMask = false;
    __mask->__maskOwner.reset();
    __mask->__setRenderDirty();
  }
  __mask = mask;
  if (mask) {
    mask->__isMask = true;
    mask->__maskOwner = self<DisplayObject>();
    mask->__setRenderDirty();
  }
  __setRenderDirty();
}

Ref<geom::Transform> DisplayObject::get_transform() {
  if (!transform_) transform_ = geom::Transform::create(self<DisplayObject>());
  return transform_;
}

void DisplayObject::set_transform(const Ref<geom::Transform>& t) {
  if (!t) return;
  __setLocalMatrix(t->get_matrix()->toAffine());
  __setColorTransform(t->get_colorTransform()->toValue());
}

void DisplayObject::set_blendMode(BlendMode mode) {
  if (mode == __blendMode) return;
  __blendMode = mode;
  __setRenderDirty();
}

Ref<runtime::Array> DisplayObject::get_filters() const {
  auto out = runtime::make<runtime::Array>();
  for (const auto& f : __filters) out->push(runtime::Value(f->clone()));
  return out;
}

void DisplayObject::set_filters(const Ref<runtime::Array>& filters) {
  std::vector<Ref<filters::BitmapFilter>> list;
  if (filters) {
    for (const runtime::Value& v : filters->items) {
      if (auto f = v.as<filters::BitmapFilter>()) list.push_back(f);
    }
  }
  setFilters(list);
}

// The same filters again (a timeline applies its frame's state on every new
// frame) leave the object as it is, not marked for redrawing.
void DisplayObject::setFilters(const std::vector<Ref<filters::BitmapFilter>>& filters) {
  std::vector<const filters::BitmapFilter*> given;
  for (const auto& f : filters) {
    if (f) given.push_back(f.get());
  }
  if (std::equal(given.begin(), given.end(), __filters.begin(), __filters.end(),
                 [](const filters::BitmapFilter* a, const Ref<filters::BitmapFilter>& b) { return b->__sameAs(*a); })) {
    return;
  }
  __filters.clear();
  for (const auto& f : filters) {
    if (f) __filters.push_back(f->clone());
  }
  __setRenderDirty();
}

Ref<geom::Rectangle> DisplayObject::get_scrollRect() const {
  return __scrollRect ? geom::Rectangle::fromBox(*__scrollRect) : nullptr;
}

void DisplayObject::set_scrollRect(const Ref<geom::Rectangle>& rect) {
  if (rect) __scrollRect = rect->toBox();
  else __scrollRect.reset();
  __setTransformDirty();
}

// ------------------------------------------------------------------ methods

Ref<geom::Rectangle> DisplayObject::getBounds(const Ptr& target) {
  Affine m = __getWorldTransform();
  if (target) m = m * target->__getWorldTransform().inverted();
  else m = Affine{};
  Box b;
  __getBounds(b, m);
  return geom::Rectangle::fromBox(b);
}

bool DisplayObject::hitTestPoint(double x, double y, std::optional<bool> shapeFlag) {
  Ptr top = self<DisplayObject>();
  while (Ptr up = top->__getRenderChainParent()) top = up;
  top->__update(true, true);
  // An object reached only through a render parent is not among top's children.
  if (top.get() != this) __update(true, true);
  return __hitTest(x, y, shapeFlag.value_or(false), nullptr, false, self<DisplayObject>());
}

bool DisplayObject::hitTestObject(const Ptr& other) {
  if (!other) return false;
  Box a, b;
  __getBounds(a, __getWorldTransform());
  other->__getBounds(b, other->__getWorldTransform());
  return !a.intersection(b).empty();
}

Ref<geom::Point> DisplayObject::localToGlobal(const Ref<geom::Point>& p) {
  Affine m = __getWorldTransform();
  return geom::Point::create(m.mapX(p->x, p->y), m.mapY(p->x, p->y));
}

Ref<geom::Point> DisplayObject::globalToLocal(const Ref<geom::Point>& p) {
  Affine m = __getWorldTransform().inverted();
  return geom::Point::create(m.mapX(p->x, p->y), m.mapY(p->x, p->y));
}

// -------------------------------------------------------------------- hooks

void DisplayObject::__enterFrame(std::int32_t) {}
void DisplayObject::__stopAllMovieClips() {}

void DisplayObject::__getBounds(Box& rect, const Affine& matrix) {
  if (__graphics) rect.addTransformed(__graphics->__bounds(), matrix);
}

void DisplayObject::__getRenderBounds(Box& rect, const Affine& matrix) {
  Box own;
  __getBounds(own, matrix);
  if (own.empty()) return;
  for (const auto& f : __filters) {
    filters::FilterPadding p = f->__padding();
    own.xMin -= p.left;
    own.yMin -= p.top;
    own.xMax += p.right;
    own.yMax += p.bottom;
  }
  rect.add(own);
}

bool DisplayObject::__hitTestAllowed(double x, double y, const Ptr& hitObject) {
  if (!visible_ || (hitObject && !hitObject->visible_) || __isMask) return false;
  if (__mask && !__mask->__hitTestMask(x, y)) return false;
  if (__scrollRect) {
    Affine inv = __worldTransform.inverted();
    if (!__scrollRect->contains(inv.mapX(x, y), inv.mapY(x, y))) return false;
  }
  return true;
}

bool DisplayObject::__hitTest(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                              const Ptr& hitObject) {
  if (!__hitTestAllowed(x, y, hitObject)) return false;
  Affine inv = __worldTransform.inverted();
  if (!__hitTestContent(inv.mapX(x, y), inv.mapY(x, y), shapeFlag)) return false;
  if (stack && !interactiveOnly) stack->push_back(hitObject);
  return true;
}

bool DisplayObject::__hitTestContent(double lx, double ly, bool shapeFlag) {
  if (!__graphics) return false;
  if (!__graphics->__bounds().contains(lx, ly)) return false;
  return !shapeFlag || cairo::CairoGraphics::hitTest(*__graphics, lx, ly);
}

bool DisplayObject::__hitTestMask(double x, double y) {
  if (!__graphics) return false;
  Affine inv = __worldTransform.inverted();
  double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
  return __graphics->__bounds().contains(lx, ly) && cairo::CairoGraphics::hitTest(*__graphics, lx, ly);
}

void DisplayObject::__renderCairo(RenderSession& session) {
  if (!__renderable || __isMask || __worldColorTransform.hidesEverything()) return;
  {
    cairo::CairoMaskManager::ObjectScope clip(session.maskManager, *this, true);
    if (__needsLayer()) cairo::CairoRenderer::renderLayer(*this, session, false);
    else if (cairo::CairoRenderer::keepsAsLayer(*this, session)) cairo::CairoRenderer::renderLayer(*this, session, true);
    else __renderCairoContent(session);
  }
  __renderDirty = false;
}

void DisplayObject::__renderCairoContent(RenderSession& session) {
  if (__graphics) cairo::CairoGraphics::render(*__graphics, session, __worldTransform, __renderColorTransform);
}

void DisplayObject::__renderCairoMask(RenderSession& session) {
  if (__graphics) cairo::CairoGraphics::appendMaskPath(*__graphics, session, __worldTransform);
}

// A stage change reaches the object before its children (a container's
// override walks them), each with its own event.
void DisplayObject::__setStageReference(const runtime::Ref<Stage>& stage) {
  runtime::Ref<Stage> old = __stage.lock();
  if (old == stage) return;
  if (old) {
    __stage.reset();
    __dispatchSimple(events::Event::REMOVED_FROM_STAGE, false);
  }
  __stage = stage;
  if (stage) __dispatchSimple(events::Event::ADDED_TO_STAGE, false);
}

void DisplayObject::__dispatchSimple(const char* type, bool bubbles) {
  dispatchEvent(events::Event::create(type, bubbles, false));
}

void DisplayObject::__setTransformDirty() {
  __transformDirty = true;
  __setRenderDirty();
}

// Every object up the chain is marked, even when this one is already marked:
// an object skipped by the last frame (hidden, say) keeps its mark while its
// ancestors lose theirs. The marks stop at a hidden object: nothing below it
// shows, and showing it again marks it and the chain above (so a hidden clip
// that plays on leaves the frame alone).
void DisplayObject::__setRenderDirty() {
  __damageSelf = true;
  for (DisplayObject* d = this; d;) {
    d->__renderDirty = true;
    d->__damageBelow = true;
    if (d->__isMask) {
      Ptr owner = d->__maskOwner.lock();
      if (owner && !owner->__damageSelf) owner->__setRenderDirty();
    }
    if (!d->visible_) break;
    Ptr up = d->__renderParent.lock();
    if (up) up->__damageSelf = true;
    else up = d->__parent.lock();
    d = up.get();
  }
}

void DisplayObject::__update(bool transformOnly, bool updateChildren) {
  __updateTransforms();
  if (!transformOnly) {
    Ptr up = __getRenderChainParent();
    __worldColorTransform = up ? colorTransform_ * up->__renderColorTransform : colorTransform_;
    __worldAlpha = __worldColorTransform.alphaMultiplier;
    __renderColorTransform = __worldColorTransform;
    if (__needsLayer()) {
      __renderColorTransform.alphaMultiplier = 1;
      __renderColorTransform.alphaOffset = 0;
    }
    __renderable = visible_;
    // A long drawing weighs like that many objects: redrawing its paths
    // under a small change nearby costs more than compositing its layer.
    __subtreeSize = 1 + (__graphics ? static_cast<std::int32_t>(__graphics->__commands().size()) : 0);
    __subtreeBlends = __blendMode != BlendMode::NORMAL && __blendMode != BlendMode::LAYER &&
                      __blendMode != BlendMode::SHADER;
  }
  // A mask outside the display list follows no parent: it is placed by its own transform.
  if (__mask && !__mask->__getRenderChainParent()) __mask->__update(transformOnly, true);
  if (updateChildren) __updateChildren(transformOnly);
}

void DisplayObject::__updateChildren(bool) {}

void DisplayObject::__updateTransforms(const Affine* overrideTransform) {
  Affine local = overrideTransform ? *overrideTransform : matrix_;
  if (__scrollRect) local = Affine::translation(-__scrollRect->xMin, -__scrollRect->yMin) * local;
  Ptr up = __getRenderChainParent();
  __worldTransform = up ? local * up->__worldTransform : local;
  __transformDirty = false;
}

bool DisplayObject::__needsLayer() const {
  return !__filters.empty() || (__blendMode != BlendMode::NORMAL && __blendMode != BlendMode::SHADER);
}

// The loop asks every object on each wake-up: the common answer (no frame
// listener anywhere) must cost no string made and no list walked.
double DisplayObject::__timeToNextChange() {
  static const runtime::String kFrameEvents[] = {events::Event::ENTER_FRAME, events::Event::EXIT_FRAME,
                                                 events::Event::FRAME_CONSTRUCTED};
  for (const runtime::String& type : kFrameEvents) {
    if (events::EventDispatcher::__anyListener(type) && hasEventListener(type)) return 0;
  }
  return std::numeric_limits<double>::infinity();
}

runtime::Ref<events::EventDispatcher> DisplayObject::__eventParent() { return __parent.lock(); }

runtime::Ref<LoaderInfo> DisplayObject::get_loaderInfo() const {
  if (__loaderInfo) return __loaderInfo;
  for (auto p = __parent.lock(); p; p = p->__parent.lock()) {
    if (p->__loaderInfo) return p->__loaderInfo;
  }
  return nullptr;
}

void DisplayObject::registerClass() {
  using D = DisplayObject;
  runtime::ClassBuilder<D>("openfl.display.DisplayObject")
      .base<events::EventDispatcher>()
      .constructor(&D::create)
      .property("loaderInfo", &D::get_loaderInfo, nullptr)
      .property("x", &D::get_x, &D::set_x)
      .property("y", &D::get_y, &D::set_y)
      .property("scaleX", &D::get_scaleX, &D::set_scaleX)
      .property("scaleY", &D::get_scaleY, &D::set_scaleY)
      .property("rotation", &D::get_rotation, &D::set_rotation)
      .property("width", &D::get_width, &D::set_width)
      .property("height", &D::get_height, &D::set_height)
      .property("alpha", &D::get_alpha, &D::set_alpha)
      .property("visible", &D::get_visible, &D::set_visible)
      .property("name", &D::get_name, &D::set_name)
      .property("parent", &D::get_parent, nullptr)
      .property("stage", &D::get_stage, nullptr)
      .property("root", &D::get_root, nullptr)
      .property("mask", &D::get_mask, &D::set_mask)
      .property("transform", &D::get_transform, &D::set_transform)
      .property("blendMode", &D::get_blendMode, &D::set_blendMode)
      .property("filters", &D::get_filters, &D::set_filters)
      .property("scrollRect", &D::get_scrollRect, &D::set_scrollRect)
      .field("cacheAsBitmap", &D::cacheAsBitmap)
      .method("getBounds", &D::getBounds)
      .method("getRect", &D::getRect)
      .method("hitTestPoint", &D::hitTestPoint)
      .method("hitTestObject", &D::hitTestObject)
      .method("localToGlobal", &D::localToGlobal)
      .method("globalToLocal", &D::globalToLocal);
}

}  // namespace openfl::display
