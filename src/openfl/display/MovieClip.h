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
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "openfl/display/Sprite.h"

namespace openfl::_internal::swf {
class SWFLite;
}
namespace openfl::_internal::symbols {
class SpriteSymbol;
}
namespace openfl::_internal::timeline {
class FrameObject;
}

namespace openfl::display {

namespace _MovieClip {
class FrameSymbolInstance;
}

class MovieClip : public Sprite {
 public:
  using SWFLite = _internal::swf::SWFLite;
  using SpriteSymbol = _internal::symbols::SpriteSymbol;
  using FrameObject = _internal::timeline::FrameObject;
  using Instance = _MovieClip::FrameSymbolInstance;

  // new MovieClip(): builds from the pending hand-over when there is one.
  static runtime::Ref<MovieClip> create();
  static void registerClass();

  // ------------------------------------------------------------ properties
  std::int32_t get_currentFrame() const { return __currentFrame; }
  runtime::String get_currentFrameLabel() const { return __currentFrameLabel; }
  runtime::String get_currentLabel() const { return __currentLabel; }
  // The clip's own array of FrameLabel, not a copy.
  runtime::Ref<runtime::Array> get_currentLabels() const { return __currentLabels; }
  std::int32_t get_framesLoaded() const { return __totalFrames; }
  bool get_isPlaying() const { return __playing; }
  std::int32_t get_totalFrames() const { return __totalFrames; }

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
  void __fromSymbol(const runtime::Ref<SWFLite>& swf, const runtime::Ref<SpriteSymbol>& symbol);
  void __goto(std::int32_t frame);
  std::int32_t __resolveFrameReference(const runtime::Value& frame);
  void __updateFrameLabel();
  void __stopAllMovieClips() override;
  // The frame step.
  void __enterFrame(std::int32_t deltaTime) override;
  // A playing timeline needs frame steps even while hidden: its scripts run
  // and its frames pass whether or not anything shows. It needs them only
  // when its next frame is due, the rest of the time nothing changes.
  double __timeToNextChange() override;
  bool __evaluateFrameScripts(std::int32_t targetFrame);
  std::int32_t __getNextFrame(std::int32_t deltaTime);
  static std::int32_t __sortDepths(const runtime::Ref<Instance>& a, const runtime::Ref<Instance>& b);
  void __updateDisplayObject(const DisplayObject::Ptr& displayObject, const runtime::Ref<FrameObject>& frameObject);

  // Milliseconds per frame at a library frame rate: the whole part of
  // 1000 / rate, at least 1; 0 (time stands still) for a rate of 0 or below.
  static std::int32_t __frameTimeFor(double frameRate);

  bool enabled = false;
  runtime::Ref<runtime::Array> __activeInstances;            // of FrameSymbolInstance; null until built
  runtime::Ref<runtime::IntMap> __activeInstancesByFrameObjectID;  // frame object id -> FrameSymbolInstance
  std::int32_t __currentFrame = 0;
  runtime::String __currentFrameLabel;
  runtime::String __currentLabel;
  runtime::Ref<runtime::Array> __currentLabels;  // of FrameLabel, in frame order
  runtime::Ref<runtime::IntMap> __frameScripts;  // 1-based frame -> script; null until needed
  std::int32_t __frameTime = 0;
  std::int32_t __lastFrameScriptEval = 0;
  std::int32_t __lastFrameUpdate = 0;
  bool __playing = false;
  runtime::Ref<SWFLite> __swf;
  runtime::Ref<SpriteSymbol> __symbol;
  std::int32_t __timeElapsed = 0;
  std::int32_t __totalFrames = 0;

  // The hand-over from SpriteSymbol::__createObject to the next constructor.
  static runtime::Ref<SWFLite> __initSWF;
  static runtime::Ref<SpriteSymbol> __initSymbol;

 protected:
  void initMovieClip();

 private:
  void rebuildChildren();
  std::map<std::int32_t, runtime::Ref<Instance>> currentInstances();
  std::size_t placeInstances(const std::map<std::int32_t, runtime::Ref<Instance>>& current);
  void removeTimelineChildrenFrom(std::size_t from);
  void assignNamedChildren();
  std::int32_t frameCount() const;
};

}  // namespace openfl::display
