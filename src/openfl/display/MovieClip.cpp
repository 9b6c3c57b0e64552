#include "openfl/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/FrameLabel.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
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

Ref<MovieClip::SWFLite> MovieClip::__initSWF;
Ref<MovieClip::SpriteSymbol> MovieClip::__initSymbol;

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
  __currentFrame = 1;
  __currentLabels = runtime::make<runtime::Array>();
  __totalFrames = 0;
  enabled = true;
  if (!__initSymbol) return;
  __swf = __initSWF;
  __symbol = __initSymbol;
  __initSWF = nullptr;
  __initSymbol = nullptr;
  __fromSymbol(__swf, __symbol);
}

std::int32_t MovieClip::__frameTimeFor(double frameRate) {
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
  return __symbol && __symbol->frames ? static_cast<std::int32_t>(__symbol->frames->length()) : 0;
}

// Every display object that any frame shows is made here, once; creating
// frame objects of the same symbol at the same depth share one object.
void MovieClip::__fromSymbol(const Ref<SWFLite>& swf, const Ref<SpriteSymbol>& symbol) {
  if (__activeInstances) return;
  __swf = swf;
  __symbol = symbol;
  __activeInstances = runtime::make<runtime::Array>();
  __activeInstancesByFrameObjectID = runtime::make<runtime::IntMap>();
  __currentFrame = 1;
  __lastFrameScriptEval = -1;
  __lastFrameUpdate = -1;
  __totalFrames = frameCount();
  const Ref<runtime::Array> frames = symbol ? symbol->frames : nullptr;

  for (std::int32_t i = 1; i <= __totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame) continue;
    if (!frame->label.isNull()) __currentLabels->push(Value(FrameLabel::create(frame->label, i)));
    Value script = frame->get_script();
    if (!script.isNull()) {
      if (!__frameScripts) __frameScripts = runtime::make<runtime::IntMap>();
      __frameScripts->set(i, script);
    } else if (!frame->scriptSource.isNull() && !__frameScripts) {
      __frameScripts = runtime::make<runtime::IntMap>();
    }
  }

  auto self = this->self<MovieClip>();
  for (std::int32_t i = 1; i <= __totalFrames; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame || !frame->objects) continue;
    for (const Value& item : frame->objects->items) {
      auto object = item.as<FrameObject>();
      if (!object || !isType(*object, FrameObjectType::CREATE)) continue;
      if (__activeInstancesByFrameObjectID->exists(object->id)) continue;
      Ref<Instance> instance;
      for (const Value& v : __activeInstances->items) {
        auto existing = v.as<Instance>();
        if (existing && existing->displayObject && existing->characterID == object->symbol &&
            existing->depth == object->depth) {
          instance = existing;
          break;
        }
      }
      bool duplicate = instance != nullptr;
      if (!duplicate) {
        auto symbolOfObject = swf && swf->symbols ? swf->symbols->get(object->symbol).as<_internal::symbols::SWFSymbol>()
                                                  : nullptr;
        if (!symbolOfObject) continue;
        DisplayObject::Ptr displayObject = symbolOfObject->__createObject(swf);
        if (!displayObject) continue;
        displayObject->__parent = self;
        displayObject->__stage = __stage;
        instance = Instance::create(i, object->id, object->symbol, object->depth, displayObject, object->clipDepth);
      }
      __activeInstancesByFrameObjectID->set(object->id, Value(instance));
      if (!duplicate) {
        __activeInstances->push(Value(instance));
        __updateDisplayObject(instance->displayObject, object);
      }
    }
  }

  if (__totalFrames > 1) play();
  __enterFrame(0);
  assignNamedChildren();
}

// A child whose instance name is a stored field of the clip's class that can
// hold it lands there; of several children of one name, the last in child
// order. Names of properties, methods and fields of other types are left
// alone: writing them would drive a setter or corrupt the field.
void MovieClip::assignNamedChildren() {
  Value self(this->self<MovieClip>());
  std::vector<DisplayObject::Ptr> children = __children;
  for (const DisplayObject::Ptr& child : children) {
    runtime::String name = child->get_name();
    if (name.isNull()) continue;
    Value value(child);
    if (runtime::findFieldHolding(self, name.view(), value)) runtime::setPlainField(self, name.view(), value);
  }
}

// ------------------------------------------------------------- operations

void MovieClip::play() {
  if (!__symbol || __playing || __totalFrames < 2) return;
  __playing = true;
  __frameTime = __frameTimeFor(__swf ? __swf->frameRate : 0);
  __timeElapsed = 0;
}

void MovieClip::stop() { __playing = false; }

void MovieClip::gotoAndPlay(const Value& frame, std::optional<runtime::String>) {
  play();
  __goto(__resolveFrameReference(frame));
}

void MovieClip::gotoAndStop(const Value& frame, std::optional<runtime::String>) {
  stop();
  __goto(__resolveFrameReference(frame));
}

void MovieClip::nextFrame() {
  stop();
  __goto(__currentFrame + 1);
}

void MovieClip::prevFrame() {
  stop();
  __goto(__currentFrame - 1);
}

void MovieClip::addFrameScript(std::int32_t index, const Value& method) {
  if (index < 0) return;
  std::int32_t frame = index + 1;
  if (!method.isNull()) {
    if (!__frameScripts) __frameScripts = runtime::make<runtime::IntMap>();
    __frameScripts->set(frame, method);
  } else if (__frameScripts) {
    __frameScripts->remove(frame);
  }
}

void MovieClip::__goto(std::int32_t frame) {
  if (!__symbol) return;
  frame = std::max(1, std::min(frame, __totalFrames));
  __currentFrame = frame;
  __enterFrame(0);
}

// A whole Float counts as the integer it holds, as the runtime's integer
// test does; values without a class of their own are named by their kind.
std::int32_t MovieClip::__resolveFrameReference(const Value& frame) {
  if (frame.isInt()) return frame.intValue();
  if (frame.isFloat()) {
    double f = frame.floatValue();
    if (std::trunc(f) == f && f >= std::numeric_limits<std::int32_t>::min() &&
        f <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(f);
    }
  }
  if (frame.isString()) {
    for (const Value& v : __currentLabels->items) {
      auto label = v.as<FrameLabel>();
      if (label && label->__name == frame.stringValue()) return label->__frame;
    }
    errors::raise<errors::ArgumentError>("Error #2109: Frame label " + frame.stringValue().str() +
                                         " not found in scene.");
  }
  runtime::String kind = runtime::className(frame);
  std::string name = frame.isNull() ? "null" : kind.isNull() ? "Object" : kind.str();
  runtime::throwValue(Value("Invalid type for frame " + name));
}

void MovieClip::__updateFrameLabel() {
  Ref<Frame> frame = frameAt(__symbol ? __symbol->frames : nullptr, __currentFrame);
  __currentFrameLabel = frame ? frame->label : runtime::String();
  if (!__currentFrameLabel.isNull()) {
    __currentLabel = __currentFrameLabel;
    return;
  }
  __currentLabel = runtime::String();
  for (const Value& v : __currentLabels->items) {
    auto label = v.as<FrameLabel>();
    if (!label) continue;
    if (label->__frame >= __currentFrame) break;
    __currentLabel = label->__name;
  }
}

void MovieClip::__stopAllMovieClips() {
  DisplayObjectContainer::__stopAllMovieClips();
  stop();
}

// ------------------------------------------------------------- frame step

// A playing clip with frame scripts that reaches no new frame ends its step
// at once: its children are not stepped on that tick.
void MovieClip::__enterFrame(std::int32_t deltaTime) {
  if (__symbol && __totalFrames > 0) {
    if (__playing) {
      std::int32_t next = __getNextFrame(deltaTime);
      if (next == __lastFrameScriptEval) return;
      if (__frameScripts) {
        if (next < __currentFrame) {
          if (!__evaluateFrameScripts(__totalFrames)) return;
          __currentFrame = 1;
        }
        if (!__evaluateFrameScripts(next)) return;
      } else {
        __currentFrame = next;
      }
    }
    if (__currentFrame != __lastFrameUpdate) {
      __updateFrameLabel();
      rebuildChildren();
      __lastFrameUpdate = __currentFrame;
    }
  }
  DisplayObjectContainer::__enterFrame(deltaTime);
}

/*
 * Steps between two frames only add to the elapsed time, so a playing clip
 * can wait for its next frame. Two cases keep a step on every tick as
 * before: a frame time that never advances (steps still run scripts that a
 * goto left pending), and a clip with frame scripts over children that move,
 * whose children are stepped only on the ticks where it reaches a frame, so
 * fewer ticks would hand them other times.
 */
double MovieClip::__timeToNextChange() {
  const double children = Sprite::__timeToNextChange();
  if (!__playing || !__symbol || __totalFrames <= 0) return children;
  if (__frameTime <= 0) return 0;
  if (__frameScripts && children < std::numeric_limits<double>::infinity()) return 0;
  return std::min(children, static_cast<double>(std::max(0, __frameTime - __timeElapsed)));
}

std::int32_t MovieClip::__getNextFrame(std::int32_t deltaTime) {
  if (__frameTime <= 0) {
    __timeElapsed = 0;
    return __currentFrame;
  }
  __timeElapsed += deltaTime;
  std::int64_t next = static_cast<std::int64_t>(__currentFrame) + __timeElapsed / __frameTime;
  if (next < 1) next = 1;
  if (next > __totalFrames) next = ((next - 1) % __totalFrames) + 1;
  __timeElapsed %= __frameTime;
  return static_cast<std::int32_t>(next);
}

bool MovieClip::__evaluateFrameScripts(std::int32_t targetFrame) {
  for (std::int32_t f = __currentFrame; f <= targetFrame; ++f) {
    if (f == __lastFrameScriptEval) continue;
    __lastFrameScriptEval = f;
    __currentFrame = f;
    if (__frameScripts && __frameScripts->exists(f)) {
      runtime::callValue(__frameScripts->get(f));
      if (__currentFrame != f) return false;
    }
    if (!__playing) break;
  }
  return true;
}

std::int32_t MovieClip::__sortDepths(const Ref<Instance>& a, const Ref<Instance>& b) { return a->depth - b->depth; }

namespace {

// The frame objects a replay applies to each display object, folded into one
// per object: the last to set a property decides it, as when they are
// applied one by one, but an object that the new frame leaves as it was sees
// no writes that the history undoes again (which would mark it for redrawing
// on every frame).
class FoldedChanges {
 public:
  void add(const DisplayObject::Ptr& object, const Ref<FrameObject>& change) {
    if (!object) return;
    auto [it, fresh] = indexOf_.try_emplace(object.get(), folded_.size());
    if (fresh) folded_.push_back({object, FrameObject::create()});
    FrameObject& net = *folded_[it->second].second;
    if (!change->name.isNull()) net.name = change->name;
    if (change->matrix) net.matrix = change->matrix;
    if (change->colorTransform) net.colorTransform = change->colorTransform;
    net.filters = change->filters;  // every change sets the filters, none when null
    if (!change->visible.isNull()) net.visible = change->visible;
    if (!change->blendMode.isNull()) net.blendMode = change->blendMode;
  }
  const std::vector<std::pair<DisplayObject::Ptr, Ref<FrameObject>>>& folded() const { return folded_; }

 private:
  std::vector<std::pair<DisplayObject::Ptr, Ref<FrameObject>>> folded_;  // in the order first met
  std::unordered_map<const DisplayObject*, std::size_t> indexOf_;
};

}  // namespace

// The timeline's history is replayed from frame 1, so each object ends with
// what the last frame object that concerns it set. Objects are placed in
// depth order at the front of the child list; children that program code
// added stay after them.
void MovieClip::rebuildChildren() {
  const std::map<std::int32_t, Ref<Instance>> current = currentInstances();
  const std::size_t placed = placeInstances(current);
  removeTimelineChildrenFrom(placed);
}

// The instances the current frame shows, by frame-object id, each with every
// frame object up to this frame applied to its display object.
std::map<std::int32_t, Ref<MovieClip::Instance>> MovieClip::currentInstances() {
  std::map<std::int32_t, Ref<Instance>> current;
  FoldedChanges changes;
  const Ref<runtime::Array>& frames = __symbol->frames;
  for (std::int32_t i = 1; i <= __currentFrame; ++i) {
    Ref<Frame> frame = frameAt(frames, i);
    if (!frame || !frame->objects) continue;
    for (const Value& item : frame->objects->items) {
      auto object = item.as<FrameObject>();
      if (!object) continue;
      if (isType(*object, FrameObjectType::CREATE)) {
        auto instance = __activeInstancesByFrameObjectID->get(object->id).as<Instance>();
        if (!instance) continue;
        current[object->id] = instance;
        changes.add(instance->displayObject, object);
      } else if (isType(*object, FrameObjectType::UPDATE)) {
        auto it = current.find(object->id);
        if (it != current.end()) changes.add(it->second->displayObject, object);
      } else if (isType(*object, FrameObjectType::DESTROY)) {
        current.erase(object->id);
      }
    }
  }
  for (const auto& [object, change] : changes.folded()) __updateDisplayObject(object, change);
  return current;
}

// Puts the shown instances' objects first in the child list, in depth order,
// each under the first mask (in id order) whose depth range covers it. An
// instance stored under two ids is placed once. Answers how many were placed.
std::size_t MovieClip::placeInstances(const std::map<std::int32_t, Ref<Instance>>& current) {
  std::vector<Ref<Instance>> shown;
  std::vector<Ref<Instance>> masks;
  for (const auto& [id, instance] : current) {
    if (std::find(shown.begin(), shown.end(), instance) != shown.end()) continue;
    shown.push_back(instance);
    if (instance->clipDepth > 0) masks.push_back(instance);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Ref<Instance>& a, const Ref<Instance>& b) { return __sortDepths(a, b) < 0; });

  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Ref<Instance>& instance = shown[i];
    const DisplayObject::Ptr& child = instance->displayObject;
    if (!child) continue;
    auto index = static_cast<std::int32_t>(i);
    if (getChildAt(index) != child) addChildAt(child, std::min(index, get_numChildren()));
    if (masks.empty()) continue;
    DisplayObject::Ptr mask;
    for (const Ref<Instance>& m : masks) {
      if (m->depth < instance->depth && instance->depth <= m->clipDepth) {
        mask = m->displayObject;
        break;
      }
    }
    if (mask) child->set_mask(mask);
    else if (child->get_mask()) child->set_mask(nullptr);
  }
  return shown.size();
}

// Takes out the children from index `from` on that are objects of this
// timeline; children that program code added stay.
void MovieClip::removeTimelineChildrenFrom(std::size_t from) {
  auto isTimelineObject = [&](const DisplayObject::Ptr& child) {
    for (const Value& v : __activeInstances->items) {
      auto instance = v.as<Instance>();
      if (instance && instance->displayObject == child) return true;
    }
    return false;
  };
  for (std::size_t i = from; i < __children.size();) {
    DisplayObject::Ptr child = __children[i];
    if (isTimelineObject(child)) removeChild(child);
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

}  // namespace

// An unchanged matrix is not written again, so that an object the frame
// leaves in place is not marked for redrawing.
void MovieClip::__updateDisplayObject(const DisplayObject::Ptr& displayObject, const Ref<FrameObject>& frameObject) {
  if (!displayObject || !frameObject) return;
  if (!frameObject->name.isNull()) displayObject->set_name(frameObject->name);
  if (frameObject->matrix) {
    geom::Affine m = frameObject->matrix->toAffine();
    if (!(displayObject->__getLocalMatrix() == m)) displayObject->__setLocalMatrix(m);
  }
  if (frameObject->colorTransform) displayObject->__setColorTransform(frameObject->colorTransform->toValue());
  std::vector<Ref<filters::BitmapFilter>> list;
  if (frameObject->filters) {
    for (const Value& description : frameObject->filters->items) {
      if (auto filter = makeFilter(description)) list.push_back(filter);
    }
  }
  displayObject->setFilters(list);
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
      .field("__activeInstances", &M::__activeInstances)
      .field("__activeInstancesByFrameObjectID", &M::__activeInstancesByFrameObjectID)
      .field("__currentFrame", &M::__currentFrame)
      .field("__currentFrameLabel", &M::__currentFrameLabel)
      .field("__currentLabel", &M::__currentLabel)
      .field("__currentLabels", &M::__currentLabels)
      .field("__frameScripts", &M::__frameScripts)
      .field("__frameTime", &M::__frameTime)
      .field("__lastFrameScriptEval", &M::__lastFrameScriptEval)
      .field("__lastFrameUpdate", &M::__lastFrameUpdate)
      .field("__playing", &M::__playing)
      .field("__swf", &M::__swf)
      .field("__symbol", &M::__symbol)
      .field("__timeElapsed", &M::__timeElapsed)
      .field("__totalFrames", &M::__totalFrames)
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
      .method("__fromSymbol", &M::__fromSymbol)
      .method("__goto", &M::__goto)
      .method("__resolveFrameReference", &M::__resolveFrameReference)
      .method("__updateFrameLabel", &M::__updateFrameLabel)
      .method("__stopAllMovieClips", &M::__stopAllMovieClips)
      .method("__enterFrame", &M::__enterFrame)
      .method("__evaluateFrameScripts", &M::__evaluateFrameScripts)
      .method("__getNextFrame", &M::__getNextFrame)
      .method("__updateDisplayObject", &M::__updateDisplayObject)
      .staticMethod("__sortDepths", &M::__sortDepths)
      .staticVar("__initSWF", &M::__initSWF)
      .staticVar("__initSymbol", &M::__initSymbol);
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
// sprite that is already being built further out, or one nested too deep,
// yields null, which the frame's build skips like a missing symbol.
Ref<display::DisplayObject> SpriteSymbol::__createObject(const Ref<swf::SWFLite>& swf) {
  using display::MovieClip;
  auto& chain = spritesBeingBuilt();
  if (chain.size() >= kMaxSpriteNesting || std::find(chain.begin(), chain.end(), this) != chain.end()) return nullptr;
  chain.push_back(this);
  struct ClearHandOver {
    ~ClearHandOver() {
      MovieClip::__initSWF = nullptr;
      MovieClip::__initSymbol = nullptr;
      spritesBeingBuilt().pop_back();
    }
  } clear;
  MovieClip::__initSWF = swf;
  MovieClip::__initSymbol = self<SpriteSymbol>();
  const runtime::ClassInfo* cls = className.isNull() ? nullptr : runtime::registry().findClass(className.view());
  if (!cls && !baseClassName.isNull()) cls = runtime::registry().findClass(baseClassName.view());
  if (!cls) return MovieClip::create();
  return std::dynamic_pointer_cast<MovieClip>(cls->construct({}));
}

}  // namespace openfl::_internal::symbols
