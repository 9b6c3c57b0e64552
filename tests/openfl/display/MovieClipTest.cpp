// Movie clips built from generated symbol libraries: construction, the
// hand-over, navigation, labels, frame scripts and the frame step.
#include "openfl/display/MovieClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/symbols/CreationBudget.h"
#include "openfl/display/FrameLabel.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "openfl/errors/Error.h"
#include "openfl/events/Event.h"
#include "openfl/filters/BlurFilter.h"
#include "runtime/ClassBuilder.h"
#include "support/LogLines.h"
#include "support/TimelineFixtures.h"

using openfl::display::DisplayObject;
using openfl::display::MovieClip;
using runtime::Ref;
using runtime::Value;
using support::TimelineLibrary;

namespace {

// A clip class with a stored field for a named child.
class HatClip : public MovieClip {
 public:
  static Ref<HatClip> create() {
    auto c = runtime::make<HatClip>();
    c->initMovieClip();
    return c;
  }
  Ref<DisplayObject> hat;
};

void registerHatClip() {
  if (runtime::registry().findClass("test.HatClip")) return;
  runtime::ClassBuilder<HatClip>("test.HatClip")
      .base<MovieClip>()
      .constructor(&HatClip::create)
      .field("hat", &HatClip::hat);
}

// A clip class whose construction fails while `fails` is set.
class FailingClip : public MovieClip {
 public:
  static inline bool fails = false;
  static Ref<FailingClip> create() {
    if (fails) runtime::throwValue(Value("no clip today"));
    auto c = runtime::make<FailingClip>();
    c->initMovieClip();
    return c;
  }
};

void registerFailingClip() {
  if (runtime::registry().findClass("test.FailingClip")) return;
  runtime::ClassBuilder<FailingClip>("test.FailingClip").base<MovieClip>().constructor(&FailingClip::create);
}

Ref<MovieClip> build(const TimelineLibrary& lib, const Ref<TimelineLibrary::SpriteSymbol>& symbol) {
  return std::dynamic_pointer_cast<MovieClip>(symbol->_createObject(lib.swf));
}

// The error value's message (the string itself, or an error object's message).
std::string errorOf(const std::function<void()>& body, bool* isArgumentError = nullptr) {
  try {
    body();
  } catch (const runtime::Error& e) {
    if (isArgumentError) *isArgumentError = e.value().as<openfl::errors::ArgumentError>() != nullptr;
    return e.value().text();
  }
  return "no error";
}

// A library whose sprite 100 has `frames` frames, each script of which
// appends its frame number to `log`.
struct ScriptedClip {
  explicit ScriptedClip(std::int32_t frames) {
    lib.rect(1, 0xFF0000, 10, 10);
    symbol = lib.sprite(100, frames);
    TimelineLibrary::create(symbol, 1, 1, 1, 1);
    clip = build(lib, symbol);
    for (std::int32_t i = 0; i < frames; ++i) {
      clip->addFrameScript(i, Value(runtime::makeFunction([this, i](const runtime::Function::Args&) {
                             log.push_back(i + 1);
                             return Value();
                           })));
    }
  }
  TimelineLibrary lib;
  Ref<TimelineLibrary::SpriteSymbol> symbol;
  Ref<MovieClip> clip;
  std::vector<std::int32_t> log;
};

// The display objects of a tree: the root and its children's trees.
std::size_t objectsIn(const DisplayObject::Ptr& root) {
  std::size_t count = 0;
  std::vector<DisplayObject::Ptr> pending{root};
  while (!pending.empty()) {
    DisplayObject::Ptr at = pending.back();
    pending.pop_back();
    if (!at) continue;
    ++count;
    if (auto container = std::dynamic_pointer_cast<openfl::display::DisplayObjectContainer>(at)) {
      for (std::int32_t i = 0; i < container->get_numChildren(); ++i) pending.push_back(container->getChildAt(i));
    }
  }
  return count;
}

}  // namespace

TEST(MovieClip, PlainClipHasNoTimeline) {
  auto clip = MovieClip::create();
  EXPECT_EQ(clip->get_totalFrames(), 0);
  EXPECT_EQ(clip->get_currentFrame(), 1);
  EXPECT_EQ(clip->get_currentLabels()->length(), 0u);
  clip->gotoAndPlay(Value(3));
  EXPECT_EQ(clip->get_currentFrame(), 1);
  EXPECT_FALSE(clip->get_isPlaying());
  bool argumentError = false;
  EXPECT_EQ(errorOf([&] { clip->gotoAndPlay(Value("a")); }, &argumentError),
            "Error #2109: Frame label a not found in scene.");
  EXPECT_TRUE(argumentError);
}

TEST(MovieClip, FrameReferencesOfOtherKindsAreRejected) {
  auto clip = MovieClip::create();
  struct Case {
    const char* name;
    Value frame;
    const char* message;
  };
  const Case cases[] = {
      {"null", Value(), "Invalid type for frame null"},
      {"bool", Value(true), "Invalid type for frame Bool"},
      {"fraction", Value(1.5), "Invalid type for frame Float"},
      {"anonymous", Value(runtime::make<runtime::Anon>()), "Invalid type for frame Dynamic"},
      {"instance", Value(MovieClip::create()), "Invalid type for frame openfl.display.MovieClip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf([&] { clip->gotoAndStop(c.frame); }), c.message);
  }
  EXPECT_EQ(clip->_resolveFrameReference(Value(3.0)), 3);
}

TEST(MovieClip, FrameTimeFromTheLibraryFrameRate) {
  struct Case {
    double rate;
    std::int32_t ms;
  };
  // Above 1000 frames per second a frame still lasts 1 ms; at 0 or below,
  // or at a rate that is not a number, time stands still; a rate so slow
  // that its frame overflows lasts the longest frame there is.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{24, 41}, Case{30, 33}, Case{60, 16}, Case{2000, 1}, Case{0, 0}, Case{-5, 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{kInf, 1}, Case{-kInf, 0},
                        Case{1e-300, std::numeric_limits<std::int32_t>::max()}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(MovieClip::frameTimeFor(c.rate), c.ms);
  }
  TimelineLibrary lib(24);
  auto clip = build(lib, lib.sprite(100, 3));
  EXPECT_TRUE(clip->get_isPlaying());
  EXPECT_EQ(clip->_frameTime, 41);
}

TEST(MovieClip, StillTimeNeverAdvances) {
  TimelineLibrary lib(0);
  auto clip = build(lib, lib.sprite(100, 3));
  clip->_enterFrame(1000);
  EXPECT_EQ(clip->get_currentFrame(), 1);
}

TEST(MovieClip, StepsPassFramesAndRunTheirScripts) {
  struct Case {
    const char* name;
    std::int32_t start, delta, frame, elapsed;
    std::vector<std::int32_t> scripts;
  };
  const Case cases[] = {
      {"two frames", 3, 100, 5, 18, {4, 5}},
      {"wraps past the last frame", 9, 123, 2, 0, {10, 1, 2}},
      {"no new frame", 3, 20, 3, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClip s(10);
    s.clip->gotoAndPlay(Value(c.start));
    EXPECT_EQ(s.log, std::vector<std::int32_t>{c.start});
    s.log.clear();
    s.clip->_enterFrame(c.delta);
    EXPECT_EQ(s.clip->get_currentFrame(), c.frame);
    EXPECT_EQ(s.clip->_timeElapsed, c.elapsed);
    EXPECT_EQ(s.log, c.scripts);
  }
}

TEST(MovieClip, ElapsedTimeAtTheIntLimitWrapsLikeTheRuntimesInt) {
  ScriptedClip s(10);
  s.clip->gotoAndPlay(Value(3));
  s.clip->_timeElapsed = std::numeric_limits<std::int32_t>::max() - 10;
  s.clip->_enterFrame(100);
  // max - 10 + 100 wraps to min + 89: far before the first frame.
  EXPECT_EQ(s.clip->get_currentFrame(), 1);
  EXPECT_EQ(s.clip->_timeElapsed, (std::numeric_limits<std::int32_t>::min() + 89) % 41);
}

TEST(MovieClip, ScriptThatStopsHoldsItsFrameAndPlayResumesAfterIt) {
  ScriptedClip s(90);
  auto late = TimelineLibrary::create(s.symbol, 61, 2, 1, 2);
  (void)late;
  s.clip = build(s.lib, s.symbol);  // rebuilt with the object of frame 61
  s.clip->addFrameScript(60, Value(runtime::makeFunction([&](const runtime::Function::Args&) {
                           s.log.push_back(61);
                           s.clip->stop();
                           return Value();
                         })));
  s.clip->gotoAndPlay(Value(60));
  s.clip->_enterFrame(41);
  EXPECT_EQ(s.clip->get_currentFrame(), 61);
  EXPECT_FALSE(s.clip->get_isPlaying());
  EXPECT_EQ(s.clip->get_numChildren(), 2);
  s.clip->play();
  s.clip->_enterFrame(41);
  EXPECT_EQ(s.clip->get_currentFrame(), 62);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), 61), 1);
}

TEST(MovieClip, ScriptThatGoesBackEndsTheStepWithTheNewFrameShown) {
  ScriptedClip s(5);
  TimelineLibrary::destroy(s.symbol, 2, 1);
  TimelineLibrary::create(s.symbol, 3, 2, 1, 5);
  s.clip = build(s.lib, s.symbol);
  s.clip->addFrameScript(0, Value(runtime::makeFunction([&](const runtime::Function::Args&) {
                           s.log.push_back(1);
                           return Value();
                         })));
  s.clip->addFrameScript(2, Value(runtime::makeFunction([&](const runtime::Function::Args&) {
                           s.log.push_back(3);
                           s.clip->gotoAndPlay(Value(1));
                           return Value();
                         })));
  s.clip->_enterFrame(82);
  EXPECT_EQ(s.log, (std::vector<std::int32_t>{1, 3, 1}));
  EXPECT_EQ(s.clip->get_currentFrame(), 1);
  ASSERT_EQ(s.clip->get_numChildren(), 1);
  EXPECT_EQ(s.clip->getChildAt(0), s.clip->_activeInstancesByFrameObjectID->get(1).as<MovieClip::Instance>()->displayObject);
}

// At 60 steps per second and 24 frames per second, a parent with frame
// scripts passes the step to its children only on ticks with a new frame.
TEST(MovieClip, ChildrenAreSteppedOnlyOnNewFramesWhenThereAreScripts) {
  for (bool scripted : {true, false}) {
    SCOPED_TRACE(scripted);
    TimelineLibrary lib;
    auto inner = lib.sprite(200, 10);
    auto outer = lib.sprite(100, 10);
    TimelineLibrary::create(outer, 1, 1, 200, 1);
    if (scripted) TimelineLibrary::frame(outer, 5)->set_script(Value(runtime::makeFunction([](const auto&) { return Value(); })));
    auto clip = build(lib, outer);
    auto child = std::dynamic_pointer_cast<MovieClip>(clip->getChildAt(0));
    ASSERT_TRUE(child);
    for (int i = 0; i < 3; ++i) clip->_enterFrame(16);
    EXPECT_EQ(clip->get_currentFrame(), 2);
    EXPECT_EQ(child->_timeElapsed, scripted ? 16 : 48 % 41);
    EXPECT_EQ(child->get_currentFrame(), scripted ? 1 : 2);
  }
}

TEST(MovieClip, OneFrameClipNeverPlaysNorRunsItsScript) {
  TimelineLibrary lib;
  auto symbol = lib.sprite(100, 1);
  int runs = 0;
  TimelineLibrary::frame(symbol, 1)->set_script(Value(runtime::makeFunction([&](const auto&) {
    ++runs;
    return Value();
  })));
  auto clip = build(lib, symbol);
  EXPECT_FALSE(clip->get_isPlaying());
  clip->play();
  EXPECT_FALSE(clip->get_isPlaying());
  clip->_enterFrame(500);
  EXPECT_EQ(runs, 0);
}

// The event loop sleeps unless something moves: a playing clip with frame
// scripts must ask for its next frame, hidden or not, or its scripts stall
// between inputs; it needs no step before that frame is due.
TEST(MovieClip, PlayingClipAsksForItsNextFrameUntilItStops) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  ScriptedClip s(10);
  auto parent = openfl::display::Sprite::create();
  parent->addChild(s.clip);
  s.clip->play();
  EXPECT_EQ(parent->timeToNextChange(), 41);
  s.clip->_enterFrame(30);
  EXPECT_EQ(parent->timeToNextChange(), 11);
  s.clip->set_visible(false);
  EXPECT_EQ(parent->timeToNextChange(), 11);
  s.clip->stop();
  EXPECT_EQ(parent->timeToNextChange(), kNever);
  // A listener of every frame may change anything on any frame.
  parent->addEventListener(openfl::events::Event::ENTER_FRAME, [](const Ref<openfl::events::Event>&) {});
  EXPECT_EQ(parent->timeToNextChange(), 0);
}

// A playing clip asks for the first frame whose step runs code or changes
// what is drawn; the frames between change nothing and the loop makes their
// steps later, in order. A frame time that never advances still asks for
// every tick (its steps run what a goto left pending).
TEST(MovieClip, PlayingClipsAskForTheirFirstFrameThatDoesSomething) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  TimelineLibrary still(0);
  auto stillClip = build(still, still.sprite(100, 3));
  EXPECT_EQ(stillClip->timeToNextChange(), 0);

  struct Case {
    const char* name;
    bool script;       // a script on frame 5
    bool move;         // frame 7 moves the inner clip
    bool hidden;
    double expected;   // after a 16 ms step from frame 1
  };
  const Case cases[] = {
      {"a script on frame 5 over a playing child", true, false, false, 4 * 41 - 16},
      {"the same hidden", true, false, true, 4 * 41 - 16},
      {"frames that change nothing", false, false, false, kNever},
      {"a frame that moves the child", false, true, false, 6 * 41 - 16},
      {"the same hidden: nothing drawn, no code", false, true, true, kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineLibrary lib;
    auto outer = lib.sprite(100, 10);
    lib.sprite(200, 10);
    TimelineLibrary::create(outer, 1, 1, 200, 1);
    if (c.script) TimelineLibrary::frame(outer, 5)->set_script(Value(runtime::makeFunction([](const auto&) { return Value(); })));
    if (c.move) TimelineLibrary::update(outer, 7, 1)->matrix = TimelineLibrary::at(5, 0);
    auto clip = build(lib, outer);
    clip->set_visible(!c.hidden);
    clip->_enterFrame(16);
    EXPECT_EQ(clip->timeToNextChange(), c.expected);
  }
}

TEST(MovieClip, NavigationClampsAndStops) {
  TimelineLibrary lib;
  auto symbol = lib.sprite(100, 90);
  struct Case {
    const char* name;
    std::int32_t from;
    std::function<void(MovieClip&)> go;
    std::int32_t frame;
  };
  const Case cases[] = {
      {"gotoAndStop(0)", 5, [](MovieClip& c) { c.gotoAndStop(Value(0)); }, 1},
      {"gotoAndStop(1000)", 5, [](MovieClip& c) { c.gotoAndStop(Value(1000)); }, 90},
      {"nextFrame on the last", 90, [](MovieClip& c) { c.nextFrame(); }, 90},
      {"prevFrame on the first", 1, [](MovieClip& c) { c.prevFrame(); }, 1},
      {"nextFrame", 4, [](MovieClip& c) { c.nextFrame(); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = build(lib, symbol);
    clip->gotoAndPlay(Value(c.from));
    c.go(*clip);
    EXPECT_EQ(clip->get_currentFrame(), c.frame);
    EXPECT_FALSE(clip->get_isPlaying());
  }
}

TEST(MovieClip, FrameScriptsAttachByZeroBasedIndex) {
  ScriptedClip s(90);
  auto script = Value(runtime::makeFunction([](const auto&) { return Value(); }));
  s.clip->addFrameScript(-1, script);
  EXPECT_FALSE(s.clip->_frameScripts->exists(0));
  s.clip->addFrameScript(60, script);
  EXPECT_TRUE(s.clip->_frameScripts->get(61).equals(script));
  s.clip->addFrameScript(s.clip->get_totalFrames() - 1, script);
  EXPECT_TRUE(s.clip->_frameScripts->get(90).equals(script));
  s.clip->addFrameScript(60, Value());
  EXPECT_FALSE(s.clip->_frameScripts->exists(61));
}

// The clip's own collections written by name with a value of another kind
// read as empty: going to a frame or a label and stepping stay safe.
TEST(MovieClip, CollectionsWrittenAsAnotherKindReadAsEmpty) {
  const Value kinds[] = {Value(),
                         Value(5),
                         Value(2.5),
                         Value("a"),
                         Value(runtime::make<runtime::Anon>()),
                         Value(openfl::display::Sprite::create()),
                         Value(runtime::makeFunction([](const runtime::Function::Args&) { return Value(); }))};
  for (const char* field : {"__currentLabels", "__activeInstancesByFrameObjectID"}) {
    for (const Value& kind : kinds) {
      SCOPED_TRACE(std::string(field) + " written " + kind.text());
      TimelineLibrary lib;
      lib.rect(1, 0xFF0000, 10, 10);
      auto symbol = lib.sprite(100, 6);
      TimelineLibrary::create(symbol, 1, 1, 1, 1);
      TimelineLibrary::destroy(symbol, 4, 1);
      TimelineLibrary::create(symbol, 5, 2, 1, 2);
      TimelineLibrary::frame(symbol, 2)->label = "a";
      auto clip = build(lib, symbol);
      runtime::setField(Value(clip), field, kind);
      const std::string label = errorOf([&] { clip->gotoAndStop(Value("a")); });
      if (std::string(field) == "__currentLabels") {
        EXPECT_EQ(label, "Error #2109: Frame label a not found in scene.");
      } else {
        EXPECT_EQ(label, "no error");
        EXPECT_EQ(clip->get_currentFrame(), 2);
      }
      clip->gotoAndStop(Value(4));
      EXPECT_EQ(clip->get_currentFrame(), 4);
      clip->gotoAndStop(Value(2));
      EXPECT_EQ(clip->get_currentFrame(), 2);
      clip->play();
      for (int i = 0; i < 50 && clip->get_currentFrame() != 5; ++i) clip->_enterFrame(100);
      EXPECT_EQ(clip->get_currentFrame(), 5);
    }
  }
}

TEST(MovieClip, LabelsKeepFrameOrderAndNameTheCurrentFrame) {
  TimelineLibrary lib;
  auto symbol = lib.sprite(100, 6);
  TimelineLibrary::frame(symbol, 2)->label = "a";
  TimelineLibrary::frame(symbol, 4)->label = "a";
  TimelineLibrary::frame(symbol, 6)->label = "b";
  auto clip = build(lib, symbol);
  auto labels = clip->get_currentLabels();
  EXPECT_EQ(labels, clip->get_currentLabels());
  ASSERT_EQ(labels->length(), 3u);
  EXPECT_EQ(labels->get(1).as<openfl::display::FrameLabel>()->get_frame(), 4);
  struct Case {
    Value go;
    std::int32_t frame;
    const char* frameLabel;
    const char* label;
  };
  for (const Case& c : {Case{Value("a"), 2, "a", "a"}, Case{Value(3), 3, nullptr, "a"}, Case{Value(1), 1, nullptr, nullptr},
                        Case{Value("b"), 6, "b", "b"}, Case{Value(5), 5, nullptr, "a"}}) {
    SCOPED_TRACE(c.frame);
    clip->gotoAndStop(c.go);
    EXPECT_EQ(clip->get_currentFrame(), c.frame);
    EXPECT_EQ(clip->get_currentFrameLabel(), runtime::String(c.frameLabel));
    EXPECT_EQ(clip->get_currentLabel(), runtime::String(c.label));
  }
  clip->gotoAndPlay(Value(3));
  EXPECT_EQ(errorOf([&] { clip->gotoAndPlay(Value("missing")); }),
            "Error #2109: Frame label missing not found in scene.");
  EXPECT_TRUE(clip->get_isPlaying());
  EXPECT_EQ(clip->get_currentFrame(), 3);
}

// The properties answer their accessors by name too, a frame label's as well.
TEST(MovieClip, PropertiesAnswerTheirAccessorsByName) {
  TimelineLibrary lib;
  auto symbol = lib.sprite(100, 3);
  TimelineLibrary::frame(symbol, 2)->label = "a";
  auto clip = Value(build(lib, symbol));
  struct Case {
    const char* accessor;
    Value expected;
  };
  const Case cases[] = {
      {"get_totalFrames", Value(3)}, {"get_framesLoaded", Value(3)},    {"get_currentFrame", Value(1)},
      {"get_isPlaying", Value(true)}, {"get_currentFrameLabel", Value()}, {"get_currentLabel", Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accessor);
    Value got = runtime::callMethod(clip, c.accessor);
    EXPECT_EQ(got.kind(), c.expected.kind());
    EXPECT_TRUE(got.equals(c.expected)) << got.text();
  }
  Value labels = runtime::callMethod(clip, "get_currentLabels");
  EXPECT_EQ(labels.objectValue(), runtime::getField(clip, "currentLabels").objectValue());
  Value label = labels.as<runtime::Array>()->get(0);
  EXPECT_EQ(runtime::callMethod(label, "get_frame").intValue(), 2);
  EXPECT_EQ(runtime::callMethod(label, "get_name").text(), "a");
  EXPECT_EQ(errorOf([&] { runtime::callMethod(clip, "set_totalFrames", {Value(9)}); }),
            "Invalid call to missing member set_totalFrames");
}

// Frame 1 places A; frame 3 adds B; frame 5 moves A. Going back to frame 1
// removes B and puts A back where frame 1 placed it, running no script.
TEST(MovieClip, GoingBackReplaysTheTimelineFromFrameOne) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 5);
  TimelineLibrary::create(symbol, 1, 1, 1, 1)->matrix = TimelineLibrary::at(0, 0);
  TimelineLibrary::create(symbol, 3, 2, 1, 2);
  TimelineLibrary::update(symbol, 5, 1)->matrix = TimelineLibrary::at(50, 0);
  auto clip = build(lib, symbol);
  int runs = 0;
  clip->addFrameScript(0, Value(runtime::makeFunction([&](const auto&) {
    ++runs;
    return Value();
  })));
  clip->gotoAndStop(Value(5));
  ASSERT_EQ(clip->get_numChildren(), 2);
  auto a = clip->getChildAt(0);
  EXPECT_EQ(a->get_x(), 50);
  clip->gotoAndStop(Value(1));
  ASSERT_EQ(clip->get_numChildren(), 1);
  EXPECT_EQ(clip->getChildAt(0), a);
  EXPECT_EQ(a->get_x(), 0);
  EXPECT_EQ(runs, 0);
}

TEST(MovieClip, DuplicateCreationsShareOneObject) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 3);
  TimelineLibrary::create(symbol, 1, 1, 1, 4);
  TimelineLibrary::destroy(symbol, 2, 1);
  TimelineLibrary::create(symbol, 3, 2, 1, 4);
  auto clip = build(lib, symbol);
  EXPECT_EQ(clip->_activeInstances->length(), 1u);
  auto first = clip->getChildAt(0);
  clip->gotoAndStop(Value(2));
  EXPECT_EQ(clip->get_numChildren(), 0);
  EXPECT_EQ(first->get_parent(), nullptr);
  clip->gotoAndStop(Value(3));
  EXPECT_EQ(clip->getChildAt(0), first);
}

TEST(MovieClip, MaskCoversTheDepthsAboveItUpToItsClipDepth) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 2);
  TimelineLibrary::create(symbol, 1, 1, 1, 1)->clipDepth = 3;
  for (std::int32_t depth : {2, 3, 4}) TimelineLibrary::create(symbol, 1, depth, 1, depth);
  TimelineLibrary::destroy(symbol, 2, 1);
  auto clip = build(lib, symbol);
  clip->stop();
  ASSERT_EQ(clip->get_numChildren(), 4);
  auto mask = clip->getChildAt(0);
  EXPECT_EQ(mask->get_mask(), nullptr);
  EXPECT_EQ(clip->getChildAt(1)->get_mask(), mask);
  EXPECT_EQ(clip->getChildAt(2)->get_mask(), mask);
  EXPECT_EQ(clip->getChildAt(3)->get_mask(), nullptr);
  // A frame without any mask leaves the masks as they were.
  clip->gotoAndStop(Value(2));
  ASSERT_EQ(clip->get_numChildren(), 3);
  EXPECT_EQ(clip->getChildAt(0)->get_mask(), mask);
}

// The current objects are kept by frame-object id: where two masks cover one
// depth the one with the lower id wins, and equal depths keep id order,
// whatever order the frame lists them in.
TEST(MovieClip, OverlappingMasksAndEqualDepthsFollowFrameObjectIds) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  lib.rect(2, 0x0000FF, 10, 10);
  auto symbol = lib.sprite(100, 1);
  TimelineLibrary::create(symbol, 1, 7, 1, 2)->clipDepth = 5;  // listed first, higher id
  TimelineLibrary::create(symbol, 1, 3, 1, 1)->clipDepth = 5;
  TimelineLibrary::create(symbol, 1, 9, 1, 4);
  // Another symbol, or the two would be duplicates sharing one object.
  TimelineLibrary::create(symbol, 1, 12, 2, 6);
  TimelineLibrary::create(symbol, 1, 11, 1, 6);
  auto clip = build(lib, symbol);
  ASSERT_EQ(clip->get_numChildren(), 5);
  auto lowerIdMask = clip->getChildAt(0);  // depth 1, id 3
  auto higherIdMask = clip->getChildAt(1);  // depth 2, id 7
  EXPECT_EQ(higherIdMask->get_mask(), lowerIdMask);
  EXPECT_EQ(clip->getChildAt(2)->get_mask(), lowerIdMask);
  auto shownFor = [&](std::int32_t id) {
    return clip->_activeInstancesByFrameObjectID->get(id).as<openfl::display::MovieClip_::FrameSymbolInstance>()
        ->displayObject;
  };
  EXPECT_EQ(clip->getChildAt(3), shownFor(11));
  EXPECT_EQ(clip->getChildAt(4), shownFor(12));
}

// Depths from a library span the whole Int range; ones far apart still
// stack in ascending order and compare by sign.
TEST(MovieClip, ExtremeDepthsStackInAscendingOrder) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::vector<std::int32_t> depths;  // in the order the frame lists them
  };
  const Case cases[] = {
      {"max, min, -1", {kMax, kMin, -1}},
      {"min, max", {kMin, kMax}},
      {"-1, max, min, 0", {-1, kMax, kMin, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineLibrary lib;
    auto symbol = lib.sprite(100, 1);
    std::vector<std::int32_t> sorted = c.depths;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      // One shape symbol per depth, so that each child tells its depth.
      const auto id = static_cast<std::int32_t>(i + 1);
      lib.rect(id, 0xFF0000, 10, 10);
      TimelineLibrary::create(symbol, 1, id, id, c.depths[i]);
    }
    auto clip = build(lib, symbol);
    ASSERT_EQ(clip->get_numChildren(), static_cast<std::int32_t>(c.depths.size()));
    std::vector<std::int32_t> shown;
    for (std::int32_t i = 0; i < clip->get_numChildren(); ++i) {
      for (const Value& v : clip->_activeInstances->items) {
        auto instance = v.as<openfl::display::MovieClip_::FrameSymbolInstance>();
        if (instance->displayObject == clip->getChildAt(i)) shown.push_back(instance->depth);
      }
    }
    EXPECT_EQ(shown, sorted);
  }
  using Instance = openfl::display::MovieClip_::FrameSymbolInstance;
  auto at = [](std::int32_t depth) { return Instance::create(1, 1, 1, depth, nullptr, 0); };
  // The difference itself, clamped where it leaves the Int range.
  struct Row {
    std::int32_t a, b, difference;
  };
  const Row rows[] = {
      {kMin, kMax, kMin}, {kMax, kMin, kMax}, {kMax, -1, kMax}, {-1, -1, 0},
      {7, 3, 4},          {3, 7, -4},         {kMin, 0, kMin},  {kMin + 1, 1, kMin},
      {kMax - 5, -5, kMax}, {kMax - 5, -6, kMax}, {-1, kMax, kMin}, {0, kMax, -kMax},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " - " + std::to_string(r.b));
    EXPECT_EQ(MovieClip::_sortDepths(at(r.a), at(r.b)), r.difference);
    Value byName = runtime::callValue(runtime::getStatic(runtime::registry().findClass("openfl.display.MovieClip"),
                                                         "__sortDepths"),
                                      {Value(at(r.a)), Value(at(r.b))});
    EXPECT_TRUE(byName.isInt() && byName.intValue() == r.difference) << byName.text();
  }
}

// A crafted library can make a sprite hold itself; the inner copy is skipped
// like a missing symbol, and so is a sprite nested past the bound.
TEST(MovieClip, ASpriteInsideItselfOrNestedTooDeepIsNotBuilt) {
  TimelineLibrary lib;
  auto self = lib.sprite(100, 1);
  TimelineLibrary::create(self, 1, 1, 100, 1);
  auto alone = build(lib, self);
  EXPECT_EQ(alone->get_numChildren(), 0);

  auto outer = lib.sprite(101, 1);
  auto inner = lib.sprite(102, 1);
  TimelineLibrary::create(outer, 1, 1, 102, 1);
  TimelineLibrary::create(inner, 1, 1, 101, 1);
  auto pair = build(lib, outer);
  ASSERT_EQ(pair->get_numChildren(), 1);
  auto innerClip = std::dynamic_pointer_cast<MovieClip>(pair->getChildAt(0));
  ASSERT_TRUE(innerClip);
  EXPECT_EQ(innerClip->get_numChildren(), 0);

  // A chain of 100 distinct sprites, each holding the next.
  auto top = lib.sprite(200, 1);
  TimelineLibrary::create(top, 1, 1, 201, 1);
  for (std::int32_t id = 201; id < 300; ++id) TimelineLibrary::create(lib.sprite(id, 1), 1, 1, id + 1, 1);
  lib.sprite(300, 1);
  auto deep = build(lib, top);
  int levels = 1;
  for (DisplayObject::Ptr at = deep; auto clip = std::dynamic_pointer_cast<MovieClip>(at);) {
    if (clip->get_numChildren() == 0) break;
    at = clip->getChildAt(0);
    ++levels;
  }
  EXPECT_EQ(levels, 64);
  // Building again after a skipped sprite works as before.
  EXPECT_EQ(build(lib, outer)->get_numChildren(), 1);
}

// A few kilobytes of library can nest to 2^40 objects: a sprite placing the
// one before it twice, forty levels deep. One creation makes no more than its
// budget of objects, says so once, and the next creation has a budget again.
TEST(MovieClip, ASpriteThatMultipliesStopsAtTheCreationBudget) {
  using openfl::_internal::symbols::CreationBudget;
  support::WholeCreationBudget wholeBudget;
  support::LogLines log;
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  TimelineLibrary::create(lib.sprite(100, 1), 1, 1, 1, 1);
  for (std::int32_t level = 1; level <= 40; ++level) {
    auto doubling = lib.sprite(100 + level, 1, level == 40 ? "Doubling" : nullptr);
    TimelineLibrary::create(doubling, 1, 1, 100 + level - 1, 1);
    TimelineLibrary::create(doubling, 1, 2, 100 + level - 1, 2);
  }
  auto top = lib.swf->symbols->get(140).as<TimelineLibrary::SpriteSymbol>();
  auto clip = build(lib, top);
  ASSERT_TRUE(clip);
  EXPECT_EQ(objectsIn(clip), CreationBudget::kMaxObjects);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl._internal.symbols.SWFSymbol] WARNING: Symbol 140 \"Doubling\" makes more than 100000 "
                          "display objects; the rest of it is not built");

  // Three levels: 8 leaf clips with a shape each, under 7 clips.
  auto small = build(lib, lib.swf->symbols->get(103).as<TimelineLibrary::SpriteSymbol>());
  EXPECT_EQ(objectsIn(small), 23u);
  EXPECT_EQ(log.lines.size(), 1u);
}

// The scene as a whole holds a budget of display objects: one creation takes
// at most half the room left when it starts, so that the clips made after it
// still build. At its share a creation builds whole; one past it, the rest is
// not built, with one warning in the process.
TEST(MovieClip, CreationsTakeAShareOfTheScenesObjects) {
  using openfl::_internal::symbols::CreationBudget;
  struct Restore {
    ~Restore() { CreationBudget::setSceneObjects(CreationBudget::kMaxSceneObjects); }
  } restore;
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto row = lib.sprite(100, 1);  // a clip of ten squares: 11 objects
  for (std::int32_t i = 1; i <= 10; ++i) TimelineLibrary::create(row, 1, i, 1, i);
  build(lib, row);  // the shape symbol keeps its drawing from now on
  support::LogLines log;
  const std::size_t alive = DisplayObject::alive();

  CreationBudget::setSceneObjects(alive + 22);
  EXPECT_EQ(objectsIn(build(lib, row)), 11u);
  EXPECT_TRUE(log.lines.empty());

  CreationBudget::setSceneObjects(alive + 21);
  auto cut = build(lib, row);
  EXPECT_EQ(objectsIn(cut), 10u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl._internal.symbols.SWFSymbol] WARNING: Symbol 100 makes more than 10 display "
                          "objects, its share of the " + std::to_string(alive + 21) +
                          " the scene may hold; the rest of it is not built");
  // The next creation finds half the room that is left, and says no more.
  EXPECT_EQ(objectsIn(build(lib, row)), 5u);
  EXPECT_EQ(log.lines.size(), 1u);
}

// The scene's drawing commands are shared the same way: a creation's
// drawings take at most half of the room left when it starts (a picture
// placing one big drawing a thousand times leaves room for the buttons made
// after it). At its share a creation draws whole; one past it, the rest is
// not recorded, with one warning in the process.
TEST(MovieClip, CreationsTakeAShareOfTheScenesDrawingCommands) {
  using openfl::display::Graphics;
  struct Restore {
    ~Restore() { Graphics::setSceneCommandBudget(Graphics::kMaxSceneCommands); }
  } restore;
  support::WholeCreationBudget wholeBudget;
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);  // 7 commands
  auto row = lib.sprite(100, 1);
  for (std::int32_t i = 1; i <= 10; ++i) TimelineLibrary::create(row, 1, i, 1, i);
  build(lib, row);  // the shape symbol keeps its drawing from now on
  auto commandsIn = [](const Ref<MovieClip>& clip) {
    std::size_t count = 0;
    for (std::int32_t i = 0; i < clip->get_numChildren(); ++i) {
      if (auto shape = std::dynamic_pointer_cast<openfl::display::Shape>(clip->getChildAt(i))) {
        count += shape->get_graphics()->commands().size();
      }
    }
    return count;
  };
  support::LogLines log;

  Graphics::setSceneCommandBudget(Graphics::sceneCommands() + 140);
  EXPECT_EQ(commandsIn(build(lib, row)), 70u);
  EXPECT_TRUE(log.lines.empty());

  Graphics::setSceneCommandBudget(Graphics::sceneCommands() + 139);
  auto cut = build(lib, row);
  EXPECT_EQ(commandsIn(cut), 63u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl.display.Graphics] WARNING: A creation's drawings reach their share of the " +
                              std::to_string(Graphics::sceneCommandBudget()) +
                              " commands the scene's drawings may hold; the rest is not recorded");
  // The next creation finds half the room that is left, and says no more.
  EXPECT_EQ(commandsIn(build(lib, row)), 35u);
  EXPECT_EQ(log.lines.size(), 1u);
  // Outside a creation, drawing calls may fill the scene's whole budget.
  auto g = Graphics::create();
  while (g->hasRoom()) g->lineTo(1, 1);
  EXPECT_EQ(Graphics::sceneCommands(), Graphics::sceneCommandBudget());
}

TEST(MovieClip, FrameObjectWithoutFiltersClearsThem) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 2);
  auto created = TimelineLibrary::create(symbol, 1, 1, 1, 1);
  created->filters = runtime::make<runtime::Array>(
      std::vector<Value>{Value(openfl::_internal::swf::FilterType::BlurFilter(4, 4, 1))});
  TimelineLibrary::update(symbol, 2, 1)->matrix = TimelineLibrary::at(5, 5);
  auto clip = build(lib, symbol);
  auto child = clip->getChildAt(0);
  ASSERT_EQ(child->getFilterObjects().size(), 1u);
  auto blur = std::dynamic_pointer_cast<openfl::filters::BlurFilter>(child->getFilterObjects()[0]);
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->blurX, 4);
  clip->gotoAndStop(Value(2));
  EXPECT_TRUE(child->getFilterObjects().empty());
  EXPECT_EQ(child->get_x(), 5);
}

// Each new frame replays the history from frame 1; an object that ends where
// it was, with the same filters and visibility, is not drawn again.
TEST(MovieClip, AFrameThatLeavesItsObjectsAsTheyWereDrawsNothing) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 3);
  auto blur = [] {
    return runtime::make<runtime::Array>(
        std::vector<Value>{Value(openfl::_internal::swf::FilterType::BlurFilter(4, 4, 1))});
  };
  auto created = TimelineLibrary::create(symbol, 1, 1, 1, 1);
  created->matrix = TimelineLibrary::at(0, 0);
  created->filters = blur();
  created->visible = Value(false);
  auto moved = TimelineLibrary::update(symbol, 2, 1);
  moved->matrix = TimelineLibrary::at(50, 0);
  moved->filters = blur();
  moved->visible = Value(true);
  TimelineLibrary::update(symbol, 3, 1)->filters = blur();
  auto clip = build(lib, symbol);
  auto stage = openfl::display::Stage::create(100, 100);
  stage->addChild(clip);
  clip->gotoAndStop(Value(2));
  EXPECT_TRUE(stage->render());
  clip->gotoAndStop(Value(3));
  EXPECT_FALSE(stage->render());
  auto child = clip->getChildAt(0);
  EXPECT_EQ(child->get_x(), 50);
  EXPECT_TRUE(child->get_visible());
  ASSERT_EQ(child->getFilterObjects().size(), 1u);
  clip->gotoAndStop(Value(1));
  EXPECT_TRUE(stage->render());
  EXPECT_EQ(child->get_x(), 0);
  EXPECT_FALSE(child->get_visible());
}

TEST(MovieClip, ChildrenAddedByTheProgramStayAboveTheTimeline) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 4);
  TimelineLibrary::create(symbol, 1, 1, 1, 1);
  TimelineLibrary::create(symbol, 3, 2, 1, 2);
  auto clip = build(lib, symbol);
  auto extra = DisplayObject::create();
  clip->addChild(extra);
  for (std::int32_t frame : {3, 4, 1, 3}) {
    clip->gotoAndStop(Value(frame));
    EXPECT_EQ(clip->getChildAt(clip->get_numChildren() - 1), extra);
  }
  EXPECT_EQ(clip->get_numChildren(), 3);
}

TEST(MovieClip, NamedChildrenLandInStoredFieldsOnly) {
  registerHatClip();
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  auto symbol = lib.sprite(100, 1, "test.HatClip");
  const char* names[] = {"hat", "hat", "x", "enabled", "play"};
  for (std::int32_t i = 0; i < 5; ++i) TimelineLibrary::create(symbol, 1, i + 1, 1, i + 1)->name = names[i];
  auto clip = std::dynamic_pointer_cast<HatClip>(build(lib, symbol));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->hat, clip->getChildAt(1));
  EXPECT_EQ(clip->get_x(), 0);
  EXPECT_TRUE(clip->enabled);

  // A class named only as the base class is used too.
  auto based = lib.sprite(101, 1, "no.such.Class");
  based->baseClassName = "test.HatClip";
  EXPECT_TRUE(std::dynamic_pointer_cast<HatClip>(build(lib, based)));
}

// A creation that fails part-way (a class constructor throws in a nested
// build) ends all the same: the next creation starts afresh, with the
// hand-over empty and none of the failed one's sprites taken for sprites
// still being built.
TEST(MovieClip, AFailedCreationLeavesNothingForTheNext) {
  registerFailingClip();
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  TimelineLibrary::create(lib.sprite(101, 1, "test.FailingClip"), 1, 1, 1, 1);
  auto outer = lib.sprite(100, 1);
  TimelineLibrary::create(outer, 1, 1, 101, 1);
  FailingClip::fails = true;
  EXPECT_EQ(errorOf([&] { build(lib, outer); }), "no clip today");
  FailingClip::fails = false;
  EXPECT_EQ(MovieClip::_initSymbol, nullptr);
  auto clip = build(lib, outer);
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->get_numChildren(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<FailingClip>(clip->getChildAt(0)));
  EXPECT_EQ(objectsIn(clip), 3u);
}

TEST(MovieClip, ClassThatIsNoClipMakesNothingAndLeavesNoHandOver) {
  TimelineLibrary lib;
  lib.sprite(1, 2, "openfl.display.Sprite");
  auto symbol = lib.sprite(100, 2);
  TimelineLibrary::create(symbol, 1, 1, 1, 1);
  auto clip = build(lib, symbol);
  EXPECT_EQ(clip->get_numChildren(), 0);
  EXPECT_EQ(MovieClip::_initSymbol, nullptr);
  EXPECT_EQ(MovieClip::create()->get_totalFrames(), 0);
}

TEST(MovieClip, SymbolWithoutFramesBuildsAnEmptyClip) {
  TimelineLibrary lib;
  auto empty = lib.sprite(100, 0);
  auto none = lib.sprite(101, 0);
  none->frames = nullptr;
  for (const auto& symbol : {empty, none}) {
    auto clip = build(lib, symbol);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->get_totalFrames(), 0);
    EXPECT_EQ(clip->get_currentFrame(), 1);
    clip->play();
    clip->gotoAndStop(Value(1));
    clip->_enterFrame(100);
    EXPECT_FALSE(clip->get_isPlaying());
    EXPECT_EQ(clip->get_currentFrame(), 1);
  }
}

// The frames of a clip as drawn: a red square that moves, turns blue through
// a colour transform, glows, and a wide bar half hidden by a mask.
TEST(MovieClip, FramesAreDrawnAsTheTimelineSaysAtPixels) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 20, 20);
  lib.rect(2, 0x00FF00, 80, 10);
  lib.rect(3, 0, 40, 10);
  auto symbol = lib.sprite(100, 5);
  TimelineLibrary::create(symbol, 1, 1, 1, 2)->matrix = TimelineLibrary::at(10, 10);
  TimelineLibrary::update(symbol, 2, 1)->matrix = TimelineLibrary::at(60, 10);
  TimelineLibrary::update(symbol, 3, 1)->colorTransform = openfl::geom::ColorTransform::create(0, 1, 1, 1, 0, 0, 255, 0);
  TimelineLibrary::update(symbol, 4, 1)->filters = runtime::make<runtime::Array>(
      std::vector<Value>{Value(openfl::_internal::swf::FilterType::GlowFilter(0x0000FF, 1, 8, 8, 2, 1, false, false))});
  TimelineLibrary::create(symbol, 5, 2, 2, 4)->matrix = TimelineLibrary::at(10, 60);
  auto mask = TimelineLibrary::create(symbol, 5, 3, 3, 3);
  mask->matrix = TimelineLibrary::at(10, 55);
  mask->clipDepth = 4;
  auto stage = openfl::display::Stage::create(100, 100, 0xFFFFFF);
  auto clip = build(lib, symbol);
  stage->addChild(clip);
  struct Probe {
    std::int32_t frame, x, y;
    std::uint32_t pixel;
  };
  const Probe probes[] = {
      {1, 15, 15, 0xFFFF0000}, {1, 65, 15, 0xFFFFFFFF},  // placed
      {2, 15, 15, 0xFFFFFFFF}, {2, 65, 15, 0xFFFF0000},  // moved
      {3, 65, 15, 0xFF0000FF},                           // coloured
      {5, 30, 62, 0xFF00FF00}, {5, 70, 62, 0xFFFFFFFF},  // masked
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.frame) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    clip->gotoAndStop(Value(p.frame));
    stage->render();
    EXPECT_EQ(stage->framePixel(p.x, p.y), p.pixel);
  }
  // The glow tints the white just outside the square from frame 4 on.
  clip->gotoAndStop(Value(4));
  stage->render();
  std::uint32_t glow = stage->framePixel(58, 20);
  EXPECT_NE(glow, 0xFFFFFFFFu);
  EXPECT_LT((glow >> 16) & 0xFF, 0xFFu);  // less red than white: blue mixed in
  clip->gotoAndStop(Value(3));
  stage->render();
  EXPECT_EQ(stage->framePixel(58, 20), 0xFFFFFFFFu);
}
