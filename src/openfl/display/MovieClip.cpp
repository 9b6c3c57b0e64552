#include "openfl/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/CreationBudget.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/FrameLabel.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/display/_MovieClip/TimelineState.h"
#include "openfl/errors/Error.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/ColorMatrixFilter.h"
#include "openfl/filters/DropShadowFilter.h"
#include "openfl/filters/GlowFilter.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using _internal::swf::FilterType;
using _internal::timeline::Frame;
using _internal::timeline::FrameObject;
using _internal::timeline::FrameObjectType;
using runtime::Ref;
using runtime::Value;

Ref<MovieClip::SWFLite> MovieClip::_initSWF;
Ref<MovieClip::SpriteSymbol> MovieClip::_initSymbol;

// ------------------------------------------------------------ construction

Ref<MovieClip> MovieClip::create() {
  auto clip = runtime::make<MovieClip>();
  clip->initMovieClip();
  return clip;
}

// The statics are cleared before the build: building creates nested clips,
// which use them again.
void MovieClip::initMovieClip() {
  initSprite();
  _currentFrame = 1;
  _currentLabels = runtime::make<runtime::Array>();
  _totalFrames = 0;
  enabled = true;
  if (!_initSymbol) return;
  _swf = _initSWF;
  _symbol = _initSymbol;
  _initSWF = nullptr;
  _initSymbol = nullptr;
  _fromSymbol(_swf, _symbol);
}

std::int32_t MovieClip::frameTimeFor(double frameRate) {
  if (!(frameRate > 0)) return 0;
  double ms = std::floor(1000 / frameRate);
  if (ms < 1) return 1;
  if (ms > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(ms);
}

namespace {

Ref<Frame> frameAt(const Ref<runtime::Array>& frames, std::int32_t number) {
  if (!frames || number < 1) return nullptr;
  return frames->get(static_cast<std::size_t>(number - 1)).as<Frame>();
}

bool isType(const _internal::timeline::FrameObject& object, FrameObjectType::Index type) { return FrameObjectType::is(object.type, type); }

}  // namespace

std::int32_t MovieClip::frameCount() const {
  return _symbol && _symbol->frames ? static_cast<std::int32_t>(_symbol->frames->length()) : 0;
}

// Every display object that any frame shows is made here, once; creating
// frame objects of the same symbol at the same depth share one object.
void MovieClip::_fromSymbol(const Ref<SWFLite>& swf, const Ref<SpriteSymbol>& symbol) {
  if (_activeInstances) return;
  _swf = swf;
  _symbol = symbol;
  _activeInstances = runtime::make<runtime::Array>();
  _activeInstancesByFrameObjectID = runtime::make<runtime::IntMap>();
  _currentFrame = 1;
  _lastFrameScriptEval = -1;
  _lastFrameUpdate = -1;
  _totalFrames = frameCount();
  const Ref<runtime::Array> frames = symbol ? symbol->frames : nullptr;

  for (std::int32_t i = 1; i <= _totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame) continue;
    if (!frame->label.isNull()) _currentLabels->push(Value(FrameLabel::create(frame->label, i)));
    Value script = frame->get_script();
    if (!script.isNull()) {
      if (!_frameScripts) _frameScripts = runtime::make<runtime::IntMap>();
      _frameScripts->set(i, script);
    } else if (!frame->scriptSource.isNull() && !_frameScripts) {
      _frameScripts = runtime::make<runtime::IntMap>();
    }
  }

  auto self = this->self<MovieClip>();
  // The first instance made for each (symbol, depth), so that a duplicate is
  // found without a walk over every instance made so far.
  std::unordered_map<std::uint64_t, Ref<Instance>> firstAt;
  auto keyOf = [](std::int32_t symbol, std::int32_t depth) {
    return (std::uint64_t{static_cast<std::uint32_t>(symbol)} << 32) | static_cast<std::uint32_t>(depth);
  };
  for (std::int32_t i = 1; i <= _totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame || !frame->objects) continue;
    for (const Value& item : frame->objects->items) {
      lime::system::EndRequest::checkpoint();
      auto object = item.as<FrameObject>();
      if (!object || !isType(*object, FrameObjectType::CREATE)) continue;
      if (_activeInstancesByFrameObjectID->exists(object->id)) continue;
      const std::uint64_t key = keyOf(object->symbol, object->depth);
      Ref<Instance> instance;
      if (auto found = firstAt.find(key); found != firstAt.end()) instance = found->second;
      bool duplicate = instance != nullptr;
      if (!duplicate) {
        auto symbolOfObject = swf && swf->symbols ? swf->symbols->get(object->symbol).as<_internal::symbols::SWFSymbol>()
                                                  : nullptr;
        if (!symbolOfObject) continue;
        DisplayObject::Ptr displayObject = symbolOfObject->_createObject(swf);
        if (!displayObject) continue;
        displayObject->setParentQuietly(self);
        displayObject->setStageQuietly(get_stage());
        instance = Instance::create(i, object->id, object->symbol, object->depth, displayObject, object->clipDepth);
      }
      _activeInstancesByFrameObjectID->set(object->id, Value(instance));
      if (!duplicate) {
        firstAt.emplace(key, instance);
        _activeInstances->push(Value(instance));
        _updateDisplayObject(instance->displayObject, object);
      }
    }
  }

  if (_totalFrames > 1) play();
  _enterFrame(0);
  assignNamedChildren();
}

// A child whose instance name is a stored field of the clip's class that can
// hold it lands there; of several children of one name, the last in child
// order. Names of properties, methods and fields of other types are left
// alone: writing them would drive a setter or corrupt the field.
void MovieClip::assignNamedChildren() {
  Value self(this->self<MovieClip>());
  std::vector<DisplayObject::Ptr> children = children_;
  for (const DisplayObject::Ptr& child : children) {
    runtime::String name = child->get_name();
    if (name.isNull()) continue;
    Value value(child);
    if (runtime::findFieldHolding(self, name.view(), value)) runtime::setPlainField(self, name.view(), value);
  }
}

// ------------------------------------------------------------- operations

void MovieClip::play() {
  if (!_symbol || _playing || _totalFrames < 2) return;
  _playing = true;
  _frameTime = frameTimeFor(_swf ? _swf->frameRate : 0);
  _timeElapsed = 0;
  steppingChanged();
}

void MovieClip::stop() { _playing = false; }

void MovieClip::gotoAndPlay(const Value& frame, std::optional<runtime::String>) {
  play();
  _goto(_resolveFrameReference(frame));
}

void MovieClip::gotoAndStop(const Value& frame, std::optional<runtime::String>) {
  stop();
  _goto(_resolveFrameReference(frame));
}

void MovieClip::nextFrame() {
  stop();
  _goto(_currentFrame + 1);
}

void MovieClip::prevFrame() {
  stop();
  _goto(_currentFrame - 1);
}

void MovieClip::addFrameScript(std::int32_t index, const Value& method) {
  if (index < 0) return;
  std::int32_t frame = index + 1;
  if (!method.isNull()) {
    if (!_frameScripts) _frameScripts = runtime::make<runtime::IntMap>();
    _frameScripts->set(frame, method);
  } else if (_frameScripts) {
    _frameScripts->remove(frame);
  }
}

void MovieClip::_goto(std::int32_t frame) {
  if (!_symbol) return;
  frame = std::max(1, std::min(frame, _totalFrames));
  _currentFrame = frame;
  _enterFrame(0);
}

// A whole Float counts as the integer it holds, as the runtime's integer
// test does; values without a class of their own are named by their kind.
std::int32_t MovieClip::_resolveFrameReference(const Value& frame) {
  if (frame.isInt()) return frame.intValue();
  if (frame.isFloat()) {
    double f = frame.floatValue();
    if (std::trunc(f) == f && f >= std::numeric_limits<std::int32_t>::min() &&
        f <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(f);
    }
  }
  if (frame.isString()) {
    for (const Value& v : _currentLabels->items) {
      auto label = v.as<FrameLabel>();
      if (label && label->_name == frame.stringValue()) return label->_frame;
    }
    errors::raise<errors::ArgumentError>("Error #2109: Frame label " + frame.stringValue().str() +
                                         " not found in scene.");
  }
  runtime::String kind = runtime::className(frame);
  std::string name = frame.isNull() ? "null" : kind.isNull() ? "Object" : kind.str();
  runtime::throwValue(Value("Invalid type for frame " + name));
}

void MovieClip::_updateFrameLabel() {
  Ref<Frame> frame = frameAt(_symbol ? _symbol->frames : nullptr, _currentFrame);
  _currentFrameLabel = frame ? frame->label : runtime::String();
  if (!_currentFrameLabel.isNull()) {
    _currentLabel = _currentFrameLabel;
    return;
  }
  _currentLabel = runtime::String();
  for (const Value& v : _currentLabels->items) {
    auto label = v.as<FrameLabel>();
    if (!label) continue;
    if (label->_frame >= _currentFrame) break;
    _currentLabel = label->_name;
  }
}

void MovieClip::_stopAllMovieClips() {
  DisplayObjectContainer::_stopAllMovieClips();
  stop();
}

// ------------------------------------------------------------- frame step

// A playing clip with frame scripts that reaches no new frame ends its step
// at once: its children are not stepped on that tick.
void MovieClip::_enterFrame(std::int32_t deltaTime) {
  if (_symbol && _totalFrames > 0) {
    if (_playing) {
      std::int32_t next = _getNextFrame(deltaTime);
      if (next == _lastFrameScriptEval) return;
      if (_frameScripts) {
        if (next < _currentFrame) {
          if (!_evaluateFrameScripts(_totalFrames)) return;
          _currentFrame = 1;
        }
        if (!_evaluateFrameScripts(next)) return;
      } else {
        _currentFrame = next;
      }
    }
    if (_currentFrame != _lastFrameUpdate) {
      _updateFrameLabel();
      rebuildChildren();
      noteChildrenAsLeft();
      _lastFrameUpdate = _currentFrame;
    }
  }
  DisplayObjectContainer::_enterFrame(deltaTime);
}

/*
 * When the loop may sleep. The loop makes every step it sleeps through
 * later, in order and with the time each would have had (Application's
 * quiet steps), so that sleeping changes nothing but when a step runs: it may
 * sleep through a step that runs no code and changes nothing drawn, and it
 * must be woken for any other. So what is answered here is the time to the
 * first frame of the timeline at which its step may run code or change what
 * is drawn; earlier is always safe (the step is made on time anyway), later
 * never is.
 *
 * A frame step runs code when it reaches a frame with a script, or, when
 * someone listens for them, when its frames place or take away objects
 * ("added", "removed", "addedToStage", "removedFromStage"), or when it places
 * an object that runs code of its own. Shown (or through a mask), it changes
 * what is drawn when its frame has frame objects, when it wraps round to a
 * first frame unlike the last, or when something else touched its children
 * since the last rebuild, which a rebuild puts back. A frame without frame
 * objects leaves everything as it was. The frame whose script was evaluated
 * last, which a step reaches without doing anything, is counted too: a step
 * that reaches it misses the frame, and the frames after it come one later.
 *
 * Its children answer for themselves; under a clip with scripts they are
 * handed time only on the steps that reach a frame, so their own answer
 * comes no later than their change.
 */
double MovieClip::timeToNextChangeIn(ChangeScope scope) {
  const double children = Sprite::timeToNextChangeIn(scope);
  if (!_playing || !_symbol || _totalFrames <= 0 || children <= 0) return children;
  if (_frameTime <= 0 || _currentFrame != _lastFrameUpdate) return 0;
  const bool shown = scopeBelow(scope) != ChangeScope::Hidden || timelineObjectIsAMask();
  const std::int32_t ahead = framesToNextEvent(shown);
  if (ahead == 0) return children;
  const double due = static_cast<double>(ahead) * _frameTime - _timeElapsed;
  return std::min(children, std::max(0.0, due));
}

bool MovieClip::stepsByItself() {
  if (_symbol && _totalFrames > 0 && (_playing || _currentFrame != _lastFrameUpdate)) return true;
  return Sprite::stepsByItself();
}

// Frames ahead to the first one whose step may run code, or change what is
// drawn when shown; 0 for none within a pass of the timeline.
std::int32_t MovieClip::framesToNextEvent(bool shown) {
  if (shown && !childrenAsLeft()) return 1;
  const SleepFacts& facts = sleepFacts();
  const bool placing = shown || placementRunsCode();
  for (std::int32_t ahead = 1; ahead <= _totalFrames; ++ahead) {
    const std::int32_t frame = (_currentFrame - 1 + ahead) % _totalFrames + 1;
    if (frame == _lastFrameScriptEval) return ahead;
    if (_frameScripts && _frameScripts->exists(frame)) return ahead;
    // Frames past the symbol's own (a total written by name) count as changing.
    const auto f = static_cast<std::size_t>(frame);
    if (f >= facts.changes.size()) return ahead;
    if (frame == 1) {  // round from the last frame: unlike it when a later frame changed anything
      if (shown ? facts.changesAfterFirst : placing && facts.movesListAfterFirst) return ahead;
      continue;
    }
    if (shown && facts.changes[f]) return ahead;
    if (placing && facts.movesList[f]) return ahead;
  }
  return 0;
}

// Masks apply whether their own parent is shown or not.
bool MovieClip::timelineObjectIsAMask() const {
  if (!_activeInstances) return false;
  for (const Value& v : _activeInstances->items) {
    auto instance = v.as<Instance>();
    if (instance && instance->displayObject && instance->displayObject->isMask()) return true;
  }
  return false;
}

// Whether placing or taking away the timeline's objects runs code: a
// listener for "added" or "removed" here or above (they bubble), one for any
// of the four events in an object that comes and goes, or such an object
// that runs code of its own once placed (scripts, frame listeners).
bool MovieClip::placementRunsCode() {
  using events::Event;
  for (DisplayObject::Ptr d = self<DisplayObject>(); d; d = d->get_parent()) {
    if (d->hasEventListener(Event::ADDED) || d->hasEventListener(Event::REMOVED)) return true;
  }
  for (const DisplayObject::Ptr& object : sleepFacts().comeAndGo) {
    if (object->timeToNextChangeIn(ChangeScope::Hidden) < std::numeric_limits<double>::infinity()) return true;
    std::vector<DisplayObject*> pending{object.get()};
    while (!pending.empty()) {
      DisplayObject* at = pending.back();
      pending.pop_back();
      for (const char* type : {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
        if (at->hasEventListener(type)) return true;
      }
      if (auto* container = dynamic_cast<DisplayObjectContainer*>(at)) {
        for (const DisplayObject::Ptr& inner : container->children_) pending.push_back(inner.get());
      }
    }
  }
  return false;
}

// What a rebuild writes to the children, as the last one left it: a rebuild
// at a frame without frame objects writes it again, so it changes something
// only where something else changed the children since.
MovieClip::LeftChild MovieClip::LeftChild::of(const DisplayObject::Ptr& child) {
  LeftChild left{child, child->getLocalMatrix(), child->getColorTransform(), child->get_visible(),
                 child->get_blendMode(), child->get_mask().get(), {}};
  for (const auto& filter : child->getFilterObjects()) left.filters.push_back(filter.get());
  return left;
}

bool MovieClip::LeftChild::operator==(const LeftChild& other) const {
  return object == other.object && matrix == other.matrix && colorTransform == other.colorTransform &&
         visible == other.visible && blendMode == other.blendMode && mask == other.mask && filters == other.filters;
}

void MovieClip::noteChildrenAsLeft() {
  leftChildren_.clear();
  for (const DisplayObject::Ptr& child : children_) leftChildren_.push_back(LeftChild::of(child));
  childrenNoted_ = true;
}

bool MovieClip::childrenAsLeft() const {
  if (!childrenNoted_ || leftChildren_.size() != children_.size()) return false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!(leftChildren_[i] == LeftChild::of(children_[i]))) return false;
  }
  return true;
}

// By frame: whether it has frame objects, and whether it creates or destroys
// one; and the timeline's objects that some frames show and others do not.
const MovieClip::SleepFacts& MovieClip::sleepFacts() {
  if (sleepFacts_) return *sleepFacts_;
  SleepFacts& facts = sleepFacts_.emplace();
  facts.changesAfterFirst = false;
  facts.movesListAfterFirst = false;
  const std::int32_t frames = frameCount();
  facts.changes.assign(static_cast<std::size_t>(frames) + 1, false);
  facts.movesList.assign(static_cast<std::size_t>(frames) + 1, false);
  if (!_symbol || !_activeInstances || !_activeInstancesByFrameObjectID) return facts;
  std::map<std::int32_t, Ref<Instance>> shown;
  std::unordered_map<const DisplayObject*, std::int32_t> framesShown;
  for (std::int32_t i = 1; i <= frames; ++i) {
    Ref<Frame> frame = frameAt(_symbol->frames, i);
    const std::size_t count = frame && frame->objects ? frame->objects->length() : 0;
    const auto f = static_cast<std::size_t>(i);
    facts.changes[f] = count > 0;
    for (std::size_t k = 0; k < count; ++k) {
      auto object = frame->objects->items[k].as<FrameObject>();
      if (!object) continue;
      if (isType(*object, FrameObjectType::CREATE)) {
        facts.movesList[f] = true;
        if (auto instance = _activeInstancesByFrameObjectID->get(object->id).as<Instance>()) shown[object->id] = instance;
      } else if (isType(*object, FrameObjectType::DESTROY)) {
        facts.movesList[f] = true;
        shown.erase(object->id);
      } else if (!isType(*object, FrameObjectType::UPDATE)) {
        facts.movesList[f] = true;  // of no known kind: counted as anything it could be
      }
    }
    if (i > 1) {
      facts.changesAfterFirst = facts.changesAfterFirst || facts.changes[f];
      facts.movesListAfterFirst = facts.movesListAfterFirst || facts.movesList[f];
    }
    std::unordered_map<const DisplayObject*, bool> onThisFrame;
    for (const auto& entry : shown) {
      const DisplayObject* o = entry.second->displayObject.get();
      if (o && !onThisFrame[o]) {
        onThisFrame[o] = true;
        ++framesShown[o];
      }
    }
  }
  for (const Value& v : _activeInstances->items) {
    auto instance = v.as<Instance>();
    if (instance && instance->displayObject && framesShown[instance->displayObject.get()] < frames) {
      facts.comeAndGo.push_back(instance->displayObject);
    }
  }
  return facts;
}

std::int32_t MovieClip::_getNextFrame(std::int32_t deltaTime) {
  if (_frameTime <= 0) {
    _timeElapsed = 0;
    return _currentFrame;
  }
  _timeElapsed += deltaTime;
  std::int64_t next = static_cast<std::int64_t>(_currentFrame) + _timeElapsed / _frameTime;
  if (next < 1) next = 1;
  // A clip without frames (its count written by name, say) stays where it is.
  if (next > _totalFrames) next = _totalFrames > 0 ? ((next - 1) % _totalFrames) + 1 : _currentFrame;
  _timeElapsed %= _frameTime;
  return static_cast<std::int32_t>(next);
}

bool MovieClip::_evaluateFrameScripts(std::int32_t targetFrame) {
  for (std::int32_t f = _currentFrame; f <= targetFrame; ++f) {
    if (f == _lastFrameScriptEval) continue;
    _lastFrameScriptEval = f;
    _currentFrame = f;
    if (_frameScripts && _frameScripts->exists(f)) {
      runtime::callValue(_frameScripts->get(f));
      if (_currentFrame != f) return false;
    }
    if (!_playing) break;
  }
  return true;
}

// The depth difference, taken in 64 bits and clamped to the Int range: depths
// span the whole range, and a 32-bit subtraction of far-apart ones overflows.
std::int32_t MovieClip::_sortDepths(const Ref<Instance>& a, const Ref<Instance>& b) {
  const std::int64_t difference = std::int64_t{a->depth} - std::int64_t{b->depth};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

namespace {
void settle(MovieClip_::TimelineState& timeline, const DisplayObject::Ptr& object,
            const MovieClip_::TimelineState::Setters& setters);
}  // namespace

// Each object ends with what the last frame object up to this frame that
// concerns it set, as a replay of the timeline from frame 1 would leave it,
// whatever program code wrote to it meanwhile; the timeline's state moves
// from the frame it was at, and the shown objects get only the properties
// that differ from their setters' values. Objects are placed in depth order
// at the front of the child list; children that program code added stay
// after them.
void MovieClip::rebuildChildren() {
  if (!timeline_) timeline_ = std::make_shared<MovieClip_::TimelineState>(_symbol->frames, _activeInstancesByFrameObjectID);
  for (const auto& [object, setters] : timeline_->moveTo(_currentFrame)) settle(*timeline_, object, *setters);
  const std::size_t placed = placeInstances(timeline_->shown());
  removeTimelineChildrenFrom(placed);
}

// Puts the shown instances' objects first in the child list, in depth order,
// each under the first mask (in id order) whose depth range covers it. An
// instance stored under two ids is placed once. Answers how many were placed.
std::size_t MovieClip::placeInstances(const std::map<std::int32_t, Ref<Instance>>& current) {
  std::vector<Ref<Instance>> shown;
  std::vector<Ref<Instance>> masks;
  std::unordered_set<const Instance*> taken;
  for (const auto& [id, instance] : current) {
    if (!taken.insert(instance.get()).second) continue;
    shown.push_back(instance);
    if (instance->clipDepth > 0) masks.push_back(instance);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Ref<Instance>& a, const Ref<Instance>& b) { return _sortDepths(a, b) < 0; });

  const std::vector<DisplayObject::Ptr> coveringMasks = masksCovering(shown, masks);
  // The children in the list, taken again after an addChildAt that may have
  // run listeners (one that takes the child from another parent).
  std::unordered_set<const DisplayObject*> listed;
  bool listedStale = true;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Ref<Instance>& instance = shown[i];
    const DisplayObject::Ptr& child = instance->displayObject;
    if (!child) continue;
    auto index = static_cast<std::int32_t>(i);
    if (getChildAt(index) != child) {
      const bool ours = child->get_parent().get() == this;
      if (ours && listedStale) {
        listed.clear();
        for (const DisplayObject::Ptr& c : children_) listed.insert(c.get());
        listedStale = false;
      }
      if (ours && !listed.contains(child.get())) {
        placeUnlisted(child, std::min(i, children_.size()));
        listed.insert(child.get());
      } else {
        if (!ours) listedStale = true;
        addChildAt(child, std::min(index, get_numChildren()));
      }
    }
    if (masks.empty()) continue;
    if (const DisplayObject::Ptr& mask = coveringMasks[i]) child->set_mask(mask);
    else if (child->get_mask()) child->set_mask(nullptr);
  }
  return shown.size();
}

// An object of this timeline that was made with this clip as its parent and
// is not in the child list yet goes in as addChildAt puts a child whose
// parent is already this container: quietly, with its stage brought up to
// date, but without a search of the list for it (which made a frame that
// places many objects cost the square of their number).
void MovieClip::placeUnlisted(const DisplayObject::Ptr& child, std::size_t index) {
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  const auto stage = get_stage();
  std::vector<DisplayObject*> pending{child.get()};
  while (!pending.empty()) {
    DisplayObject* at = pending.back();
    pending.pop_back();
    if (at->get_stage() == stage) continue;
    at->setStageQuietly(stage);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(at)) {
      for (const DisplayObject::Ptr& inner : container->children_) pending.push_back(inner.get());
    }
  }
  child->setTransformDirty();
  setRenderDirty();
}

// For each shown instance (in ascending depth), the first mask in list order
// whose range, above its own depth up to its clip depth, holds the
// instance's depth; null where none does. One sweep up the depths keeps the
// masks whose range has begun in a heap by list position and drops those
// that have ended, so many masks over many objects cost no product of both.
std::vector<DisplayObject::Ptr> MovieClip::masksCovering(const std::vector<Ref<Instance>>& shown,
                                                          const std::vector<Ref<Instance>>& masks) {
  std::vector<DisplayObject::Ptr> covering(shown.size());
  if (masks.empty()) return covering;
  std::vector<std::size_t> byDepth(masks.size());
  for (std::size_t k = 0; k < masks.size(); ++k) byDepth[k] = k;
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](std::size_t a, std::size_t b) { return masks[a]->depth < masks[b]->depth; });
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> begun;
  std::size_t next = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::int32_t depth = shown[i]->depth;
    while (next < byDepth.size() && masks[byDepth[next]]->depth < depth) begun.push(byDepth[next++]);
    while (!begun.empty() && masks[begun.top()]->clipDepth < depth) begun.pop();
    if (!begun.empty()) covering[i] = masks[begun.top()]->displayObject;
  }
  return covering;
}

// Takes out the children from index `from` on that are objects of this
// timeline; children that program code added stay.
void MovieClip::removeTimelineChildrenFrom(std::size_t from) {
  if (from >= children_.size()) return;
  if (!timelineObjects_) {
    timelineObjects_ = std::make_shared<std::unordered_set<const DisplayObject*>>();
    for (const Value& v : _activeInstances->items) {
      if (auto instance = v.as<Instance>()) timelineObjects_->insert(instance->displayObject.get());
    }
  }
  for (std::size_t i = from; i < children_.size();) {
    DisplayObject::Ptr child = children_[i];
    if (timelineObjects_->contains(child.get())) removeChild(child);
    else ++i;
  }
}

// ------------------------------------------------------ applying a change

namespace {

Ref<filters::BitmapFilter> makeFilter(const Value& description) {
  auto type = FilterType::of(description);
  if (!type) return nullptr;
  auto num = [&](std::size_t i) { return type->arg(i).toFloat(); };
  auto integer = [&](std::size_t i) { return type->arg(i).toInt(); };
  auto flag = [&](std::size_t i) { return type->arg(i).toInt() != 0; };
  switch (type->index) {
    case FilterType::BLUR_FILTER:
      return filters::BlurFilter::create(num(0), num(1), integer(2));
    case FilterType::COLOR_MATRIX_FILTER:
      return filters::ColorMatrixFilter::create(runtime::Convert<Ref<runtime::FloatArray>>::from(type->arg(0)));
    case FilterType::DROP_SHADOW_FILTER:
      return filters::DropShadowFilter::create(num(0), num(1), integer(2), num(3), num(4), num(5), num(6), integer(7),
                                               flag(8), flag(9), flag(10));
    case FilterType::GLOW_FILTER:
      return filters::GlowFilter::create(integer(0), num(1), num(2), num(3), num(4), integer(5), flag(6), flag(7));
    default:
      return nullptr;
  }
}

bool visibleFrom(const Value& v) {
  if (v.isBool()) return v.boolValue();
  return v.isNumber() && v.toFloat() != 0;
}

std::vector<Ref<filters::BitmapFilter>> filtersFrom(const Ref<runtime::Array>& descriptions) {
  std::vector<Ref<filters::BitmapFilter>> list;
  if (!descriptions) return list;
  for (const Value& description : descriptions->items) {
    if (auto filter = makeFilter(description)) list.push_back(filter);
  }
  return list;
}

/*
 * Gives an object, of each property some frame object set, the value the
 * last such frame object set, writing only what differs: a write of an
 * equal value would still mark the object for redrawing. The filters are
 * made again only when the timeline's descriptions changed or the object no
 * longer holds the filter objects the timeline gave it.
 */
void settle(MovieClip_::TimelineState& timeline, const DisplayObject::Ptr& object,
            const MovieClip_::TimelineState::Setters& setters) {
  if (!object) return;
  if (setters.name && !(object->get_name() == setters.name->name)) object->set_name(setters.name->name);
  if (setters.matrix) {
    geom::Affine m = setters.matrix->matrix->toAffine();
    if (!(object->getLocalMatrix() == m)) object->setLocalMatrix(m);
  }
  if (setters.colorTransform) object->setColorTransform(setters.colorTransform->colorTransform->toValue());
  if (setters.last) {
    const Ref<runtime::Array>& descriptions = setters.last->filters;
    auto& given = timeline.givenFilters(object.get());
    if (given.descriptions != descriptions || given.held != object->getFilterObjects()) {
      object->setFilters(filtersFrom(descriptions));
      given.descriptions = descriptions;
      given.held = object->getFilterObjects();
    }
  }
  if (setters.visible) object->set_visible(visibleFrom(setters.visible->visible));
  if (setters.blendMode) object->set_blendMode(codeFromValue<BlendMode>(setters.blendMode->blendMode));
}

}  // namespace

// An unchanged matrix is not written again, so that an object the frame
// leaves in place is not marked for redrawing.
void MovieClip::_updateDisplayObject(const DisplayObject::Ptr& displayObject, const Ref<FrameObject>& frameObject) {
  if (!displayObject || !frameObject) return;
  if (!frameObject->name.isNull()) displayObject->set_name(frameObject->name);
  if (frameObject->matrix) {
    geom::Affine m = frameObject->matrix->toAffine();
    if (!(displayObject->getLocalMatrix() == m)) displayObject->setLocalMatrix(m);
  }
  if (frameObject->colorTransform) displayObject->setColorTransform(frameObject->colorTransform->toValue());
  displayObject->setFilters(filtersFrom(frameObject->filters));
  if (!frameObject->visible.isNull()) displayObject->set_visible(visibleFrom(frameObject->visible));
  if (!frameObject->blendMode.isNull()) displayObject->set_blendMode(codeFromValue<BlendMode>(frameObject->blendMode));
}

// ------------------------------------------------------------ reflection

void MovieClip::registerClass() {
  using M = MovieClip;
  runtime::ClassBuilder<M>("openfl.display.MovieClip")
      .base<Sprite>()
      .constructor(&M::create)
      .field("enabled", &M::enabled)
      .field("__activeInstances", &M::_activeInstances)
      .field("__activeInstancesByFrameObjectID", &M::_activeInstancesByFrameObjectID)
      .field("__currentFrame", &M::_currentFrame)
      .field("__currentFrameLabel", &M::_currentFrameLabel)
      .field("__currentLabel", &M::_currentLabel)
      .field("__currentLabels", &M::_currentLabels)
      .field("__frameScripts", &M::_frameScripts)
      .field("__frameTime", &M::_frameTime)
      .field("__lastFrameScriptEval", &M::_lastFrameScriptEval)
      .field("__lastFrameUpdate", &M::_lastFrameUpdate)
      .field("__playing", &M::_playing)
      .field("__swf", &M::_swf)
      .field("__symbol", &M::_symbol)
      .field("__timeElapsed", &M::_timeElapsed)
      .field("__totalFrames", &M::_totalFrames)
      .property("currentFrame", &M::get_currentFrame, nullptr)
      .property("currentFrameLabel", &M::get_currentFrameLabel, nullptr)
      .property("currentLabel", &M::get_currentLabel, nullptr)
      .property("currentLabels", &M::get_currentLabels, nullptr)
      .property("framesLoaded", &M::get_framesLoaded, nullptr)
      .property("isPlaying", &M::get_isPlaying, nullptr)
      .property("totalFrames", &M::get_totalFrames, nullptr)
      .method("play", &M::play)
      .method("stop", &M::stop)
      .method("gotoAndPlay", &M::gotoAndPlay)
      .method("gotoAndStop", &M::gotoAndStop)
      .method("nextFrame", &M::nextFrame)
      .method("prevFrame", &M::prevFrame)
      .method("addFrameScript", &M::addFrameScript)
      .method("__fromSymbol", &M::_fromSymbol)
      .method("__goto", &M::_goto)
      .method("__resolveFrameReference", &M::_resolveFrameReference)
      .method("__updateFrameLabel", &M::_updateFrameLabel)
      .method("__stopAllMovieClips", &M::_stopAllMovieClips)
      .method("__enterFrame", &M::_enterFrame)
      .method("__evaluateFrameScripts", &M::_evaluateFrameScripts)
      .method("__getNextFrame", &M::_getNextFrame)
      .method("__updateDisplayObject", &M::_updateDisplayObject)
      .staticMethod("__sortDepths", &M::_sortDepths)
      .staticVar("__initSWF", &M::_initSWF)
      .staticVar("__initSymbol", &M::_initSymbol);
}

}  // namespace openfl::display

// ----------------------------------------------- creation from a symbol

namespace openfl::_internal::symbols {

using runtime::Ref;

namespace {

// Sprites nest through the objects of their frames (a button's states are
// sprites too). A library whose sprite holds itself, directly or through
// others, or that nests deeper than any drawing needs, would build without
// end; such an inner sprite is not built.
constexpr std::size_t kMaxSpriteNesting = 64;

std::vector<const SpriteSymbol*>& spritesBeingBuilt() {
  static std::vector<const SpriteSymbol*> chain;
  return chain;
}

}  // namespace

// The hand-over is cleared on the way out whatever happens, so that a class
// that makes no movie clip (or fails) leaves nothing for the next clip. A
// sprite that is already being built further out, one nested too deep, or
// one past the creation's budget yields null, which the frame's build skips
// like a missing symbol.
Ref<display::DisplayObject> SpriteSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  using display::MovieClip;
  auto& chain = spritesBeingBuilt();
  if (chain.size() >= kMaxSpriteNesting || std::find(chain.begin(), chain.end(), this) != chain.end()) return nullptr;
  CreationBudget budget(*this);
  if (!budget.take()) return nullptr;
  chain.push_back(this);
  struct ClearHandOver {
    ~ClearHandOver() {
      MovieClip::_initSWF = nullptr;
      MovieClip::_initSymbol = nullptr;
      spritesBeingBuilt().pop_back();
    }
  } clear;
  MovieClip::_initSWF = swf;
  MovieClip::_initSymbol = self<SpriteSymbol>();
  const runtime::ClassInfo* cls = className.isNull() ? nullptr : runtime::registry().findClass(className.view());
  if (!cls && !baseClassName.isNull()) cls = runtime::registry().findClass(baseClassName.view());
  if (!cls) return MovieClip::create();
  return std::dynamic_pointer_cast<MovieClip>(cls->construct({}));
}

}  // namespace openfl::_internal::symbols
