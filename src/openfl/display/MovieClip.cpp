/*
 * Builds a movie clip's timeline from a sprite symbol and drives its navigation. Construction
 * takes a pending symbol from the static hand-over and calls _fromSymbol, which collects labels
 * and scripts, creates each display object once, starts playback for timelines of two or more
 * frames, runs the first frame step and fills named fields. play, stop, the goto calls, nextFrame
 * and prevFrame change _playing or _currentFrame and then hand over to _enterFrame.
 * _resolveFrameReference turns numbers and labels into frame numbers, and _updateFrameLabel
 * derives both current labels from _currentLabels.
 */
#include "openfl/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/FrameLabel.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/errors/Error.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using _internal::timeline::Frame;
using _internal::timeline::FrameObject;
using _internal::timeline::FrameObjectType;
using runtime::Ref;
using runtime::Value;

// Consumed by the next initMovieClip and null afterwards, so one hand-over builds only one clip.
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
  // Sprite state comes first; the timeline defaults below are what a clip with nothing handed over
  // keeps.
  initSprite();
  _currentFrame = 1;
  _currentLabels = runtime::make<runtime::Array>();
  _totalFrames = 0;
  enabled = true;
  // Only _initSymbol decides; a pending _initSWF without a symbol is left in place untouched.
  if (!_initSymbol) return;
  _swf = _initSWF;
  _symbol = _initSymbol;
  _initSWF = nullptr;
  _initSymbol = nullptr;
  _fromSymbol(_swf, _symbol);
}

std::int32_t MovieClip::frameTimeFor(double frameRate) {
  // The negated test also sends NaN to 0. Example: 30 fps gives floor(33.3) = 33 ms; 2000 fps
  // gives 0.5, which is raised to 1.
  if (!(frameRate > 0)) return 0;
  double ms = std::floor(1000 / frameRate);
  if (ms < 1) return 1;
  // A tiny positive rate such as 1e-9 would give 1e12 ms, which is past the int32 range, so it is
  // clamped.
  if (ms > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(ms);
}

// Frames are 1-based, so frame n is element n-1; a null array or a number below 1 gives null
// without touching the array.
Ref<Frame> MovieClip::frameAt(const Ref<runtime::Array>& frames, std::int32_t number) {
  if (!frames || number < 1) return nullptr;
  return frames->get(static_cast<std::size_t>(number - 1)).as<Frame>();
}

// Zero when there is no symbol or the symbol has no frame array.
std::int32_t MovieClip::frameCount() const {
  return _symbol && _symbol->frames ? static_cast<std::int32_t>(_symbol->frames->length()) : 0;
}

// Every display object that any frame shows is made here, once; creating
// frame objects of the same symbol at the same depth share one object.
void MovieClip::_fromSymbol(const Ref<SWFLite>& swf, const Ref<SpriteSymbol>& symbol) {
  // A clip is built at most once: _activeInstances is non-null only after a build, so a second
  // call, by name or otherwise, returns without change.
  if (_activeInstances) return;
  _swf = swf;
  _symbol = symbol;
  _activeInstances = runtime::make<runtime::Array>();
  _activeInstancesByFrameObjectID = runtime::make<runtime::IntMap>();
  _currentFrame = 1;
  // -1 is below every frame number, so no frame counts as already handled.
  _lastFrameScriptEval = -1;
  _lastFrameUpdate = -1;
  _totalFrames = frameCount();
  const Ref<runtime::Array> frames = symbol ? symbol->frames : nullptr;

  // First pass: labels in frame order with 1-based numbers, and scripts set by name. A frame that
  // has only script source still makes the map, so _frameScripts is non-null whenever any frame
  // has either.
  for (std::int32_t i = 1; i <= _totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame) continue;
    // Example: a label on the third frame element becomes FrameLabel(label, 3).
    if (!frame->label.isNull()) _currentLabels->push(Value(FrameLabel::create(frame->label, i)));
    Value script = frame->get_script();
    if (!script.isNull()) {
      if (!_frameScripts) _frameScripts = runtime::make<runtime::IntMap>();
      _frameScripts->set(i, script);
    } else if (!frame->scriptSource.isNull() && !_frameScripts) {
      _frameScripts = runtime::make<runtime::IntMap>();
    }
  }

  // The clip becomes the quiet parent of every object created below.
  auto self = this->self<MovieClip>();
  // The first instance made for each (symbol, depth), so that a duplicate is
  // found without a walk over every instance made so far.
  std::unordered_map<std::uint64_t, Ref<Instance>> firstAt;
  // Symbol goes in the high 32 bits and depth in the low 32; casting through uint32 stops negative
  // values from sign-extending over the other half. Example: symbol 5 and depth 2 give
  // 0x0000000500000002.
  auto keyOf = [](std::int32_t symbol, std::int32_t depth) {
    return (std::uint64_t{static_cast<std::uint32_t>(symbol)} << 32) | static_cast<std::uint32_t>(depth);
  };
  for (std::int32_t i = 1; i <= _totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame || !frame->objects) continue;
    for (const Value& item : frame->objects->items) {
      lime::system::EndRequest::checkpoint();
      auto object = item.as<FrameObject>();
      // UPDATE and DESTROY objects, and items that are not FrameObjects, make nothing here.
      if (!object || !FrameObjectType::is(object->type, FrameObjectType::CREATE)) continue;
      // An id that is already mapped keeps its first instance, so later CREATEs with the same id
      // are ignored.
      if (_activeInstancesByFrameObjectID->exists(object->id)) continue;
      const std::uint64_t key = keyOf(object->symbol, object->depth);
      Ref<Instance> instance;
      if (auto found = firstAt.find(key); found != firstAt.end()) instance = found->second;
      // A duplicate only gains an id mapping: it is not pushed to _activeInstances and not
      // updated, so the first CREATE's properties stand.
      bool duplicate = instance != nullptr;
      if (!duplicate) {
        // A missing library, symbol table or symbol skips the object without an error, and so does
        // a symbol that makes no display object.
        auto symbolOfObject = swf && swf->symbols ? swf->symbols->get(object->symbol).as<_internal::symbols::SWFSymbol>()
                                                  : nullptr;
        if (!symbolOfObject) continue;
        DisplayObject::Ptr displayObject = symbolOfObject->_createObject(swf);
        if (!displayObject) continue;
        // The quiet setters give the object its parent and stage without adding it to the child
        // list; the frame step places it.
        displayObject->setParentQuietly(self);
        displayObject->setStageQuietly(get_stage());
        // The instance is given i, the number of the first frame that creates it.
        instance = Instance::create(i, object->id, object->symbol, object->depth, displayObject, object->clipDepth);
      }
      _activeInstancesByFrameObjectID->set(object->id, Value(instance));
      if (!duplicate) {
        firstAt.emplace(key, instance);
        _activeInstances->push(Value(instance));
        // The first CREATE's properties are applied here, before any frame step runs.
        _updateDisplayObject(instance->displayObject, object);
      }
    }
  }

  // Single-frame timelines never play, and play() itself also refuses fewer than two frames.
  if (_totalFrames > 1) play();
  // A zero-delta step puts frame 1 on show; it must come before assignNamedChildren, which reads
  // the child list that the step fills.
  _enterFrame(0);
  assignNamedChildren();
}

// A child whose instance name is a stored field of the clip's class that can
// hold it lands there; of several children of one name, the last in child
// order. Names of properties, methods and fields of other types are left
// alone: writing them would drive a setter or corrupt the field.
void MovieClip::assignNamedChildren() {
  Value self(this->self<MovieClip>());
  // The loop walks a copy, so any change to children_ during the loop cannot disturb it.
  std::vector<DisplayObject::Ptr> children = children_;
  for (const DisplayObject::Ptr& child : children) {
    runtime::String name = child->get_name();
    if (name.isNull()) continue;
    Value value(child);
    // A later child of the same name overwrites an earlier one, which is why the last one in child
    // order wins.
    if (runtime::findFieldHolding(self, name.view(), value)) runtime::setPlainField(self, name.view(), value);
  }
}


// ------------------------------------------------------------- operations

void MovieClip::play() {
  // When there is no symbol, the clip is already playing or it has fewer than two frames, nothing
  // changes, not even _timeElapsed.
  if (!_symbol || _playing || _totalFrames < 2) return;
  _playing = true;
  // A clip without a library counts as rate 0, which gives a _frameTime of 0.
  _frameTime = frameTimeFor(_swf ? _swf->frameRate : 0);
  _timeElapsed = 0;
  steppingChanged();
}

// Only the flag changes; _frameTime and _timeElapsed stay as they are until the next play resets
// them.
void MovieClip::stop() { _playing = false; }

void MovieClip::gotoAndPlay(const Value& frame, std::optional<runtime::String>) {
  // play runs before the reference is resolved, so an unknown label throws after the clip has
  // already started playing.
  play();
  _goto(_resolveFrameReference(frame));
}

void MovieClip::gotoAndStop(const Value& frame, std::optional<runtime::String>) {
  // stop takes effect even when the frame reference then throws.
  stop();
  _goto(_resolveFrameReference(frame));
}

void MovieClip::nextFrame() {
  stop();
  // Past the last frame, _goto clamps back to it, so the timeline does not wrap.
  _goto(_currentFrame + 1);
}

void MovieClip::prevFrame() {
  stop();
  // Before frame 1, the clamp keeps frame 1.
  _goto(_currentFrame - 1);
}

void MovieClip::addFrameScript(std::int32_t index, const Value& method) {
  // A negative index is ignored, and index 0 names frame 1.
  if (index < 0) return;
  std::int32_t frame = index + 1;
  if (!method.isNull()) {
    if (!_frameScripts) _frameScripts = runtime::make<runtime::IntMap>();
    _frameScripts->set(frame, method);
  } else if (_frameScripts) {
    // A removal never creates the map, so removing before any script exists does nothing.
    _frameScripts->remove(frame);
  }
}

void MovieClip::_goto(std::int32_t frame) {
  if (!_symbol) return;
  // Example: frame 12 on a 10-frame timeline goes to 10; with 0 frames, std::min gives at most 0
  // and std::max lifts it to 1.
  frame = std::max(1, std::min(frame, _totalFrames));
  _currentFrame = frame;
  // A zero-delta step applies the new frame at once, whether or not the clip is playing.
  _enterFrame(0);
}

// A whole Float counts as the integer it holds, as the runtime's integer
// test does; values without a class of their own are named by their kind.
std::int32_t MovieClip::_resolveFrameReference(const Value& frame) {
  if (frame.isInt()) return frame.intValue();
  if (frame.isFloat()) {
    double f = frame.floatValue();
    // Example: 3.0 counts as 3, while 3.5, NaN and 1e10 fall through and, not being strings, reach
    // the invalid-type error.
    if (std::trunc(f) == f && f >= std::numeric_limits<std::int32_t>::min() &&
        f <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(f);
    }
  }
  if (frame.isString()) {
    // Labels are searched in frame order and the first exact match wins, so a repeated label
    // resolves to its earliest frame.
    for (const Value& v : _currentLabels->items) {
      auto label = v.as<FrameLabel>();
      if (label && label->_name == frame.stringValue()) return label->_frame;
    }
    errors::raise<errors::ArgumentError>("Error #2109: Frame label " + frame.stringValue().str() +
                                         " not found in scene.");
  }
  runtime::String kind = runtime::className(frame);
  // Example: null gives "Invalid type for frame null".
  std::string name = frame.isNull() ? "null" : kind.isNull() ? "Object" : kind.str();
  runtime::throwValue(Value("Invalid type for frame " + name));
}

void MovieClip::_updateFrameLabel() {
  // _currentFrameLabel is the label of exactly this frame, and null when the frame has none.
  Ref<Frame> frame = frameAt(_symbol ? _symbol->frames : nullptr, _currentFrame);
  _currentFrameLabel = frame ? frame->label : runtime::String();
  if (!_currentFrameLabel.isNull()) {
    _currentLabel = _currentFrameLabel;
    return;
  }
  // Otherwise _currentLabel is the last label before this frame, relying on _currentLabels being
  // in frame order. Example: with labels at 2 and 5, frame 4 gives the label of frame 2, and frame
  // 1 gives null.
  _currentLabel = runtime::String();
  for (const Value& v : _currentLabels->items) {
    auto label = v.as<FrameLabel>();
    if (!label) continue;
    if (label->_frame >= _currentFrame) break;
    _currentLabel = label->_name;
  }
}

void MovieClip::_stopAllMovieClips() {
  // Children are stopped first through the container's walk, and then this clip.
  DisplayObjectContainer::_stopAllMovieClips();
  stop();
}
// ------------------------------------------------------------ reflection

void MovieClip::registerClass() {
  using M = MovieClip;
  // Exposes the stored state under double-underscore names, the read-only properties, the public
  // and internal methods, and the static hand-over.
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
