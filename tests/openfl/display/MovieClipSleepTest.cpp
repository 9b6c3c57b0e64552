// The loop sleeps through the frame steps at which nothing runs code and
// nothing drawn changes, and makes them later, in order. Each scene here runs
// twice through the real loop on the headless backend: stepped on every
// frame deadline, and as the loop sleeps. Everything observable must agree:
// the display list with the clips' frames, the presented pixels (at the same
// clock times), and every script, timer tick and display-list event, with
// the clock time of the step it came in.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lime/_internal/backend/native/HeadlessBackend.h"
#include "openfl/Lib.h"
#include "openfl/_internal/swf/FilterType.h"
#include "openfl/display/Application.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/events/Event.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/events/TimerEvent.h"
#include "openfl/geom/ColorTransform.h"
#include "openfl/utils/Timer.h"
#include "support/Headless.h"
#include "support/LoopRuns.h"
#include "support/TimelineFixtures.h"

using openfl::display::DisplayObject;
using openfl::display::DisplayObjectContainer;
using openfl::display::MovieClip;
using openfl::display::Sprite;
using openfl::display::Stage;
using openfl::events::Event;
using runtime::Ref;
using runtime::Value;
using support::TimelineLibrary;

namespace {

using support::LoopChange;
using support::LoopRun;

// A run of a scene made from a timeline library of its own.
struct SceneRun : LoopRun {
  std::shared_ptr<TimelineLibrary> lib = std::make_shared<TimelineLibrary>(24);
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

// Sprite symbol `id` of `frames` frames showing `shape` at depth 1, moved
// 4 pixels to the right on the frames listed only.
Ref<TimelineLibrary::SpriteSymbol> stepper(TimelineLibrary& lib, std::int32_t id, std::int32_t frames,
                                           std::int32_t shape, const std::vector<std::int32_t>& moves) {
  auto s = lib.sprite(id, frames);
  TimelineLibrary::create(s, 1, 1, shape, 1)->matrix = TimelineLibrary::at(0, 0);
  double x = 0;
  for (std::int32_t f : moves) TimelineLibrary::update(s, f, 1)->matrix = TimelineLibrary::at(x += 4, 0);
  return s;
}

Ref<MovieClip> build(const TimelineLibrary& lib, std::int32_t id, const char* name) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(
      lib.swf->symbols->get(id).as<TimelineLibrary::SpriteSymbol>()->_createObject(lib.swf));
  clip->set_name(name);
  return clip;
}

void script(SceneRun& r, MovieClip& clip, std::int32_t frame, std::function<void()> also = {}) {
  std::string name = clip.get_name().str();
  clip.addFrameScript(frame - 1, Value(runtime::makeFunction([&r, name, frame, also](const runtime::Function::Args&) {
                        r.note("script " + name + " " + std::to_string(frame));
                        if (also) also();
                        return Value();
                      })));
}

std::string nameOf(const Ref<runtime::Object>& o) {
  auto d = std::dynamic_pointer_cast<DisplayObject>(o);
  return d && !d->get_name().isNull() ? d->get_name().str() : d ? "(unnamed)" : "?";
}

// Every display object of the scene, those its timelines hold off the list too.
void everyObject(const Ref<DisplayObject>& o, std::vector<Ref<DisplayObject>>& out) {
  if (std::find(out.begin(), out.end(), o) != out.end()) return;
  out.push_back(o);
  if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(o)) {
    for (const auto& child : std::vector<Ref<DisplayObject>>(c->children_)) everyObject(child, out);
  }
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(o); clip && clip->_activeInstances) {
    for (const Value& v : clip->_activeInstances->items) {
      if (auto i = v.as<openfl::display::MovieClip_::FrameSymbolInstance>()) everyObject(i->displayObject, out);
    }
  }
}

// Logs the display-list events of every object, on the way down and up.
void listenToPlacements(SceneRun& r) {
  std::vector<Ref<DisplayObject>> all;
  everyObject(r.stage, all);
  for (const auto& o : all) {
    for (const char* type : {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
      for (bool capture : {true, false}) {
        o->addEventListener(
            type,
            [&r, capture](const Ref<Event>& e) {
              r.note(e->get_type().str() + " " + nameOf(e->get_target()) + " at " + nameOf(e->get_currentTarget()) +
                     (capture ? " capture" : ""));
            },
            capture);
      }
    }
  }
}

struct Case {
  const char* name;
  std::function<void(SceneRun&)> build;
  std::vector<LoopChange> changes;
  double end;
  int mostSteps = 1000;  // most wake-ups of the sleeping run, when nothing listens to placements
  double gridOffset = 0;
};

const auto look = support::justLook;

void runOnce(const Case& c, bool awake, bool listen, SceneRun& r) {
  support::LoopPlan plan{support::programConfig(160, 80),
                         [&](LoopRun&) {
                           c.build(r);
                           if (listen) listenToPlacements(r);
                         },
                         c.changes, c.end, c.gridOffset};
  support::runThroughLoop(plan, awake, r);
}

// Runs the scene stepped on every deadline and sleeping, compares, and
// returns the sleeping run's wake-ups.
int compare(const Case& c, bool listen) {
  SceneRun every, sleeping;
  runOnce(c, true, listen, every);
  support::tearDownRun(every);
  runOnce(c, false, listen, sleeping);
  support::tearDownRun(sleeping);
  support::expectSameRuns(sleeping, every);
  return static_cast<int>(sleeping.steps.size());
}

Ref<MovieClip> clipOf(LoopRun& r, std::size_t i) { return std::static_pointer_cast<MovieClip>(r.objects[i]); }
auto show(std::size_t i) {
  return [i](LoopRun& r) { r.objects[i]->set_visible(true); };
}
auto hide(std::size_t i) {
  return [i](LoopRun& r) { r.objects[i]->set_visible(false); };
}

// A hidden clip whose frames take the object at depth 2 away on frame 4 and
// bring it back on frame 8 (a duplicate: the same object), and move another
// on every frame.
void comingAndGoing(SceneRun& r, bool withScript) {
  r.lib->rect(1, 0xFF0000, 10, 10);
  r.lib->rect(2, 0x0000FF, 6, 6);
  auto outer = mover(*r.lib, 100, 10, 1);
  TimelineLibrary::create(outer, 1, 2, 2, 2)->matrix = TimelineLibrary::at(0, 20);
  TimelineLibrary::destroy(outer, 4, 2);
  TimelineLibrary::create(outer, 8, 3, 2, 2)->matrix = TimelineLibrary::at(0, 30);
  auto clip = build(*r.lib, 100, "outer");
  if (withScript) script(r, *clip, 6);
  clip->set_visible(false);
  r.stage->addChild(clip);
  r.objects = {clip};
}

// A hidden clip with a script that places a playing clip of its own only on
// frames 5 to 9: the inner clip's frames follow from the steps it is handed.
void placedOnSomeFrames(SceneRun& r) {
  r.lib->rect(1, 0xFF0000, 10, 10);
  r.lib->rect(2, 0x0000FF, 6, 6);
  mover(*r.lib, 200, 7, 2);
  auto outer = mover(*r.lib, 100, 12, 1);
  TimelineLibrary::create(outer, 5, 2, 200, 2)->matrix = TimelineLibrary::at(0, 20);
  TimelineLibrary::destroy(outer, 10, 2);
  auto clip = build(*r.lib, 100, "outer");
  script(r, *clip, 2);
  clip->set_visible(false);
  r.stage->addChild(clip);
  r.objects = {clip};
}

// A shown clip of `frames` frames at `fps` whose frames change it only on
// the frames listed.
std::function<void(SceneRun&)> shownStepper(double fps, std::int32_t frames, std::vector<std::int32_t> moves) {
  return [=](SceneRun& r) {
    r.lib->swf->frameRate = fps;
    r.lib->rect(1, 0xFF0000, 10, 10);
    stepper(*r.lib, 100, frames, 1, moves);
    auto clip = build(*r.lib, 100, "clip");
    r.stage->addChild(clip);
    r.objects = {clip};
  };
}

// The mascot's balloon in small: 100 frames at 24 fps that change it on the
// first ten and at 80, a script at 61 that pauses it until the next tick of
// a 3-second timer and one at 100 that hides it; a tick shows it again.
void balloon(SceneRun& r) {
  r.lib->rect(1, 0xFF0000, 10, 10);
  auto s = stepper(*r.lib, 100, 100, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 80});
  auto clip = build(*r.lib, 100, "balloon");
  auto timer = openfl::utils::Timer::create(3000);
  MovieClip* raw = clip.get();
  openfl::utils::Timer* rawTimer = timer.get();
  script(r, *clip, 61, [raw, rawTimer] {
    raw->stop();
    rawTimer->start();
  });
  script(r, *clip, 100, [raw, rawTimer] {
    raw->set_visible(false);
    rawTimer->start();
  });
  timer->addEventListener(openfl::events::TimerEvent::TIMER, [&r, raw, rawTimer](const Ref<Event>&) {
    r.note("tick");
    if (raw->get_visible()) {
      raw->play();
      return;
    }
    raw->gotoAndPlay(Value(1));
    raw->set_visible(true);
    rawTimer->stop();
  });
  r.stage->addChild(clip);
  r.objects = {clip};
  r.keep = {timer};
  timer->start();
}

TEST(MovieClipSleep, SleepingChangesNothingButWhenTheStepsRun) {
  const Case cases[] = {
      {"a hidden clip shown after 1000 ms",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 10, 1);
         auto clip = build(*r.lib, 100, "clip");
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{1000, show(0)}, {1400, hide(0)}, {2500, show(0)}},
       3000, 60},
      {"nested playing clips under a hidden parent",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         r.lib->rect(2, 0x0000FF, 6, 6);
         mover(*r.lib, 200, 7, 2);
         auto outer = mover(*r.lib, 100, 10, 1);
         TimelineLibrary::create(outer, 1, 2, 200, 2)->matrix = TimelineLibrary::at(0, 20);
         auto parent = Sprite::create();
         parent->set_name("parent");
         parent->addChild(build(*r.lib, 100, "outer"));
         parent->addChild(build(*r.lib, 200, "inner"));
         parent->set_visible(false);
         r.stage->addChild(parent);
         r.objects = {parent};
       },
       {{1200, show(0)}, {1700, hide(0)}, {2900, show(0)}},
       3200, 60},
      {"a hidden clip whose frames take away and bring back a playing clip",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         r.lib->rect(2, 0x0000FF, 6, 6);
         mover(*r.lib, 200, 7, 2);
         auto outer = mover(*r.lib, 100, 10, 1);
         TimelineLibrary::create(outer, 1, 2, 200, 2)->matrix = TimelineLibrary::at(0, 20);
         TimelineLibrary::destroy(outer, 4, 2);
         TimelineLibrary::create(outer, 8, 3, 200, 2)->matrix = TimelineLibrary::at(0, 30);
         auto clip = build(*r.lib, 100, "outer");
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{1300, show(0)}},
       1600, 20},
      {"a hidden clip with a frame script",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 10, 1);
         auto clip = build(*r.lib, 100, "clip");
         script(r, *clip, 3);
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{304, look}, {720, look}, {1000, show(0)}},
       1500, 30},
      {"a hidden clip that its script stops, played again from outside",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 10, 1);
         auto clip = build(*r.lib, 100, "clip");
         MovieClip* raw = clip.get();
         script(r, *clip, 6, [raw] { raw->stop(); });
         script(r, *clip, 9);
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{400, look},
        {800, [](LoopRun& r) { clipOf(r, 0)->play(); }},
        {1000, look},
        {1500, [](LoopRun& r) { clipOf(r, 0)->play(); }},
        {1900, show(0)}},
       2300, 40},
      {"a frame listener below a hidden parent",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 10, 1);
         auto parent = Sprite::create();
         parent->set_name("parent");
         auto listening = Sprite::create();
         listening->addEventListener(Event::ENTER_FRAME, [&r](const Ref<Event>&) { r.note("enterFrame"); });
         parent->addChild(build(*r.lib, 100, "clip"));
         parent->addChild(listening);
         parent->set_visible(false);
         r.stage->addChild(parent);
         r.objects = {parent};
       },
       {{800, show(0)}},
       1000},
      {"a clip removed and added back",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 10, 1);
         auto clip = build(*r.lib, 100, "clip");
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{400, [](LoopRun& r) { r.stage->removeChild(r.objects[0]); }},
        {1100, [](LoopRun& r) { r.stage->addChild(r.objects[0]); }},
        {1700, show(0)}},
       2000, 20},
      // Events of a hidden timeline's placements.
      {"a hidden clip whose frames take away and bring back an object",
       [](SceneRun& r) { comingAndGoing(r, false); }, {{1003, look}, {1300, show(0)}}, 1600, 20},
      {"the same with a frame script", [](SceneRun& r) { comingAndGoing(r, true); }, {{1003, look}, {1300, show(0)}}, 1600,
       60},
      // Children's time under a hidden parent with scripts.
      {"a playing clip that a hidden parent with scripts places on frames 5 to 9",
       placedOnSomeFrames, {{250, look}, {330, show(0)}, {420, hide(0)}, {1190, show(0)}}, 1500},
      // Catching up to the last deadline passed.
      {"input at 1203 ms finds a hidden clip where every frame would have left it",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 100, 1);
         auto clip = build(*r.lib, 100, "clip");
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{1203, look}, {1250.5, look}, {1999.99, show(0)}}, 2100, 10},
      {"the same with a frame script",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         mover(*r.lib, 100, 100, 1);
         auto clip = build(*r.lib, 100, "clip");
         script(r, *clip, 90);
         clip->set_visible(false);
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{1203, look}, {1250.5, look}, {1999.99, show(0)}}, 2100, 10},
      // A shown clip sleeps to its next frame that changes anything, and its
      // change comes on the deadline every frame would have drawn it at.
      {"a shown 24 fps clip that changes on frame 38", shownStepper(24, 60, {38}), {{1520, look}}, 2000, 6},
      {"a shown 30 fps clip that changes on frame 49", shownStepper(30, 60, {49}), {{1620, look}}, 2000, 6},
      {"a shown 10 fps clip that changes on frame 7", shownStepper(10, 20, {7}), {{603, look}}, 1000, 6},
      {"the same on a grid 5 ms later", shownStepper(10, 20, {7}), {{603, look}, {608, look}}, 1000, 6, 5},
      {"a shown clip that loops round to a first frame unlike its last", shownStepper(24, 20, {5, 15}), {}, 3000, 30},
      {"a shown clip whose frames change a colour and filters",
       [](SceneRun& r) {
         r.lib->rect(1, 0xFF0000, 10, 10);
         auto s = stepper(*r.lib, 100, 60, 1, {});
         TimelineLibrary::update(s, 20, 1)->colorTransform = openfl::geom::ColorTransform::create(0.5, 1, 1, 1, 0, 0, 0, 0);
         auto blurred = TimelineLibrary::update(s, 40, 1);
         blurred->colorTransform = openfl::geom::ColorTransform::create(0.5, 1, 1, 1, 0, 0, 0, 0);
         blurred->filters = runtime::make<runtime::Array>();
         blurred->filters->push(Value(openfl::_internal::swf::FilterType::BlurFilter(4, 4, 1)));
         auto clip = build(*r.lib, 100, "clip");
         r.stage->addChild(clip);
         r.objects = {clip};
       },
       {{900, look}, {1700, look}}, 2600, 12},
      {"a shown sleeping clip one of whose objects code moved",
       shownStepper(24, 60, {50}),
       {{305, [](LoopRun& r) { clipOf(r, 0)->getChildAt(0)->set_x(30); }}, {700, look}}, 2500, 12},
      {"the mascot's balloon cycle on a grid 5 ms on", balloon, {{4000, look}, {8921, look}}, 16000, 60, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool listen : {false, true}) {
      SCOPED_TRACE(listen ? "with listeners of every placement" : "nothing listening to placements");
      const int steps = compare(c, listen);
      if (!listen) {
        EXPECT_LE(steps, c.mostSteps);
      }
    }
  }
}

// Showing a sleeping clip is a change that waits to be drawn: the loop wakes
// at once, and the step before the frame brings the clip to its time.
TEST(MovieClipSleep, ShowingASleepingClipWakesTheLoopBeforeItIsDrawn) {
  TimelineLibrary lib(24);
  lib.rect(1, 0xFF0000, 10, 10);
  mover(lib, 100, 10, 1);
  auto stage = Stage::create(60, 20, 0xFFFFFF);
  auto clip = build(lib, 100, "clip");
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
