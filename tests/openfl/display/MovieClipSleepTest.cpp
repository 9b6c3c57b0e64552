// Clips that nobody sees ask the loop for no wake-up, yet stand where
// stepping every frame would have left them when they are seen again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "support/TimelineFixtures.h"

using openfl::display::DisplayObject;
using openfl::display::DisplayObjectContainer;
using openfl::display::MovieClip;
using openfl::display::Sprite;
using openfl::display::Stage;
using runtime::Ref;
using runtime::Value;
using support::TimelineLibrary;

namespace {

constexpr int kTick = 16;  // the loop's frame interval, in whole milliseconds

// One run of a scene: its stage, the objects the changes act on, and what
// its scripts and listeners counted.
struct Scene {
  std::shared_ptr<TimelineLibrary> lib = std::make_shared<TimelineLibrary>(24);
  Ref<Stage> stage = Stage::create(120, 60, 0xFFFFFF);
  std::vector<Ref<DisplayObject>> objects;
  std::shared_ptr<int> calls = std::make_shared<int>(0);
};

// Sprite symbol `id` of `frames` frames, showing `shape` at depth 1, moved
// 4 pixels to the right on each frame.
Ref<TimelineLibrary::SpriteSymbol> mover(TimelineLibrary& lib, std::int32_t id, std::int32_t frames,
                                         std::int32_t shape) {
  auto s = lib.sprite(id, frames);
  TimelineLibrary::create(s, 1, 1, shape, 1)->matrix = TimelineLibrary::at(0, 0);
  for (std::int32_t f = 2; f <= frames; ++f) TimelineLibrary::update(s, f, 1)->matrix = TimelineLibrary::at(4 * (f - 1), 0);
  return s;
}

Ref<MovieClip> build(const TimelineLibrary& lib, std::int32_t id) {
  return std::dynamic_pointer_cast<MovieClip>(
      lib.swf->symbols->get(id).as<TimelineLibrary::SpriteSymbol>()->_createObject(lib.swf));
}

// The display list as text: kinds, names, places, visibility and the frames
// of the clips, in child order.
void describe(const DisplayObject& o, std::ostringstream& out) {
  out << "(" << o.get_name().str() << " " << o.get_x() << "," << o.get_y() << (o.get_visible() ? "" : " hidden");
  if (auto* clip = dynamic_cast<const MovieClip*>(&o)) out << " frame " << clip->get_currentFrame();
  if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
    for (const auto& child : c->children_) describe(*child, out);
  }
  out << ")";
}

std::string displayList(const Scene& s) {
  std::ostringstream out;
  describe(*s.stage, out);
  for (const auto& o : s.objects) {
    if (!o->get_stage()) describe(*o, out);  // off the stage for now
  }
  return out.str();
}

std::vector<std::uint32_t> pixels(Stage& stage) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < stage.get_stageHeight(); ++y) {
    for (int x = 0; x < stage.get_stageWidth(); ++x) out.push_back(stage.framePixel(x, y));
  }
  return out;
}

// Something done to the scene from outside (input, a timer) just before the
// step of the tick at `at` ms; the two runs are compared after that step.
struct Change {
  int at;
  std::function<void(Scene&)> act;
};

struct Case {
  const char* name;
  std::function<void(Scene&)> build;
  std::vector<Change> changes;
  int end;
  // Most steps the sleeping run may take, or the fewest it must take.
  int mostSteps, fewestSteps;
};

// Runs the scene stepped on every tick and as the sleeping loop steps it:
// only on the ticks the stage asks for, and before each change a catch-up to
// the tick before it (as the loop does after a sleep). Returns the sleeping
// run's steps.
int runBoth(const Case& c) {
  Scene every, sleeping;
  c.build(every);
  c.build(sleeping);
  every.stage->runFrame(0);
  sleeping.stage->runFrame(0);
  int last = 0, steps = 0;
  auto step = [&](int t) {
    sleeping.stage->runFrame(t - last);
    last = t;
    ++steps;
  };
  std::size_t next = 0;
  for (int t = kTick; t <= c.end; t += kTick) {
    const bool changing = next < c.changes.size() && c.changes[next].at <= t;
    if (changing) {
      c.changes[next].act(every);
      if (t - kTick > last) step(t - kTick);
      c.changes[next].act(sleeping);
    }
    every.stage->runFrame(kTick);
    const double due = sleeping.stage->onWindowTimeToNextChange();
    if (changing || t == c.end || due <= 0 || last + due <= t) step(t);
    if (!changing && t != c.end) continue;
    SCOPED_TRACE("at " + std::to_string(t) + " ms");
    EXPECT_EQ(displayList(sleeping), displayList(every));
    EXPECT_EQ(*sleeping.calls, *every.calls);
    EXPECT_TRUE(pixels(*sleeping.stage) == pixels(*every.stage)) << "the frames differ";
    if (changing) ++next;
  }
  return steps;
}

void countCalls(Scene& s, MovieClip& clip, std::int32_t frame) {
  clip.addFrameScript(frame - 1, Value(runtime::makeFunction([calls = s.calls](const runtime::Function::Args&) {
                        ++*calls;
                        return Value();
                      })));
}

TEST(MovieClipSleep, AnUnseenClipSleepsAndIsSeenWhereEveryFrameWouldHaveLeftIt) {
  const auto show = [](std::size_t i) { return [i](Scene& s) { s.objects[i]->set_visible(true); }; };
  const auto hide = [](std::size_t i) { return [i](Scene& s) { s.objects[i]->set_visible(false); }; };
  const auto look = [](Scene&) {};
  const Case cases[] = {
      {"a hidden clip shown after 1000 ms",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         mover(*s.lib, 100, 10, 1);
         auto clip = build(*s.lib, 100);
         clip->set_visible(false);
         s.stage->addChild(clip);
         s.objects = {clip};
       },
       {{1000, show(0)}, {1400, hide(0)}, {2500, show(0)}},
       3000, 60, 0},
      {"nested playing clips under a hidden parent",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         s.lib->rect(2, 0x0000FF, 6, 6);
         mover(*s.lib, 200, 7, 2);
         auto outer = mover(*s.lib, 100, 10, 1);
         TimelineLibrary::create(outer, 1, 2, 200, 2)->matrix = TimelineLibrary::at(0, 20);
         auto parent = Sprite::create();
         parent->addChild(build(*s.lib, 100));
         parent->addChild(build(*s.lib, 200));
         parent->set_visible(false);
         s.stage->addChild(parent);
         s.objects = {parent};
       },
       {{1200, show(0)}, {1700, hide(0)}, {2900, show(0)}},
       3200, 60, 0},
      {"a hidden clip whose frames take away and bring back a playing clip keeps every tick",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         s.lib->rect(2, 0x0000FF, 6, 6);
         mover(*s.lib, 200, 7, 2);
         auto outer = mover(*s.lib, 100, 10, 1);
         TimelineLibrary::create(outer, 1, 2, 200, 2)->matrix = TimelineLibrary::at(0, 20);
         TimelineLibrary::destroy(outer, 4, 2);
         TimelineLibrary::create(outer, 8, 3, 200, 2)->matrix = TimelineLibrary::at(0, 30);
         auto clip = build(*s.lib, 100);
         clip->set_visible(false);
         s.stage->addChild(clip);
         s.objects = {clip};
       },
       {{1300, show(0)}},
       1600, 1000, 95},
      {"a hidden clip with a frame script keeps waking for it",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         mover(*s.lib, 100, 10, 1);
         auto clip = build(*s.lib, 100);
         countCalls(s, *clip, 3);
         clip->set_visible(false);
         s.stage->addChild(clip);
         s.objects = {clip};
       },
       {{304, look}, {720, look}, {1000, show(0)}},
       1500, 30, 5},
      {"a hidden clip that its script stops, played again from outside",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         mover(*s.lib, 100, 10, 1);
         auto clip = build(*s.lib, 100);
         MovieClip* raw = clip.get();
         clip->addFrameScript(5, Value(runtime::makeFunction([calls = s.calls, raw](const runtime::Function::Args&) {
                                *calls += 10;
                                raw->stop();
                                return Value();
                              })));
         countCalls(s, *clip, 9);
         clip->set_visible(false);
         s.stage->addChild(clip);
         s.objects = {clip};
       },
       {{400, look},
        {800, [](Scene& s) { std::static_pointer_cast<MovieClip>(s.objects[0])->play(); }},
        {1000, look},
        {1500, [](Scene& s) { std::static_pointer_cast<MovieClip>(s.objects[0])->play(); }},
        {1900, show(0)}},
       2300, 40, 5},
      {"a frame listener below a hidden parent keeps waking",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         mover(*s.lib, 100, 10, 1);
         auto parent = Sprite::create();
         auto clip = build(*s.lib, 100);
         auto listening = Sprite::create();
         listening->addEventListener(openfl::events::Event::ENTER_FRAME,
                                     [calls = s.calls](const Ref<openfl::events::Event>&) { ++*calls; });
         parent->addChild(clip);
         parent->addChild(listening);
         parent->set_visible(false);
         s.stage->addChild(parent);
         s.objects = {parent};
       },
       {{800, show(0)}},
       1000, 1000, 60},
      {"a clip removed and added back",
       [](Scene& s) {
         s.lib->rect(1, 0xFF0000, 10, 10);
         mover(*s.lib, 100, 10, 1);
         auto clip = build(*s.lib, 100);
         clip->set_visible(false);
         s.stage->addChild(clip);
         s.objects = {clip};
       },
       {{400, [](Scene& s) { s.stage->removeChild(s.objects[0]); }},
        {1100, [](Scene& s) { s.stage->addChild(s.objects[0]); }},
        {1700, show(0)}},
       2000, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int steps = runBoth(c);
    EXPECT_LE(steps, c.mostSteps);
    EXPECT_GE(steps, c.fewestSteps);
  }
}

// Showing a sleeping clip is a change that waits to be drawn: the loop wakes
// at once, and the step before the frame brings the clip to its time.
TEST(MovieClipSleep, ShowingASleepingClipWakesTheLoopBeforeItIsDrawn) {
  TimelineLibrary lib(24);
  lib.rect(1, 0xFF0000, 10, 10);
  mover(lib, 100, 10, 1);
  auto stage = Stage::create(60, 20, 0xFFFFFF);
  auto clip = build(lib, 100);
  clip->set_visible(false);
  stage->addChild(clip);
  stage->runFrame(0);
  EXPECT_EQ(stage->onWindowTimeToNextChange(), std::numeric_limits<double>::infinity());
  clip->set_visible(true);
  EXPECT_EQ(stage->onWindowTimeToNextChange(), 0);
  stage->runFrame(41 * 3);
  EXPECT_EQ(clip->get_currentFrame(), 4);
  EXPECT_EQ(stage->framePixel(13, 5), 0xFFFF0000u);
  EXPECT_EQ(stage->framePixel(11, 5), 0xFFFFFFFFu);
  EXPECT_EQ(stage->onWindowTimeToNextChange(), 41);
}

}  // namespace
