// When the loop may sleep through a movie clip's frames: how far ahead its
// timeline next runs code or changes what is drawn.
#include "openfl/display/MovieClip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/events/Event.h"
#include "openfl/filters/BitmapFilter.h"

namespace openfl::display {

using _internal::timeline::Frame;
using _internal::timeline::FrameObject;
using _internal::timeline::FrameObjectType;
using runtime::Ref;
using runtime::Value;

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
      if (FrameObjectType::is(object->type, FrameObjectType::CREATE)) {
        facts.movesList[f] = true;
        if (auto instance = _activeInstancesByFrameObjectID->get(object->id).as<Instance>()) shown[object->id] = instance;
      } else if (FrameObjectType::is(object->type, FrameObjectType::DESTROY)) {
        facts.movesList[f] = true;
        shown.erase(object->id);
      } else if (!FrameObjectType::is(object->type, FrameObjectType::UPDATE)) {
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

}  // namespace openfl::display
