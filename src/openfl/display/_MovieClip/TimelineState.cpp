#include "openfl/display/_MovieClip/TimelineState.h"

#include <algorithm>
#include <limits>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"

namespace openfl::display::MovieClip_ {

using _internal::timeline::Frame;
using _internal::timeline::FrameObjectType;
using runtime::Ref;
using runtime::Value;

namespace {

// Entries (shown instances and folds) that the kept states of one clip may hold together.
constexpr std::size_t kSnapshotBudget = std::size_t{1} << 17;
// Fewer frame objects than this between two kept states are replayed rather than kept.
constexpr std::size_t kLeastSpacing = 1024;

Ref<runtime::Array> objectsOf(const Ref<runtime::Array>& frames, std::int32_t number) {
  if (!frames || number < 1 || static_cast<std::size_t>(number) > frames->length()) return nullptr;
  auto frame = frames->get(static_cast<std::size_t>(number - 1)).as<Frame>();
  return frame ? frame->objects : nullptr;
}

}  // namespace

TimelineState::TimelineState(Ref<runtime::Array> frames, Ref<runtime::IntMap> byFrameObjectId)
    : frames_(std::move(frames)), byId_(std::move(byFrameObjectId)) {
  const std::int32_t count = frames_ ? static_cast<std::int32_t>(frames_->length()) : 0;
  workUpTo_.assign(static_cast<std::size_t>(count) + 1, 0);
  for (std::int32_t i = 1; i <= count; ++i) {
    auto objects = objectsOf(frames_, i);
    workUpTo_[i] = workUpTo_[i - 1] + (objects ? objects->length() : 0);
  }
}

std::size_t TimelineState::workUpTo(std::int32_t frame) const {
  if (frame <= 0 || workUpTo_.empty()) return 0;
  return workUpTo_[std::min(static_cast<std::size_t>(frame), workUpTo_.size() - 1)];
}

/*
 * The state starts from where it is when the frame lies ahead, or from the
 * nearest kept state at or before the frame (or from nothing) when that
 * replays fewer frame objects, counting a kept state's entries as the work
 * of restoring it. A move that replays more than one frame keeps states on
 * the way, for the moves after it.
 */
std::vector<TimelineState::Due> TimelineState::moveTo(std::int32_t frame) {
  const std::size_t target = workUpTo(frame);
  const bool ahead = frame_ <= frame;
  std::size_t cost = ahead ? target - workUpTo(frame_) : std::numeric_limits<std::size_t>::max();
  bool restart = target < cost;
  cost = std::min(cost, target);
  const Snapshot* from = nullptr;
  std::int32_t fromFrame = 0;
  if (auto kept = snapshots_.upper_bound(frame); kept != snapshots_.begin()) {
    --kept;
    const std::size_t restoring = kept->second.shown.size() + kept->second.folds.size();
    if (restoring + target - workUpTo(kept->first) < cost) {
      cost = restoring + target - workUpTo(kept->first);
      restart = true;
      from = &kept->second;
      fromFrame = kept->first;
    }
  }
  lastMoveWork_ = cost;
  if (restart) restore(fromFrame, from);
  const bool replay = frame - frame_ > 1;
  workSinceSnapshot_ = 0;
  while (frame_ < frame) {
    ++frame_;
    apply(frame_);
    if (replay) keepSnapshotIfDue(workUpTo(frame_) - workUpTo(frame_ - 1));
    lime::system::EndRequest::checkpoint();
  }
  return takeDue();
}

// Frame objects in order: a creation shows the instance made for its id (a
// duplicate's too) and hands it the frame object; an update reaches the
// instance its id shows; a destruction takes the id away.
void TimelineState::apply(std::int32_t frame) {
  auto objects = objectsOf(frames_, frame);
  if (!objects) return;
  for (const Value& item : objects->items) {
    auto object = item.as<FrameObject>();
    if (!object) continue;
    if (FrameObjectType::is(object->type, FrameObjectType::CREATE)) {
      auto instance = byId_ ? byId_->get(object->id).as<FrameSymbolInstance>() : nullptr;
      if (!instance) continue;
      shown_[object->id] = instance;
      receive(instance->displayObject, object);
    } else if (FrameObjectType::is(object->type, FrameObjectType::UPDATE)) {
      auto it = shown_.find(object->id);
      if (it != shown_.end()) receive(it->second->displayObject, object);
    } else if (FrameObjectType::is(object->type, FrameObjectType::DESTROY)) {
      shown_.erase(object->id);
    }
  }
}

void TimelineState::receive(const DisplayObject::Ptr& object, const Ref<FrameObject>& change) {
  if (!object) return;
  auto [it, fresh] = folds_.try_emplace(object.get());
  Fold& fold = it->second;
  if (fresh) fold.object = object;
  Setters next = fold.sources;
  next.receive(change);
  if (!fresh && next == fold.sources) return;
  fold.sources = std::move(next);
  if (!fold.changed) {
    fold.changed = true;
    changed_.push_back(object.get());
  }
}

/*
 * A restart: the state becomes the kept one (or nothing). A replay from the
 * first frame would hand again every object its fold up to the frame; only
 * the objects whose fold there differs from the one they were last handed
 * need it, since the others would get what they already hold. Objects the
 * frame has not reached yet get nothing, as in the replay.
 */
void TimelineState::restore(std::int32_t frame, const Snapshot* kept) {
  Folds before = std::move(folds_);
  frame_ = frame;
  shown_ = kept ? kept->shown : Shown{};
  folds_ = kept ? kept->folds : Folds{};
  changed_.clear();
  for (auto& [object, fold] : folds_) {
    auto previous = before.find(object);
    if (previous != before.end() && previous->second.sources == fold.sources) continue;
    fold.changed = true;
    changed_.push_back(object);
  }
}

// As many frame objects replayed as the state holds, and at least
// kLeastSpacing, make the next kept state worth its memory; within the
// budget, the spacing grows with the timeline so that the kept states span
// all of it.
std::size_t TimelineState::snapshotSpacing() const {
  const std::size_t state = std::max<std::size_t>(1, shown_.size() + folds_.size());
  const std::size_t affordable = std::max<std::size_t>(1, kSnapshotBudget / state);
  return std::max({kLeastSpacing, state, (workUpTo_.empty() ? 0 : workUpTo_.back()) / affordable});
}

void TimelineState::keepSnapshotIfDue(std::size_t work) {
  workSinceSnapshot_ += work;
  if (workSinceSnapshot_ < snapshotSpacing() || snapshots_.contains(frame_)) return;
  const std::size_t entries = shown_.size() + folds_.size();
  if (snapshotEntries_ + entries > kSnapshotBudget) return;
  Snapshot& kept = snapshots_[frame_];
  kept.shown = shown_;
  kept.folds = folds_;
  for (auto& [object, fold] : kept.folds) fold.changed = false;
  snapshotEntries_ += entries;
  workSinceSnapshot_ = 0;
}

// The objects whose setters changed, then the shown ones not listed yet.
std::vector<TimelineState::Due> TimelineState::takeDue() {
  ++moves_;
  std::vector<Due> due;
  due.reserve(changed_.size() + shown_.size());
  auto list = [&](Fold& fold) {
    if (fold.dueAt == moves_) return;
    fold.dueAt = moves_;
    due.emplace_back(fold.object, &fold.sources);
  };
  for (const DisplayObject* object : changed_) {
    auto it = folds_.find(object);
    if (it == folds_.end() || !it->second.changed) continue;
    it->second.changed = false;
    list(it->second);
  }
  changed_.clear();
  for (const auto& [id, instance] : shown_) {
    if (!instance->displayObject) continue;
    if (auto it = folds_.find(instance->displayObject.get()); it != folds_.end()) list(it->second);
  }
  return due;
}

}  // namespace openfl::display::MovieClip_
