#pragma once
// openfl.display.MovieClip: a sprite that plays the timeline of one sprite
// symbol of a loaded symbol library. Frames are numbered from 1 (except in
// addFrameScript, whose index is 0-based).
//
// A clip is built once, at construction, when a sprite symbol was handed over
// (SpriteSymbol::__createObject sets __initSWF and __initSymbol and then
// constructs the clip): every display object that any frame shows is made
// then, and each frame step only places, re-applies and removes them. A clip
// made with nothing handed over has no timeline: a plain container whose
// timeline operations do nothing.
//
// A class that extends MovieClip calls initMovieClip() first in its own
// construction, as it would call the base constructor; children of the
// timeline whose instance name matches one of its stored fields that can
// hold them land in that field.
//
// Its definitions: MovieClip.cpp (construction, the build, the operations,
// the by-name declaration), _MovieClip/FrameStep.cpp (the frame step and the
// rebuild of the child list) and _MovieClip/Sleep.cpp (how far ahead the
// timeline next matters, for the loop's sleep).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "openfl/display/Sprite.h"

namespace openfl::_internal::swf {
class SWFLite;
}
namespace openfl::_internal::symbols {
class SpriteSymbol;
}
namespace openfl::_internal::timeline {
class Frame;
class FrameObject;
}

namespace openfl::display {

namespace MovieClip_ {
class FrameSymbolInstance;
class TimelineState;
}

class MovieClip : public Sprite {
 public:
  using SWFLite = _internal::swf::SWFLite;
  using SpriteSymbol = _internal::symbols::SpriteSymbol;
  using FrameObject = _internal::timeline::FrameObject;
  using Instance = MovieClip_::FrameSymbolInstance;

  // new MovieClip(): builds from the pending hand-over when there is one.
  static runtime::Ref<MovieClip> create();
  static void registerClass();

  // ------------------------------------------------------------ properties
  std::int32_t get_currentFrame() const { return _currentFrame; }
  runtime::String get_currentFrameLabel() const { return _currentFrameLabel; }
  runtime::String get_currentLabel() const { return _currentLabel; }
  // The clip's own array of FrameLabel, not a copy.
  runtime::Ref<runtime::Array> get_currentLabels() const { return _currentLabels; }
  std::int32_t get_framesLoaded() const { return _totalFrames; }
  bool get_isPlaying() const { return _playing; }
  std::int32_t get_totalFrames() const { return _totalFrames; }

  // ------------------------------------------------------------ operations
  void play();
  void stop();
  // `frame` is a frame number or a label; the scene is ignored.
  void gotoAndPlay(const runtime::Value& frame, std::optional<runtime::String> scene = {});
  void gotoAndStop(const runtime::Value& frame, std::optional<runtime::String> scene = {});
  void nextFrame();
  void prevFrame();
  // Index 0-based (frame index + 1); a null method removes the frame's script.
  void addFrameScript(std::int32_t index, const runtime::Value& method);

  // --------------------------------------------------------- for the system
  void _fromSymbol(const runtime::Ref<SWFLite>& swf, const runtime::Ref<SpriteSymbol>& symbol);
  void _goto(std::int32_t frame);
  std::int32_t _resolveFrameReference(const runtime::Value& frame);
  void _updateFrameLabel();
  void _stopAllMovieClips() override;
  // The frame step.
  void _enterFrame(std::int32_t deltaTime) override;
  // Milliseconds to the first frame of a playing timeline whose step may
  // run code, or change what is drawn when shown; its children's own answer
  // when that is sooner. The frames between, which change nothing anyone
  // sees, are stepped later by the loop, in order.
  double timeToNextChangeIn(ChangeScope scope) override;
  bool stepsByItself() override;
  bool _evaluateFrameScripts(std::int32_t targetFrame);
  std::int32_t _getNextFrame(std::int32_t deltaTime);
  static std::int32_t _sortDepths(const runtime::Ref<Instance>& a, const runtime::Ref<Instance>& b);
  void _updateDisplayObject(const DisplayObject::Ptr& displayObject, const runtime::Ref<FrameObject>& frameObject);

  // Milliseconds per frame at a library frame rate: the whole part of
  // 1000 / rate, at least 1; 0 (time stands still) for a rate of 0 or below.
  static std::int32_t frameTimeFor(double frameRate);

  bool enabled = false;
  runtime::Ref<runtime::Array> _activeInstances;            // of FrameSymbolInstance; null until built
  runtime::Ref<runtime::IntMap> _activeInstancesByFrameObjectID;  // frame object id -> FrameSymbolInstance
  std::int32_t _currentFrame = 0;
  runtime::String _currentFrameLabel;
  runtime::String _currentLabel;
  runtime::Ref<runtime::Array> _currentLabels;  // of FrameLabel, in frame order
  runtime::Ref<runtime::IntMap> _frameScripts;  // 1-based frame -> script; null until needed
  std::int32_t _frameTime = 0;
  std::int32_t _lastFrameScriptEval = 0;
  std::int32_t _lastFrameUpdate = 0;
  bool _playing = false;
  runtime::Ref<SWFLite> _swf;
  runtime::Ref<SpriteSymbol> _symbol;
  std::int32_t _timeElapsed = 0;
  std::int32_t _totalFrames = 0;

  // The hand-over from SpriteSymbol::__createObject to the next constructor.
  static runtime::Ref<SWFLite> _initSWF;
  static runtime::Ref<SpriteSymbol> _initSymbol;

 protected:
  void initMovieClip();

 private:
  void rebuildChildren();
  std::size_t placeInstances(const std::map<std::int32_t, runtime::Ref<Instance>>& current);
  void placeUnlisted(const DisplayObject::Ptr& child, std::size_t index);
  void removeTimelineChildrenFrom(std::size_t from);
  void assignNamedChildren();
  std::int32_t frameCount() const;
  static runtime::Ref<_internal::timeline::Frame> frameAt(const runtime::Ref<runtime::Array>& frames,
                                                          std::int32_t number);

  // ------------------------------------------------------------- sleeping
  // Found once: the timeline never changes. (No member initializers: it is
  // made in an optional of the class it is declared in.)
  struct SleepFacts {
    std::vector<bool> changes;    // by frame number: it has frame objects
    std::vector<bool> movesList;  // by frame number: it creates or destroys objects
    bool changesAfterFirst;
    bool movesListAfterFirst;
    std::vector<DisplayObject::Ptr> comeAndGo;  // the objects some frames show and others do not
  };
  // A child as the last rebuild left it, in what a rebuild writes.
  struct LeftChild {
    static LeftChild of(const DisplayObject::Ptr& child);
    bool operator==(const LeftChild& other) const;
    DisplayObject::Ptr object;
    geom::Affine matrix;
    geom::ColorXform colorTransform;
    bool visible;
    BlendMode blendMode;
    const DisplayObject* mask;
    std::vector<const filters::BitmapFilter*> filters;
  };
  const SleepFacts& sleepFacts();
  std::int32_t framesToNextEvent(bool shown);
  bool timelineObjectIsAMask() const;
  bool placementRunsCode();
  void noteChildrenAsLeft();
  bool childrenAsLeft() const;
  std::optional<SleepFacts> sleepFacts_;
  std::vector<LeftChild> leftChildren_;
  bool childrenNoted_ = false;
  // The frame the timeline's objects were last brought to, made at the first rebuild.
  std::shared_ptr<MovieClip_::TimelineState> timeline_;
  // The display objects of _activeInstances, found at the first removal.
  std::shared_ptr<std::unordered_set<const DisplayObject*>> timelineObjects_;
};

}  // namespace openfl::display
