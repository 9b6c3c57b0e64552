// MovieClip's frame step: the timeline's next frame and its scripts, and the
// rebuild of the child list that brings the timeline's objects to the frame.
#include "openfl/display/MovieClip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/display/_MovieClip/FrameObjectProperties.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/display/_MovieClip/MaskSweep.h"
#include "openfl/display/_MovieClip/TimelineState.h"

namespace openfl::display {

using _internal::timeline::FrameObject;
using MovieClip_::FrameObjectProperty;
using runtime::Ref;
using runtime::Value;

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

std::int32_t MovieClip::_getNextFrame(std::int32_t deltaTime) {
  if (_frameTime <= 0) {
    _timeElapsed = 0;
    return _currentFrame;
  }
  // The runtime's Int wraps: elapsed time written by name may sit at its limit.
  _timeElapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(_timeElapsed) +
                                           static_cast<std::uint32_t>(deltaTime));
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
  for (const FrameObjectProperty& property : MovieClip_::kFrameObjectProperties) {
    const Ref<FrameObject>& source = setters.*property.setter;
    if (!source) continue;
    if (property.setter == &MovieClip_::FrameObjectSetters::filters) {
      auto& given = timeline.givenFilters(object.get());
      if (given.descriptions == source->filters && given.held == object->getFilterObjects()) continue;
      property.give(*source, *object);
      given.descriptions = source->filters;
      given.held = object->getFilterObjects();
    } else {
      property.give(*source, *object);
    }
  }
}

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

  const std::vector<DisplayObject::Ptr> coveringMasks = MovieClip_::masksCovering(shown, masks);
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
  childListChanged();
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

void MovieClip::_updateDisplayObject(const DisplayObject::Ptr& displayObject, const Ref<FrameObject>& frameObject) {
  if (displayObject && frameObject) MovieClip_::giveAll(*frameObject, *displayObject);
}

}  // namespace openfl::display
