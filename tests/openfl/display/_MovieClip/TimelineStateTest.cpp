// A clip's timeline moves from the frame it was at, yet every frame change
// must leave what a replay of the timeline from frame 1 leaves. Crafted
// random timelines (creations, duplicates, updates of every property,
// destructions, masks, frames sharing one list of frame objects) are driven
// through random navigation; after each move the clip is compared with a
// replay made the slow way on a twin clip of the same symbol: the child list
// in order, the masks, and the properties of every object the timeline made.
// Between moves, program code writes properties of shown children (the same
// writes on both clips), which the next frame change must undo wherever the
// timeline sets that property.
#include "openfl/display/_MovieClip/TimelineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/display/Codes.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BitmapFilter.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/GlowFilter.h"
#include "openfl/geom/ColorTransform.h"
#include "support/TimelineFixtures.h"

using openfl::display::DisplayObject;
using openfl::display::MovieClip;
using openfl::display::MovieClip_::FrameSymbolInstance;
using openfl::display::Stage;
using openfl::_internal::timeline::FrameObject;
using openfl::_internal::timeline::FrameObjectType;
using runtime::Ref;
using runtime::Value;
using support::TimelineLibrary;

namespace {

constexpr std::int32_t kSprite = 100;

// A random timeline: `frames` frames of up to `perFrame` frame objects over
// ids 1..12, three shapes, depths 1..8.
Ref<TimelineLibrary::SpriteSymbol> randomTimeline(TimelineLibrary& lib, std::mt19937& random, std::int32_t frames,
                                                  int perFrame) {
  for (std::int32_t s = 1; s <= 3; ++s) lib.rect(s, 0x112233 * s, 5 + s, 4 + s);
  auto symbol = lib.sprite(kSprite, frames);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto dress = [&](const Ref<FrameObject>& o) {
    if (pick(2)) o->matrix = TimelineLibrary::at(pick(50), pick(50));
    if (pick(4) == 0) o->name = runtime::String("n" + std::to_string(pick(5)));
    if (pick(4) == 0) o->colorTransform = openfl::geom::ColorTransform::create(0.5 * pick(3), 1, 1, 1, pick(9));
    if (pick(4) == 0) {
      std::vector<Value> filters;
      for (int k = pick(3); k > 0; --k) filters.emplace_back(openfl::_internal::swf::FilterType::BlurFilter(k, 2, 1));
      o->filters = runtime::make<runtime::Array>(filters);
    }
    if (pick(5) == 0) o->visible = Value(pick(2) == 1);
    if (pick(6) == 0) o->blendMode = Value(pick(3));
  };
  for (std::int32_t f = 1; f <= frames; ++f) {
    if (f > 2 && pick(5) == 0) {  // a frame sharing the objects of an earlier one
      TimelineLibrary::frame(symbol, f)->objects = TimelineLibrary::frame(symbol, 1 + pick(f - 1))->objects;
      continue;
    }
    for (int n = pick(perFrame + 1); n > 0; --n) {
      const std::int32_t id = 1 + pick(12);
      switch (pick(4)) {
        case 0:
        case 1: {
          auto o = TimelineLibrary::create(symbol, f, id, 1 + pick(3), 1 + pick(8));
          if (pick(6) == 0) o->clipDepth = o->depth + 1 + pick(4);
          dress(o);
          break;
        }
        case 2: dress(TimelineLibrary::update(symbol, f, id)); break;
        default: TimelineLibrary::destroy(symbol, f, id); break;
      }
    }
  }
  return symbol;
}

Ref<MovieClip> build(const TimelineLibrary& lib, const Ref<TimelineLibrary::SpriteSymbol>& symbol) {
  return std::dynamic_pointer_cast<MovieClip>(symbol->_createObject(lib.swf));
}

std::vector<Ref<FrameSymbolInstance>> instancesOf(const MovieClip& clip) {
  std::vector<Ref<FrameSymbolInstance>> out;
  for (const Value& v : clip._activeInstances->items) out.push_back(v.as<FrameSymbolInstance>());
  return out;
}

/*
 * The slow way, on the twin clip's objects: every rebuild replays frames
 * 1..F, folds each object's frame objects and applies the fold, then orders
 * the shown instances by depth (ties in id order) and finds their masks.
 * The twin's own child list is not used: the expected order and masks are
 * kept as instance indexes.
 */
class Replay {
 public:
  explicit Replay(const Ref<MovieClip>& twin) : twin_(twin), instances_(instancesOf(*twin)) {
    for (std::size_t k = 0; k < instances_.size(); ++k) index_[instances_[k].get()] = static_cast<int>(k);
    masks_.assign(instances_.size(), -1);
    for (std::size_t k = 0; k < instances_.size(); ++k) {
      const DisplayObject::Ptr mask = instances_[k]->displayObject->get_mask();
      for (std::size_t m = 0; m < instances_.size(); ++m) {
        if (mask && instances_[m]->displayObject == mask) masks_[k] = static_cast<int>(m);
      }
    }
  }

  void rebuild(std::int32_t frame) {
    std::map<std::int32_t, Ref<FrameSymbolInstance>> current;
    std::vector<DisplayObject::Ptr> order;
    std::unordered_map<const DisplayObject*, Ref<FrameObject>> folds;
    auto fold = [&](const DisplayObject::Ptr& o, const Ref<FrameObject>& change) {
      auto [it, fresh] = folds.try_emplace(o.get(), nullptr);
      if (fresh) {
        it->second = FrameObject::create();
        order.push_back(o);
      }
      FrameObject& net = *it->second;
      if (!change->name.isNull()) net.name = change->name;
      if (change->matrix) net.matrix = change->matrix;
      if (change->colorTransform) net.colorTransform = change->colorTransform;
      net.filters = change->filters;
      if (!change->visible.isNull()) net.visible = change->visible;
      if (!change->blendMode.isNull()) net.blendMode = change->blendMode;
    };
    for (std::int32_t f = 1; f <= frame; ++f) {
      for (const Value& item : TimelineLibrary::frame(twin_->_symbol, f)->objects->items) {
        auto o = item.as<FrameObject>();
        if (FrameObjectType::is(o->type, FrameObjectType::CREATE)) {
          auto instance = twin_->_activeInstancesByFrameObjectID->get(o->id).as<FrameSymbolInstance>();
          if (!instance) continue;
          current[o->id] = instance;
          fold(instance->displayObject, o);
        } else if (FrameObjectType::is(o->type, FrameObjectType::UPDATE)) {
          if (auto it = current.find(o->id); it != current.end()) fold(it->second->displayObject, o);
        } else {
          current.erase(o->id);
        }
      }
    }
    for (const auto& o : order) twin_->_updateDisplayObject(o, folds[o.get()]);

    std::vector<Ref<FrameSymbolInstance>> shown, masks;
    std::unordered_set<const FrameSymbolInstance*> taken;
    for (const auto& [id, instance] : current) {
      if (!taken.insert(instance.get()).second) continue;
      shown.push_back(instance);
      if (instance->clipDepth > 0) masks.push_back(instance);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->depth < b->depth; });
    children_.clear();
    for (const auto& instance : shown) {
      const int k = index_.at(instance.get());
      children_.push_back(k);
      written_.erase(k);
      if (masks.empty()) continue;
      masks_[k] = -1;
      for (const auto& mask : masks) {
        if (mask->depth < instance->depth && instance->depth <= mask->clipDepth) {
          masks_[k] = index_.at(mask.get());
          break;
        }
      }
    }
  }

  // Program code writes a property of instance `k`, a shown child, on the
  // clip and the twin alike.
  void write(const MovieClip& clip, int k, std::mt19937& random) {
    written_.insert(k);
    const auto pick = static_cast<int>(random() % 7);
    for (const DisplayObject::Ptr& o : {instancesOf(clip)[k]->displayObject, instances_[k]->displayObject}) {
      switch (pick) {
        case 0: o->setLocalMatrix(openfl::geom::Affine{2, 0, 0, 2, 77, -3}); break;
        case 1: o->setColorTransform(openfl::geom::ColorXform{0.25, 1, 1, 0.5, 9, 0, 0, 0}); break;
        case 2: {
          auto filters = runtime::make<runtime::Array>();
          filters->push(Value(openfl::filters::GlowFilter::create(0xFF00FF)));
          o->set_filters(filters);
          break;
        }
        case 3: o->set_filters(nullptr); break;
        case 4: o->set_visible(!o->get_visible()); break;
        case 5: o->set_blendMode(openfl::display::BlendMode::MULTIPLY); break;
        default: o->set_name(runtime::String("written")); break;
      }
    }
  }

  // The clip matches the replay: its timeline children in order, their
  // masks, and every property the timeline sets on each of its objects.
  void expectMatches(const MovieClip& clip, const std::string& step) const {
    SCOPED_TRACE(step);
    const auto mine = instancesOf(clip);
    ASSERT_EQ(mine.size(), instances_.size());
    std::unordered_map<const DisplayObject*, int> indexOf;
    for (std::size_t k = 0; k < mine.size(); ++k) indexOf[mine[k]->displayObject.get()] = static_cast<int>(k);
    std::vector<int> children;
    for (std::int32_t i = 0; i < clip.get_numChildren(); ++i) children.push_back(indexOf.at(clip.getChildAt(i).get()));
    EXPECT_EQ(children, children_);
    for (std::size_t k = 0; k < mine.size(); ++k) {
      if (writtenUnshown(static_cast<int>(k))) continue;
      SCOPED_TRACE("instance " + std::to_string(k));
      const DisplayObject& got = *mine[k]->displayObject;
      const DisplayObject& want = *instances_[k]->displayObject;
      EXPECT_EQ(got.get_name().str(), want.get_name().str());
      EXPECT_EQ(got.getLocalMatrix(), want.getLocalMatrix());
      EXPECT_EQ(got.getColorTransform(), want.getColorTransform());
      const auto& gotFilters = got.getFilterObjects();
      const auto& wantFilters = want.getFilterObjects();
      EXPECT_TRUE(std::equal(gotFilters.begin(), gotFilters.end(), wantFilters.begin(), wantFilters.end(),
                             [](const auto& a, const auto& b) { return a->sameAs(*b); }))
          << gotFilters.size() << " filters, want " << wantFilters.size();
      EXPECT_EQ(got.get_visible(), want.get_visible());
      EXPECT_EQ(got.get_blendMode(), want.get_blendMode());
      const DisplayObject::Ptr mask = got.get_mask();
      EXPECT_EQ(mask ? indexOf.at(mask.get()) : -1, masks_[k]);
    }
  }

 private:
  Ref<MovieClip> twin_;
  std::vector<Ref<FrameSymbolInstance>> instances_;
  std::unordered_map<const FrameSymbolInstance*, int> index_;
  std::vector<int> children_;
  std::vector<int> masks_;  // sticky, as masks are: kept while no mask shows
  // Instances program code wrote to since a frame last showed them. A frame
  // that does not show an object leaves what was written to it (the slow
  // replay would rewrite it if an earlier frame showed it), so those are not
  // compared until a frame shows them again.
  std::unordered_set<int> written_;

  bool writtenUnshown(int k) const {
    return written_.contains(k) && std::find(children_.begin(), children_.end(), k) == children_.end();
  }
};

}  // namespace

// Short timelines move back from nothing; long ones (seeds past 40) from the
// states kept on their earlier long moves.
TEST(TimelineState, RandomMovesMatchAReplayFromTheFirstFrame) {
  for (unsigned seed = 1; seed <= 48; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TimelineLibrary lib;
    const bool longTimeline = seed > 40;
    const std::int32_t frames = (longTimeline ? 600 : 10) + static_cast<std::int32_t>(random() % 50);
    auto symbol = randomTimeline(lib, random, frames, longTimeline ? 12 : 4);
    auto clip = build(lib, symbol);
    auto twin = build(lib, symbol);
    twin->stop();
    Replay replay(twin);
    replay.rebuild(1);
    replay.expectMatches(*clip, "built");
    for (int move = 0; move < 60; ++move) {
      const std::int32_t before = clip->_lastFrameUpdate;
      std::string step;
      switch (random() % 5) {
        case 0:
        case 1: {
          const auto to = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(frames));
          clip->gotoAndStop(Value(to));
          step = "gotoAndStop(" + std::to_string(to) + ")";
          break;
        }
        case 2: clip->nextFrame(); step = "nextFrame"; break;
        case 3: clip->prevFrame(); step = "prevFrame"; break;
        default: {
          clip->play();
          const auto ms = static_cast<std::int32_t>(random() % 200);
          clip->_enterFrame(ms);
          step = "step of " + std::to_string(ms) + " ms";
          break;
        }
      }
      if (clip->_lastFrameUpdate != before) replay.rebuild(clip->_currentFrame);
      replay.expectMatches(*clip, "move " + std::to_string(move) + ": " + step + " to frame " +
                                      std::to_string(clip->_currentFrame));
      if (::testing::Test::HasFailure()) return;
      if (clip->get_numChildren() > 0 && random() % 2 == 0) {
        const auto child = clip->getChildAt(static_cast<std::int32_t>(random() % clip->get_numChildren()));
        const auto mine = instancesOf(*clip);
        for (std::size_t k = 0; k < mine.size(); ++k) {
          if (mine[k]->displayObject == child) replay.write(*clip, static_cast<int>(k), random);
        }
        replay.expectMatches(*clip, "after a write, move " + std::to_string(move));
      }
    }
  }
}

// Stepping back one frame at a time through a long timeline replays from a
// kept state each time, not from frame 1: the state never reads more frame
// objects per move than a kept state's spacing.
TEST(TimelineState, SteppingBackStartsFromAKeptState) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 4, 4);
  constexpr std::int32_t kFrames = 4000;
  auto symbol = lib.sprite(kSprite, kFrames);
  TimelineLibrary::create(symbol, 1, 1, 1, 1);
  for (std::int32_t f = 2; f <= kFrames; ++f) {
    for (int k = 0; k < 3; ++k) TimelineLibrary::update(symbol, f, 1)->matrix = TimelineLibrary::at(f, k);
  }
  auto clip = build(lib, symbol);
  openfl::display::MovieClip_::TimelineState state(symbol->frames, clip->_activeInstancesByFrameObjectID);
  state.moveTo(kFrames);
  for (std::int32_t f = kFrames - 1; f >= 1; --f) {
    const auto changes = state.moveTo(f);
    ASSERT_EQ(changes.size(), 1u) << "frame " << f;
    const auto& setter = changes.front().second->matrix;
    if (f == 1) EXPECT_FALSE(setter);
    else EXPECT_EQ(setter->matrix->tx, f) << "frame " << f;
    EXPECT_LE(state.lastMoveWork(), 2 * 1024u + 8) << "frame " << f;
  }
}

// A frame change gives the shown objects only what differs from what they
// hold: an object the frame leaves as it was, filters and colour included,
// is not marked for redrawing, while one that program code re-filtered is
// re-filtered again.
TEST(TimelineState, AFrameChangeMarksOnlyTheObjectsItChanges) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 4, 4);
  auto symbol = lib.sprite(kSprite, 3);
  auto still = TimelineLibrary::create(symbol, 1, 1, 1, 1);
  still->matrix = TimelineLibrary::at(5, 5);
  still->colorTransform = openfl::geom::ColorTransform::create(0.5, 1, 1, 1, 0);
  still->filters = runtime::make<runtime::Array>(
      std::vector<Value>{Value(openfl::_internal::swf::FilterType::BlurFilter(4, 4, 1))});
  still->visible = Value(true);
  still->blendMode = Value(3);
  still->name = runtime::String("still");
  TimelineLibrary::create(symbol, 1, 2, 1, 2)->matrix = TimelineLibrary::at(0, 0);
  TimelineLibrary::update(symbol, 2, 2)->matrix = TimelineLibrary::at(10, 0);
  TimelineLibrary::update(symbol, 3, 2)->matrix = TimelineLibrary::at(20, 0);
  auto clip = build(lib, symbol);
  clip->stop();
  const DisplayObject::Ptr kept = clip->getChildAt(0);
  const DisplayObject::Ptr moved = clip->getChildAt(1);
  // Drawing a frame takes the marks: the world transforms are brought up to
  // date and the marked objects drawn.
  auto stage = Stage::create(64, 32);
  stage->addChild(clip);
  auto clearMarks = [&] { stage->render(); };

  clearMarks();
  clip->gotoAndStop(Value(2));
  EXPECT_FALSE(kept->isRenderDirty() || kept->isTransformDirty());
  EXPECT_TRUE(moved->isTransformDirty());

  auto glow = runtime::make<runtime::Array>();
  glow->push(Value(openfl::filters::GlowFilter::create(0x00FF00)));
  kept->set_filters(glow);
  clearMarks();
  clip->gotoAndStop(Value(3));
  EXPECT_TRUE(kept->isRenderDirty());
  ASSERT_EQ(kept->getFilterObjects().size(), 1u);
  EXPECT_TRUE(kept->getFilterObjects()[0]->sameAs(*openfl::filters::BlurFilter::create(4, 4, 1)));

  clearMarks();
  clip->gotoAndStop(Value(1));
  EXPECT_FALSE(kept->isRenderDirty() || kept->isTransformDirty());
}
