#pragma once
// The state a movie clip's timeline has reached: the instances its frame
// shows, by frame-object id, and for each display object the frame objects
// it has received, folded (for each property, the last frame object up to
// the frame that sets it). Moving forward applies only the frames passed;
// moving back starts from the nearest state kept on an earlier move back,
// or from the first frame. So a frame change costs what it changes and what
// the frame shows, not the timeline's history.
//
// The timeline is taken as it was when the clip was built: its frames are
// not read again for the frames already applied.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "openfl/display/DisplayObject.h"
#include "openfl/display/_MovieClip/FrameObjectProperties.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::_internal::timeline {
class FrameObject;
}
namespace openfl::filters {
class BitmapFilter;
}

namespace openfl::display::MovieClip_ {

class TimelineState {
 public:
  using FrameObject = _internal::timeline::FrameObject;
  using Shown = std::map<std::int32_t, runtime::Ref<FrameSymbolInstance>>;
  // For each property, the frame object that set it last (for the filters,
  // which every frame object sets, the last one received at all).
  using Setters = FrameObjectSetters;
  // A display object and its setters (valid until the next move).
  using Due = std::pair<DisplayObject::Ptr, const Setters*>;
  // What the timeline last gave an object's filters: the descriptions, and
  // the filter objects the object held right after. While it still holds
  // those very objects, program code has not replaced them.
  struct GivenFilters {
    runtime::Ref<runtime::Array> descriptions;
    std::vector<runtime::Ref<filters::BitmapFilter>> held;
  };

  // `frames` of the clip's symbol and the instances its build made, by
  // creating frame-object id.
  TimelineState(runtime::Ref<runtime::Array> frames, runtime::Ref<runtime::IntMap> byFrameObjectId);

  // Brings the state to `frame` (1-based). Answers the objects whose
  // properties must end as their setters left them, each once: every object
  // the frame shows (program code may have written to it meanwhile) and
  // every other one whose setters changed on the way. Giving those their
  // setters' values leaves what a replay of the frames from the first would.
  std::vector<Due> moveTo(std::int32_t frame);
  const Shown& shown() const { return shown_; }
  // Frame objects the last move read (kept states restored count their entries).
  std::size_t lastMoveWork() const { return lastMoveWork_; }
  GivenFilters& givenFilters(const DisplayObject* object) { return givenFilters_[object]; }

 private:
  struct Fold {
    DisplayObject::Ptr object;
    Setters sources;
    bool changed = false;
    std::uint64_t dueAt = 0;  // the move that last listed it as due
  };
  using Folds = std::unordered_map<const DisplayObject*, Fold>;
  struct Snapshot {
    Shown shown;
    Folds folds;
  };

  void apply(std::int32_t frame);
  void receive(const DisplayObject::Ptr& object, const runtime::Ref<FrameObject>& change);
  void restore(std::int32_t frame, const Snapshot* kept);
  void keepSnapshotIfDue(std::size_t work);
  std::size_t workUpTo(std::int32_t frame) const;
  std::size_t snapshotSpacing() const;
  std::vector<Due> takeDue();

  runtime::Ref<runtime::Array> frames_;
  runtime::Ref<runtime::IntMap> byId_;
  std::int32_t frame_ = 0;  // the frames 1..frame_ are applied
  Shown shown_;
  Folds folds_;
  std::vector<const DisplayObject*> changed_;
  // States at frames passed while moving back, so that stepping back again
  // replays from the nearest of them. Taken once the frames replayed since
  // the last one hold as many frame objects as the state, within a total
  // budget of entries, so they never cost more memory than that.
  std::map<std::int32_t, Snapshot> snapshots_;
  std::size_t snapshotEntries_ = 0;
  std::size_t workSinceSnapshot_ = 0;
  std::size_t lastMoveWork_ = 0;
  std::vector<std::size_t> workUpTo_;  // frame objects in the frames 1..i, at i
  std::uint64_t moves_ = 0;
  // Not part of the kept states: it describes the objects, not the timeline.
  std::unordered_map<const DisplayObject*, GivenFilters> givenFilters_;
};

}  // namespace openfl::display::MovieClip_
