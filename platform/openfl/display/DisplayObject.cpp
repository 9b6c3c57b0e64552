#include "openfl/display/DisplayObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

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

namespace {
std::atomic<std::size_t> aliveObjects{0};
}  // namespace

DisplayObject::Counted::Counted() { aliveObjects.fetch_add(1, std::memory_order_relaxed); }
DisplayObject::Counted::Counted(const Counted&) { aliveObjects.fetch_add(1, std::memory_order_relaxed); }
DisplayObject::Counted::~Counted() { aliveObjects.fetch_sub(1, std::memory_order_relaxed); }

std::size_t DisplayObject::alive() { return aliveObjects.load(std::memory_order_relaxed); }

// ----------------------------------------------------------------- transform

void DisplayObject::updateMatrixFromComponents() {
  double r = rotation_ * std::numbers::pi / 180;
  double cs = std::cos(r), sn = std::sin(r);
  if (rotation_ == 0) cs = 1, sn = 0;
  matrix_.a = scaleX_ * cs;
  matrix_.b = scaleX_ * sn;
  matrix_.c = -scaleY_ * sn;
  matrix_.d = scaleY_ * cs;
  setTransformDirty();
}

void DisplayObject::set_x(double v) {
  if (matrix_.tx == v) return;
  matrix_.tx = v;
  setTransformDirty();
}

void DisplayObject::set_y(double v) {
  if (matrix_.ty == v) return;
  matrix_.ty = v;
  setTransformDirty();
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
void DisplayObject::setLocalMatrix(const Affine& m) {
  matrix_ = m;
  scaleX_ = std::hypot(m.a, m.b);
  scaleY_ = std::hypot(m.c, m.d);
  if (m.determinant() < 0) scaleY_ = -scaleY_;
  rotation_ = (m.b == 0 && m.a >= 0) ? 0 : std::atan2(m.b, m.a) * 180 / std::numbers::pi;
  setTransformDirty();
}

void DisplayObject::setColorTransform(const geom::ColorXform& ct) {
  if (colorTransform_ == ct) return;
  colorTransform_ = ct;
  setRenderDirty();
}

void DisplayObject::set_alpha(double v) {
  v = std::clamp(v, 0.0, 1.0);
  if (colorTransform_.alphaMultiplier == v) return;
  colorTransform_.alphaMultiplier = v;
  setRenderDirty();
}

// Marked while shown: the marks of a hidden object stop at it.
void DisplayObject::set_visible(bool v) {
  if (visible_ == v) return;
  if (!v) setRenderDirty();
  visible_ = v;
  if (v) setRenderDirty();
}

double DisplayObject::get_width() {
  Box b;
  collectBounds(b, matrix_);
  return b.width();
}

double DisplayObject::get_height() {
  Box b;
  collectBounds(b, matrix_);
  return b.height();
}

void DisplayObject::set_width(double v) {
  Box b;
  collectBounds(b, Affine{});
  if (b.width() == 0) return;
  set_scaleX(v / b.width());
}

void DisplayObject::set_height(double v) {
  Box b;
  collectBounds(b, Affine{});
  if (b.height() == 0) return;
  set_scaleY(v / b.height());
}

void DisplayObject::setParentQuietly(const Ref<DisplayObjectContainer>& parent) { parent_ = parent; }
void DisplayObject::setStageQuietly(const Ref<Stage>& stage) { stage_ = stage; }
void DisplayObject::setRenderParent(const Ptr& renderParent) { renderParent_ = renderParent; }
void DisplayObject::setLoaderInfo(const Ref<LoaderInfo>& info) { loaderInfo_ = info; }

DisplayObject::Ptr DisplayObject::getRenderChainParent() const {
  if (auto rp = renderParent_.lock()) return rp;
  return parent_.lock();
}

Affine DisplayObject::getWorldTransform() const {
  Affine local = matrix_;
  if (scrollRect_) local = Affine::translation(-scrollRect_->xMin, -scrollRect_->yMin) * local;
  Ptr up = getRenderChainParent();
  return up ? local * up->getWorldTransform() : local;
}

geom::ColorXform DisplayObject::getWorldColorTransform() const {
  Ptr up = getRenderChainParent();
  return up ? colorTransform_ * up->getWorldColorTransform() : colorTransform_;
}

DisplayObject::Ptr DisplayObject::get_root() {
  Ptr top = self<DisplayObject>();
  while (auto p = top->get_parent()) top = p;
  return top;
}

// One mask may mask many objects (a timeline's mask layer masks every object
// of its range): it stays a mask until the last of them lets it go.
void DisplayObject::set_mask(const Ptr& mask) {
  if (mask == mask_) return;
  if (mask_) {
    if (--mask_->maskUsers_ <= 0) {
      mask_->maskUsers_ = 0;
      mask_->isMask_ = false;
      mask_->maskOwners_.clear();
    }
    mask_->setRenderDirty();
  }
  mask_ = mask;
  if (mask) {
    ++mask->maskUsers_;
    mask->isMask_ = true;
    mask->maskOwners_.push_back(self<DisplayObject>());
    mask->forgetFormerMaskOwners();
    mask->setRenderDirty();
  }
  setRenderDirty();
}

// An object that lets its mask go leaves its entry behind (finding it would
// cost the mask's whole list): the entries are thinned once they are twice
// as many as the objects that hold the mask, so a long list of users that
// come and go costs each of them a constant share.
void DisplayObject::forgetFormerMaskOwners() {
  if (maskOwners_.size() <= 2 * static_cast<std::size_t>(maskUsers_) + 8) return;
  std::unordered_set<const DisplayObject*> seen;
  std::erase_if(maskOwners_, [&](const runtime::Weak<DisplayObject>& w) {
    Ptr owner = w.lock();
    return !owner || owner->mask_.get() != this || !seen.insert(owner.get()).second;
  });
}

// An owner already marked for itself gets only its chain's marks.
void DisplayObject::damageMaskOwners() {
  for (std::size_t i = 0; i < maskOwners_.size(); ++i) {
    Ptr owner = maskOwners_[i].lock();
    if (!owner || owner->mask_.get() != this) continue;
    if (!owner->renderState_.renderDirty.self) owner->setRenderDirty();
    else owner->markChangedUp();
  }
}

Ref<geom::Transform> DisplayObject::get_transform() {
  if (!transform_) transform_ = geom::Transform::create(self<DisplayObject>());
  return transform_;
}

void DisplayObject::set_transform(const Ref<geom::Transform>& t) {
  if (!t) return;
  setLocalMatrix(t->get_matrix()->toAffine());
  setColorTransform(t->get_colorTransform()->toValue());
}

void DisplayObject::set_blendMode(BlendMode mode) {
  if (mode == blendMode_) return;
  blendMode_ = mode;
  setRenderDirty();
}

Ref<runtime::Array> DisplayObject::get_filters() const {
  auto out = runtime::make<runtime::Array>();
  for (const auto& f : filters_) out->push(runtime::Value(f->clone()));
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
  if (std::equal(given.begin(), given.end(), filters_.begin(), filters_.end(),
                 [](const filters::BitmapFilter* a, const Ref<filters::BitmapFilter>& b) { return b->sameAs(*a); })) {
    return;
  }
  filters_.clear();
  for (const auto& f : filters) {
    if (f) filters_.push_back(f->clone());
  }
  setRenderDirty();
}

Ref<geom::Rectangle> DisplayObject::get_scrollRect() const {
  return scrollRect_ ? geom::Rectangle::fromBox(*scrollRect_) : nullptr;
}

void DisplayObject::set_scrollRect(const Ref<geom::Rectangle>& rect) {
  if (rect) scrollRect_ = rect->toBox();
  else scrollRect_.reset();
  setTransformDirty();
}

// ------------------------------------------------------------------ methods

Ref<geom::Rectangle> DisplayObject::getBounds(const Ptr& target) {
  Affine m = getWorldTransform();
  if (target) m = m * target->getWorldTransform().inverted();
  else m = Affine{};
  Box b;
  addBounds(b, m);
  return geom::Rectangle::fromBox(b);
}

bool DisplayObject::hitTestPoint(double x, double y, std::optional<bool> shapeFlag) {
  Ptr top = self<DisplayObject>();
  while (Ptr up = top->getRenderChainParent()) top = up;
  top->_update(true, true);
  // An object reached only through a render parent is not among top's children.
  if (top.get() != this) _update(true, true);
  return hitTestTree(x, y, shapeFlag.value_or(false), nullptr, false, self<DisplayObject>());
}

bool DisplayObject::hitTestObject(const Ptr& other) {
  if (!other) return false;
  Box a, b;
  addBounds(a, getWorldTransform());
  other->addBounds(b, other->getWorldTransform());
  return !a.intersection(b).empty();
}

Ref<geom::Point> DisplayObject::localToGlobal(const Ref<geom::Point>& p) {
  Affine m = getWorldTransform();
  return geom::Point::create(m.mapX(p->x, p->y), m.mapY(p->x, p->y));
}

Ref<geom::Point> DisplayObject::globalToLocal(const Ref<geom::Point>& p) {
  Affine m = getWorldTransform().inverted();
  return geom::Point::create(m.mapX(p->x, p->y), m.mapY(p->x, p->y));
}

// -------------------------------------------------------------------- hooks

void DisplayObject::_enterFrame(std::int32_t) {}
void DisplayObject::_stopAllMovieClips() {}

void DisplayObject::collectBounds(Box& rect, const Affine& matrix) {
  if (graphics_) rect.addTransformed(graphics_->bounds(), matrix);
}

void DisplayObject::collectRenderBounds(Box& rect, const Affine& matrix) {
  Box own;
  collectBounds(own, matrix);
  if (graphics_) own.add(cairo::CairoGraphics::drawnBounds(*graphics_, matrix));
  if (own.empty()) return;
  for (const auto& f : filters_) {
    filters::FilterPadding p = f->padding();
    own.xMin -= p.left;
    own.yMin -= p.top;
    own.xMax += p.right;
    own.yMax += p.bottom;
  }
  rect.add(own);
}

// The kept extent serves a frame's measures: it is what collectRenderBounds
// gives under the world transform, until something below changes.
void DisplayObject::addRenderBounds(Box& rect, const Affine& matrix) {
  cairo::RenderState::KeptBox& kept = renderState_.renderBounds;
  if (kept.heldFor(matrix)) {
    rect.add(kept.box);
    return;
  }
  Box b;
  collectRenderBounds(b, matrix);
  if (matrix == worldTransform_) kept.keep(matrix, b);
  rect.add(b);
}

void DisplayObject::addBounds(Box& rect, const Affine& matrix) {
  cairo::RenderState::KeptBox& kept = renderState_.contentBounds;
  if (kept.heldFor(matrix)) {
    rect.add(kept.box);
    return;
  }
  Box b;
  collectBounds(b, matrix);
  if (matrix == worldTransform_) kept.keep(matrix, b);
  rect.add(b);
}

bool DisplayObject::hitTestAllowed(double x, double y, const Ptr& hitObject) {
  if (!visible_ || (hitObject && !hitObject->visible_) || isMask_) return false;
  if (mask_ && !mask_->hitTestMask(x, y)) return false;
  if (scrollRect_) {
    Affine inv = worldTransform_.inverted();
    if (!scrollRect_->contains(inv.mapX(x, y), inv.mapY(x, y))) return false;
  }
  return true;
}

// The content is tested before the mask: it is cheap to rule out, and a
// mask shared by many objects may hold a long drawing.
bool DisplayObject::hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                              const Ptr& hitObject) {
  Affine inv = worldTransform_.inverted();
  if (!hitTestContent(inv.mapX(x, y), inv.mapY(x, y), shapeFlag)) return false;
  if (!hitTestAllowed(x, y, hitObject)) return false;
  if (stack && !interactiveOnly) stack->push_back(hitObject);
  return true;
}

// Only where the drawing is: hitTestContent looks inside its bounds alone,
// and a hidden object or a mask is never hit.
void DisplayObject::collectHitBounds(Box& rect) {
  if (!visible_ || isMask_ || !graphics_) return;
  addHitArea(rect, graphics_->bounds());
}

const Box& DisplayObject::hitBounds() {
  cairo::RenderState::KeptBox& kept = renderState_.hitBounds;
  if (!kept.heldFor(worldTransform_)) {
    Box b;
    collectHitBounds(b);
    kept.keep(worldTransform_, b);
  }
  return kept.box;
}

// A point that is not finite is never hit, but it is left to the test itself.
bool DisplayObject::mayHitAt(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  const Box& b = hitBounds();
  return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

void DisplayObject::makeUnbounded(Box& rect) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  rect.add(Box{-kInfinity, -kInfinity, kInfinity, kInfinity});
}

// A hit test maps the point back through the inverse of the world transform;
// its rounding, seen in stage space, grows with the transform's condition
// (norm squared over determinant) and with the size of the coordinates. The
// room left is thousands of times that rounding.
void DisplayObject::addHitArea(Box& rect, const Box& local) const {
  if (local.empty()) return;
  constexpr double kMaxCondition = 1e8;
  constexpr double kRoomPerUnit = 1e-12;
  const Affine& m = worldTransform_;
  const double norm = std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d);
  const double condition = norm * norm / std::abs(m.determinant());
  Box world;
  world.addTransformed(local, m);
  const double reach = std::max({std::abs(world.xMin), std::abs(world.xMax), std::abs(world.yMin),
                                 std::abs(world.yMax), std::abs(m.tx), std::abs(m.ty), 1.0});
  if (!(condition < kMaxCondition) || !std::isfinite(reach)) {
    makeUnbounded(rect);
    return;
  }
  const double room = kRoomPerUnit * condition * reach;
  world.inflate(room, room);
  rect.add(world);
}

bool DisplayObject::hitTestContent(double lx, double ly, bool shapeFlag) {
  if (!graphics_) return false;
  if (!graphics_->bounds().contains(lx, ly)) return false;
  return !shapeFlag || cairo::CairoGraphics::hitTest(*graphics_, lx, ly);
}

bool DisplayObject::hitTestMask(double x, double y) {
  if (!graphics_) return false;
  Affine inv = worldTransform_.inverted();
  double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
  return graphics_->bounds().contains(lx, ly) && cairo::CairoGraphics::hitTest(*graphics_, lx, ly);
}

void DisplayObject::renderCairo(RenderSession& session) {
  if (!isDrawnNow()) return;
  {
    cairo::CairoMaskManager::ObjectScope clip(session.maskManager, *this, true);
    if (needsLayer()) cairo::CairoRenderer::renderLayer(*this, session, false);
    else if (cairo::CairoRenderer::keepsAsLayer(*this, session)) cairo::CairoRenderer::renderLayer(*this, session, true);
    else renderCairoContent(session);
  }
  renderState_.renderDirty.undrawn = false;
}

void DisplayObject::renderCairoContent(RenderSession& session) {
  if (graphics_) cairo::CairoGraphics::render(*graphics_, session, worldTransform_, renderColorTransform_);
}

void DisplayObject::renderCairoMask(RenderSession& session) {
  if (graphics_) cairo::CairoGraphics::appendMaskPath(*graphics_, session, worldTransform_);
}

// A stage change reaches the object before its children (a container's
// override walks them), each with its own event.
void DisplayObject::setStageReference(const runtime::Ref<Stage>& stage) {
  runtime::Ref<Stage> old = stage_.lock();
  if (old == stage) return;
  if (old) {
    stage_.reset();
    dispatchSimple(events::Event::REMOVED_FROM_STAGE, false);
  }
  stage_ = stage;
  if (stage) dispatchSimple(events::Event::ADDED_TO_STAGE, false);
}

void DisplayObject::dispatchSimple(const char* type, bool bubbles) {
  dispatchEvent(events::Event::create(type, bubbles, false));
}

void DisplayObject::setTransformDirty() {
  transformDirty_ = true;
  setRenderDirty();
}

// Every object up the chain is marked, even when this one is already marked:
// an object skipped by the last frame (hidden, say) keeps its mark while its
// ancestors lose theirs. The marks stop at a hidden object: nothing below it
// shows, and showing it again marks it and the chain above (so a hidden clip
// that plays on leaves the frame alone).
void DisplayObject::setRenderDirty() {
  renderState_.renderDirty.self = true;
  markChangedUp();
  for (DisplayObject* d = this; d;) {
    d->renderState_.renderDirty.below = true;
    d->renderState_.renderDirty.undrawn = true;
    if (d->isMask_) d->damageMaskOwners();
    if (!d->visible_) break;
    Ptr up = d->renderParent_.lock();
    if (up) {
      up->renderState_.renderDirty.self = true;
    } else if ((up = d->parent_.lock()) && !d->renderState_.renderDirty.listed &&
               !up->renderState_.renderDirty.wholeList) {
      up->listDamagedChild(*d);
    }
    d = up.get();
  }
}

// Empties a list of marked children, clearing in each the mark (`listed`
// picks it) that keeps it there once.
template <class Mark>
std::vector<runtime::Weak<DisplayObject>> DisplayObject::takeListed(std::vector<runtime::Weak<DisplayObject>>& list,
                                                                    Mark listed) {
  std::vector<runtime::Weak<DisplayObject>> taken;
  taken.swap(list);
  for (const auto& entry : taken) {
    if (Ptr child = entry.lock()) listed(*child) = false;
  }
  return taken;
}

std::vector<runtime::Weak<DisplayObject>> DisplayObject::takeDamagedChildren() {
  return takeListed(damagedChildren_, [](DisplayObject& child) -> bool& { return child.renderState_.renderDirty.listed; });
}

std::vector<runtime::Weak<DisplayObject>> DisplayObject::takeChangedChildren() {
  return takeListed(changedChildren_, [](DisplayObject& child) -> bool& { return child.renderState_.listedForUpdate; });
}

// The kept extents and the update marks go up the whole chain, hidden
// objects included: a hidden container still measures what is in it, and
// its children are brought up to date like any others. Each child on the
// way is listed in its parent for the parent's next update, unless that
// update walks every child anyway.
void DisplayObject::markChangedUp() {
  for (DisplayObject* d = this; d;) {
    cairo::RenderState& state = d->renderState_;
    state.renderBounds.valid = false;
    state.contentBounds.valid = false;
    state.hitBounds.valid = false;
    d->stillness_.valid = false;
    state.updatePending = true;
    Ptr up = d->getRenderChainParent();
    if (up && !state.listedForUpdate && d->renderParent_.expired()) {
      const cairo::RenderState& above = up->renderState_;
      if (above.updatedOnce && !above.walkWholeList) up->listChangedChild(*d);
    }
    d = up.get();
  }
}

// Only what changed is brought up to date: a child is updated when something
// in it changed since its last update, or when this object's world state
// changed (its children's follow from it); the others keep theirs, and
// their weight counts as it was.
void DisplayObject::_update(bool transformOnly, bool updateChildren) {
  cairo::RenderState& state = renderState_;
  const Affine oldWorld = worldTransform_;
  updateTransforms();
  bool moved = !(worldTransform_ == oldWorld);
  if (!transformOnly) {
    const geom::ColorXform oldColor = renderColorTransform_;
    Ptr up = getRenderChainParent();
    worldColorTransform_ = up ? colorTransform_ * up->renderColorTransform_ : colorTransform_;
    worldAlpha_ = worldColorTransform_.alphaMultiplier;
    renderColorTransform_ = worldColorTransform_;
    if (needsLayer()) {
      renderColorTransform_.alphaMultiplier = 1;
      renderColorTransform_.alphaOffset = 0;
    }
    moved = moved || !(renderColorTransform_ == oldColor);
    renderable_ = visible_;
    // A long drawing weighs like that many objects: redrawing its paths
    // under a small change nearby costs more than compositing its layer.
    state.subtreeSize = 1 + (graphics_ ? static_cast<std::int32_t>(graphics_->commands().size()) : 0);
    state.subtreeBlends = blendMode_ != BlendMode::NORMAL && blendMode_ != BlendMode::LAYER &&
                      blendMode_ != BlendMode::SHADER;
  }
  // A mask outside the display list follows no parent: it is placed by its own transform.
  if (mask_ && !mask_->getRenderChainParent()) mask_->_update(transformOnly, true);
  if (!updateChildren) return;
  // A transform-only pass leaves the marks for the full one.
  const bool allBelow = state.updateAllBelow;
  state.updateAllBelow = moved || !state.updatedOnce;
  updateDescendants(transformOnly);
  state.updateAllBelow = allBelow;
  if (!transformOnly) {
    state.updatePending = false;
    state.updatedOnce = true;
  }
}

void DisplayObject::updateDescendants(bool) {}

// A child that left keeps no entry here (its marks list it in its new
// parent). The caller marks the container for itself (setRenderDirty), so
// the damage walk measures it whole.
void DisplayObject::childListChanged() {
  renderState_.walkWholeList = true;
  takeChangedChildren();
  takeDamagedChildren();
}

// Past a share of the children, listing them costs more than the walk of
// them all that the list saves.
bool DisplayObject::tooManyToList(std::size_t listed) const { return listed >= childCount() / 8 + 8; }

void DisplayObject::listChangedChild(DisplayObject& child) {
  if (tooManyToList(changedChildren_.size())) {
    renderState_.walkWholeList = true;
    takeChangedChildren();
    return;
  }
  changedChildren_.push_back(child.self<DisplayObject>());
  child.renderState_.listedForUpdate = true;
}

void DisplayObject::listDamagedChild(DisplayObject& child) {
  if (tooManyToList(damagedChildren_.size())) {
    renderState_.renderDirty.wholeList = true;
    takeDamagedChildren();
    return;
  }
  damagedChildren_.push_back(child.self<DisplayObject>());
  child.renderState_.renderDirty.listed = true;
}

void DisplayObject::recount(DisplayObject& child) {
  cairo::RenderState& counted = child.renderState_;
  renderState_.childrenSize += counted.subtreeSize - counted.counted.size;
  renderState_.blendingChildren += int{counted.subtreeBlends} - int{counted.counted.blends};
  counted.counted = {counted.subtreeSize, counted.subtreeBlends};
}

// The list of marked children is taken before they are updated: a mark made
// meanwhile lists its child again for the next update. A transform-only pass
// leaves the list for the full one.
void DisplayObject::updateChildren(const std::vector<Ptr>& children, bool transformOnly) {
  cairo::RenderState& state = renderState_;
  std::vector<runtime::Weak<DisplayObject>> changed;
  if (!transformOnly) changed = takeChangedChildren();
  if (state.updateAllBelow || state.walkWholeList) {
    if (!transformOnly) state.childrenSize = 0, state.blendingChildren = 0;
    for (const Ptr& child : children) {
      if (state.updateAllBelow || child->renderState_.updatePending) child->_update(transformOnly, true);
      if (transformOnly) continue;
      child->renderState_.counted = {};
      recount(*child);
    }
  } else {
    const auto& listed = transformOnly ? changedChildren_ : changed;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      Ptr child = listed[i].lock();
      if (!child || child->getRenderChainParent().get() != this) continue;
      if (child->renderState_.updatePending) child->_update(transformOnly, true);
      if (!transformOnly) recount(*child);
    }
  }
  if (transformOnly) return;
  state.walkWholeList = false;
  state.subtreeSize += state.childrenSize;
  state.subtreeBlends = state.subtreeBlends || state.blendingChildren > 0;
}

void DisplayObject::updateChild(DisplayObject& child, bool transformOnly) {
  if (renderState_.updateAllBelow || child.renderState_.updatePending) child._update(transformOnly, true);
  if (transformOnly) return;
  renderState_.subtreeSize += child.renderState_.subtreeSize;
  renderState_.subtreeBlends = renderState_.subtreeBlends || child.renderState_.subtreeBlends;
}

void DisplayObject::updateTransforms(const Affine* overrideTransform) {
  Affine local = overrideTransform ? *overrideTransform : matrix_;
  if (scrollRect_) local = Affine::translation(-scrollRect_->xMin, -scrollRect_->yMin) * local;
  Ptr up = getRenderChainParent();
  worldTransform_ = up ? local * up->worldTransform_ : local;
  transformDirty_ = false;
}

void DisplayObject::growByFilterReach(Box& drawn) const {
  if (drawn.empty()) return;
  for (const auto& f : filters_) {
    filters::FilterPadding p = f->padding();
    drawn.xMin -= p.left;
    drawn.yMin -= p.top;
    drawn.xMax += p.right;
    drawn.yMax += p.bottom;
  }
}

bool DisplayObject::needsLayer() const {
  return !filters_.empty() || (blendMode_ != BlendMode::NORMAL && blendMode_ != BlendMode::SHADER);
}

// The loop asks every object on each wake-up: the common answer (no frame
// listener anywhere) must cost no string made and no list walked.
double DisplayObject::timeToNextChangeIn(ChangeScope) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (!events::EventDispatcher::anyFrameListener()) return kNever;
  static const runtime::String kFrameEvents[] = {events::Event::ENTER_FRAME, events::Event::EXIT_FRAME,
                                                 events::Event::FRAME_CONSTRUCTED};
  for (const runtime::String& type : kFrameEvents) {
    if (hasEventListener(type)) return 0;
  }
  return kNever;
}

bool DisplayObject::stepsByItself() {
  if (!events::EventDispatcher::anyFrameListener()) return false;
  static const runtime::String kFrameEvents[] = {events::Event::ENTER_FRAME, events::Event::EXIT_FRAME,
                                                 events::Event::FRAME_CONSTRUCTED};
  for (const runtime::String& type : kFrameEvents) {
    if (hasEventListener(type)) return true;
  }
  return false;
}

// Computed from the children's kept answers, so a change costs its chain.
bool DisplayObject::stillSubtree() {
  const std::uint64_t generation = events::EventDispatcher::frameListenerGeneration();
  if (stillness_.valid && stillness_.listenerGeneration == generation) return stillness_.still;
  const bool still = !stepsByItself() && stillBelow();
  stillness_ = {true, still, generation};
  return still;
}

void DisplayObject::steppingChanged() {
  for (DisplayObject* d = this; d;) {
    d->stillness_.valid = false;
    Ptr up = d->getRenderChainParent();
    d = up.get();
  }
}

ChangeScope DisplayObject::scopeBelow(ChangeScope scope) const {
  if (scope == ChangeScope::Any) return scope;
  if (isMask_) return ChangeScope::Shown;
  return visible_ ? scope : ChangeScope::Hidden;
}

runtime::Ref<events::EventDispatcher> DisplayObject::eventParent() { return parent_.lock(); }

runtime::Ref<LoaderInfo> DisplayObject::get_loaderInfo() const {
  if (loaderInfo_) return loaderInfo_;
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (p->loaderInfo_) return p->loaderInfo_;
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
