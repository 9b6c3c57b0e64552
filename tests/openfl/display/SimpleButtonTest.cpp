// The four-state button: its states as render-parented objects, the state
// table through the stage's own mouse dispatch, the cursor, hit testing
// through the hit-test state, and buttons built from button symbols.
#include "openfl/display/SimpleButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/_internal/symbols/CreationBudget.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/media/SoundTransform.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"
#include "support/Headless.h"
#include "support/LogLines.h"
#include "support/Sprites.h"
#include "support/TimelineFixtures.h"

namespace native = lime::_internal::backend::native;
using openfl::display::DisplayObject;
using openfl::display::MovieClip;
using openfl::display::SimpleButton;
using openfl::display::Sprite;
using runtime::Ref;
using runtime::Value;
using support::TimelineLibrary;

namespace {

// A named size by size square of one colour at (x, y).
Ref<Sprite> square(const char* name, std::int32_t colour, double x = 0, double y = 0, double size = 50) {
  return support::box(name, x, y, size, size, colour);
}

// Gives the name of the state now on screen, or "nothing" when `_currentState` is null, as after
// the shown up state is set to null. The names come from `square`, so each assertion can tell the
// states apart.
std::string shown(const SimpleButton& b) {
  return b._currentState ? b._currentState->get_name().text() : std::string("nothing");
}

// A button at (100, 100) on a 450x450 stage: up red, over green, down blue;
// its hit-test state is a square placed at the button's position itself.
class ButtonOnStage : public support::DisplayAppTest {
 protected:
  // Each state is a 50 square at its own origin, so with the button at (100, 100) the shown state
  // covers 100..150. The hit square is placed at (100, 100) in its own coordinates.
  void SetUp() override {
    HeadlessTest::SetUp();
    makeApp();
    up = square("up", 0xFF0000);
    over = square("over", 0x00FF00);
    down = square("down", 0x0000FF);
    hit = square("hit", 0, 100, 100);
    button = SimpleButton::create(up, over, down, hit);
    button->set_x(100);
    button->set_y(100);
    stage->addChild(button);
    // Parks the pointer at (10, 10), outside 100..150. The frame then runs the mouse dispatch, so
    // every test starts with the pointer out and "up" shown.
    headless->injectMouseMove(10, 10);
    frame();
  }
  Ref<DisplayObject> up, over, down, hit;
  Ref<SimpleButton> button;
};

}  // namespace

TEST(SimpleButton, StatesAreHeldNotChildren) {
  auto up = square("up", 0xFF0000), over = square("over", 0), down = square("down", 0), hit = square("hit", 0);
  auto b = SimpleButton::create(up, over, down, hit);
  EXPECT_EQ(b->get_upState(), up);
  EXPECT_EQ(b->get_overState(), over);
  EXPECT_EQ(b->get_downState(), down);
  EXPECT_EQ(b->get_hitTestState(), hit);
  EXPECT_EQ(shown(*b), "up");
  // The states get no display parent. Only the shown up state is render-parented to the button. A
  // hit-test state given to the constructor has no render parent, unlike one built from a button
  // symbol below.
  for (const auto& s : {up, over, down, hit}) EXPECT_EQ(s->get_parent(), nullptr);
  EXPECT_EQ(up->getRenderParent(), b);
  EXPECT_EQ(hit->getRenderParent(), nullptr);
  EXPECT_TRUE(b->tabEnabled);

  // With no arguments the button still makes two distinct objects for up and hit-test and leaves
  // over and down null. Those objects hold nothing, so a shape-flag hit test at the origin misses.
  auto empty = SimpleButton::create();
  ASSERT_TRUE(empty->get_upState());
  ASSERT_TRUE(empty->get_hitTestState());
  EXPECT_NE(empty->get_upState(), empty->get_hitTestState());
  EXPECT_EQ(empty->get_overState(), nullptr);
  EXPECT_EQ(empty->get_downState(), nullptr);
  EXPECT_FALSE(empty->hitTestPoint(0, 0, true));
}

// The four states and the sound transform answer their accessors by name.
TEST(SimpleButton, StatesAndSoundTransformAnswerTheirAccessorsByName) {
  // Wrapping the button in a `Value` makes every call below go through the reflection registry by
  // string name, not through the C++ methods.
  auto b = Value(SimpleButton::create(square("up", 0), square("over", 0), square("down", 0), square("hit", 0)));
  for (const char* state : {"upState", "overState", "downState", "hitTestState"}) {
    SCOPED_TRACE(state);
    auto replacement = square(state, 0);
    // The setter returns the value it was given.
    Value returned = runtime::callMethod(b, std::string("set_") + state, {Value(replacement)});
    EXPECT_EQ(returned.objectValue(), replacement);
    EXPECT_EQ(runtime::callMethod(b, std::string("get_") + state).objectValue(), replacement);
    EXPECT_EQ(runtime::getField(b, state).objectValue(), replacement);
  }
  // Each replacement is named after its field, so the last up state set is called "upState". It
  // replaced the up state while up was shown, so it is what is drawn now.
  EXPECT_EQ(shown(*b.as<SimpleButton>()), "upState") << "the shown up state was replaced on screen";
  auto sound = runtime::callMethod(b, "get_soundTransform").as<openfl::media::SoundTransform>();
  ASSERT_TRUE(sound);
  // The getter hands out a copy, so this change reaches the button only through the setter call
  // that follows.
  sound->volume = 0.25;
  runtime::callMethod(b, "set_soundTransform", {Value(sound)});
  EXPECT_EQ(runtime::callMethod(b, "get_soundTransform").as<openfl::media::SoundTransform>()->volume, 0.25);
}

// The display hooks it overrides, and the two it keeps from the base, answer
// by name; the hooks of renderers this platform does not have are not there.
TEST_F(ButtonOnStage, DisplayHooksAnswerByName) {
  // Looks the class up by its fully qualified name; the hooks must be registered methods of that
  // class.
  const runtime::ClassInfo* cls = runtime::registry().findClass("openfl.display.SimpleButton");
  ASSERT_TRUE(cls);
  for (const char* hook : {"__getBounds", "__getCursor", "__getRenderBounds", "__hitTest", "__hitTestMask",
                           "__renderCairo", "__renderCairoMask", "__setStageReference", "__setTransformDirty",
                           "__update", "__updateChildren", "__updateTransforms", "__enterFrame",
                           "__stopAllMovieClips"}) {
    EXPECT_TRUE(cls->findMethod(hook)) << hook;
  }
  for (const char* absent : {"__renderCanvas", "__renderCanvasMask", "__renderDOM", "__renderGL", "__renderGLMask"}) {
    EXPECT_FALSE(cls->findMethod(absent)) << absent;
  }
  const Value b(button);
  auto rect = openfl::geom::Rectangle::create();
  // The translation (10, 20) replaces the button's own (100, 100) placement. The 50 square up
  // state therefore gives bounds x 10, y 20, width 50, height 50.
  runtime::callMethod(b, "__getBounds", {Value(rect), Value(openfl::geom::Matrix::create(1, 0, 0, 1, 10, 20))});
  EXPECT_EQ(rect->x, 10);
  EXPECT_EQ(rect->y, 20);
  EXPECT_EQ(rect->width, 50);
  EXPECT_EQ(rect->height, 50);
  // The cursor is "POINTER" while `useHandCursor` is true and null once it is false.
  EXPECT_EQ(runtime::callMethod(b, "__getCursor").text(), "POINTER");
  button->useHandCursor = false;
  EXPECT_TRUE(runtime::callMethod(b, "__getCursor").isNull());

  auto stack = runtime::make<runtime::Array>();
  // (120, 120) lies inside the hit square's 100..150. The stack receives the button itself, not
  // the state that was hit.
  EXPECT_TRUE(runtime::callMethod(b, "__hitTest", {Value(120), Value(120), Value(false), Value(stack), Value(true),
                                                   Value(button)})
                  .toBool());
  ASSERT_EQ(stack->length(), 1u);
  EXPECT_EQ(stack->get(0).objectValue(), button);
  // (300, 300) misses, and the stack may be passed as a null value here.
  EXPECT_FALSE(runtime::callMethod(b, "__hitTest", {Value(300), Value(300), Value(false), Value(), Value(true),
                                                    Value(button)})
                   .toBool());
  EXPECT_TRUE(runtime::callMethod(b, "__hitTestMask", {Value(110), Value(110)}).toBool());

  // An explicit matrix replaces the button's transform for its states, so up's world tx becomes 5.
  // Calling without one recomputes it from the button's x of 100.
  runtime::callMethod(b, "__updateTransforms", {Value(openfl::geom::Matrix::create(1, 0, 0, 1, 5, 5))});
  EXPECT_EQ(up->getUpdatedWorldTransform().tx, 5) << "the state follows the replaced transform";
  runtime::callMethod(b, "__updateTransforms");
  EXPECT_EQ(up->getUpdatedWorldTransform().tx, 100);
  // These two hooks are only called here; the test requires just that they run without throwing.
  runtime::callMethod(b, "__enterFrame", {Value(100)});
  runtime::callMethod(b, "__stopAllMovieClips");
  // A drawing session exists only inside the renderer's frame.
  EXPECT_THROW(runtime::callMethod(b, "__renderCairo", {Value()}), runtime::Error);
}

// A setter changes the screen only if its state is the one shown. Replacing down while down is
// shown switches to down2. Replacing up while over is shown leaves over on screen until the
// mouse-out handler switches to the new up.
TEST(SimpleButton, SettersChangeTheScreenOnlyForTheShownState) {
  auto b = SimpleButton::create(square("up", 0), square("over", 0), square("down", 0));
  b->set_currentState(b->get_downState());
  b->set_downState(square("down2", 0));
  EXPECT_EQ(shown(*b), "down2");
  b->set_currentState(b->get_overState());
  b->set_upState(square("up2", 0));
  EXPECT_EQ(shown(*b), "over");
  // The handler is called directly with a null event, outside any dispatch.
  b->_this_onMouseOut(nullptr);
  EXPECT_EQ(shown(*b), "up2");
}

// Passing a state to the constructor leaves it in its container. Showing it takes it out and makes
// the button its render parent.
TEST(SimpleButton, ShownStateLeavesItsContainer) {
  auto box = Sprite::create();
  auto over = square("over", 0);
  box->addChild(over);
  auto b = SimpleButton::create(square("up", 0), over);
  EXPECT_EQ(over->get_parent(), box);  // not shown yet
  b->set_currentState(over);
  EXPECT_EQ(box->get_numChildren(), 0);
  EXPECT_EQ(over->get_parent(), nullptr);
  EXPECT_EQ(over->getRenderParent(), b);
}

// The sound transform is copied both ways: each get returns a fresh object (volume 1, pan 0), and
// a set stores a copy, so later changes to `first` do not reach the button.
TEST(SimpleButton, SoundTransformIsReadAndWrittenByCopy) {
  auto b = SimpleButton::create();
  auto first = b->get_soundTransform();
  auto second = b->get_soundTransform();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->volume, 1);
  EXPECT_EQ(first->pan, 0);
  first->volume = 0.5;
  EXPECT_EQ(b->get_soundTransform()->volume, 1);
  b->set_soundTransform(first);
  first->volume = 0.2;
  EXPECT_EQ(b->get_soundTransform()->volume, 0.5);
}

TEST_F(ButtonOnStage, StateFollowsTheMouse) {
  struct Case {
    const char* name;
    std::function<void(native::HeadlessBackend&)> input;
    const char* state;
    native::Cursor cursor;
  };
  // The comma operator runs each lambda's injections left to right. A press that starts outside
  // and is dragged in stays "up" with the arrow cursor. Releasing inside after such a drag shows
  // "over".
  const Case cases[] = {
      {"pointer over", [](auto& h) { h.injectMouseMove(120, 120); }, "over", native::Cursor::Pointer},
      {"pressed", [](auto& h) { h.injectMouseMove(120, 120), h.injectMouseDown(120, 120); }, "down",
       native::Cursor::Pointer},
      {"released", [](auto& h) { h.injectMouseMove(120, 120), h.injectClick(120, 120); }, "over",
       native::Cursor::Pointer},
      {"released and left", [](auto& h) { h.injectClick(120, 120), h.injectMouseMove(10, 10); }, "up",
       native::Cursor::Arrow},
      {"pressed with no move first", [](auto& h) { h.injectMouseDown(120, 120); }, "down", native::Cursor::Pointer},
      {"dragged in held", [](auto& h) { h.injectMouseDown(10, 10), h.injectMouseMove(120, 120); }, "up",
       native::Cursor::Arrow},
      {"dragged in and released",
       [](auto& h) { h.injectMouseDown(10, 10), h.injectMouseMove(120, 120), h.injectMouseUp(120, 120); }, "over",
       native::Cursor::Pointer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.input(*headless);
    frame();
    EXPECT_EQ(shown(*button), c.state);
    EXPECT_EQ(headless->windows().front()->cursor(), c.cursor);
    // Back to rest: released away from the button, pointer outside.
    headless->injectMouseUp(10, 10);
    // Release at (10, 10), then move to (5, 5), so the next case starts from rest.
    headless->injectMouseMove(5, 5);
    frame();
    // ASSERT stops the loop if a case leaves the button stuck, so later cases are never judged
    // from a wrong starting state.
    ASSERT_EQ(shown(*button), "up");
  }
}

// The test expects the press and the click to arrive through the hit-test state even with
// `mouseEnabled` and `enabled` both false.
TEST_F(ButtonOnStage, ClickReachesTheButtonThroughItsHitTestState) {
  int clicks = 0;
  button->addEventListener("click", [&](const auto&) { ++clicks; });
  button->mouseEnabled = false;
  button->enabled = false;
  headless->injectMouseDown(120, 120);
  frame();
  EXPECT_EQ(shown(*button), "down");
  headless->injectMouseUp(120, 120);
  frame();
  EXPECT_EQ(clicks, 1);
}

// The hit square given to the constructor keeps its own transform. Moving the button to x 300
// moves the drawn states, but hits still land at 100..150.
TEST_F(ButtonOnStage, ConstructorHitTestStateUsesItsOwnTransformAlone) {
  button->set_x(300);  // the states move, the hit area stays at (100, 100)
  frame();
  EXPECT_EQ(stage->hitTestAt(120, 120).target, button);
  EXPECT_NE(stage->hitTestAt(320, 120).target, button);
  // One set later follows the button.
  button->set_hitTestState(square("hit2", 0));
  frame();
  EXPECT_EQ(stage->hitTestAt(320, 120).target, button);
  EXPECT_NE(stage->hitTestAt(120, 120).target, button);
}

// With no over state, a release over the button falls back to showing up.
TEST_F(ButtonOnStage, WithoutOverStateReleaseShowsUp) {
  button->set_overState(nullptr);
  headless->injectMouseMove(120, 120);
  headless->injectClick(120, 120);
  frame();
  EXPECT_EQ(shown(*button), "up");
}

// With its shown state taken away the button draws nothing, covers nothing
// and, as a mask, lets nothing through; its hit-test state still answers.
TEST_F(ButtonOnStage, WithNoShownStateItDrawsAndCoversNothing) {
  // Removing the up state while it is shown leaves nothing drawn. The pixel stays the black
  // background, and width, height and hitTestMask all come out empty.
  button->set_upState(nullptr);
  frame();
  EXPECT_EQ(shown(*button), "nothing");
  EXPECT_EQ(native->readFrame().at(125, 125), 0xFF000000u);
  EXPECT_EQ(button->get_width(), 0);
  EXPECT_EQ(button->get_height(), 0);
  EXPECT_FALSE(button->hitTestMask(125, 125));

  // A white square at 100..150 masked by the empty button is drawn nowhere, so (125, 125) stays
  // black.
  auto masked = square("masked", 0xFFFFFF, 100, 100);
  stage->addChild(masked);
  masked->set_mask(button);
  frame();
  EXPECT_EQ(native->readFrame().at(125, 125), 0xFF000000u);

  // The mask is cleared first. The hit-test state at 100..150 still answers a press, and down then
  // has something to show.
  stage->removeChild(masked);
  masked->set_mask(nullptr);
  headless->injectMouseDown(120, 120);
  frame();
  EXPECT_EQ(shown(*button), "down");
}

TEST_F(ButtonOnStage, EachStateIsDrawnUnderTheButton) {
  struct Case {
    const char* name;
    std::function<void(native::HeadlessBackend&)> input;
    std::uint32_t pixel;
  };
  // The cases run in order with no reset between them. "down" is pressed with the pointer already
  // over from the "over" case. (125, 125) is inside the state square; (90, 90) is outside it.
  const Case cases[] = {
      {"up", [](auto&) {}, 0xFFFF0000},
      {"over", [](auto& h) { h.injectMouseMove(120, 120); }, 0xFF00FF00},
      {"down", [](auto& h) { h.injectMouseDown(120, 120); }, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.input(*headless);
    frame();
    EXPECT_EQ(native->readFrame().at(125, 125), c.pixel);
    EXPECT_EQ(native->readFrame().at(90, 90), 0xFF000000u);  // the background
  }
}

// The clip is still playing when it becomes the up state. After ten frames it remains on frame 1,
// because the button does not step its states.
TEST_F(ButtonOnStage, MovieClipStatesAreNotStepped) {
  TimelineLibrary lib;
  auto symbol = lib.sprite(100, 5);
  auto clip = std::dynamic_pointer_cast<MovieClip>(symbol->_createObject(lib.swf));
  ASSERT_TRUE(clip->get_isPlaying());
  button->set_upState(clip);
  for (int i = 0; i < 10; ++i) frame(50);
  EXPECT_EQ(clip->get_currentFrame(), 1);
}

TEST(SimpleButton, BuiltFromAButtonSymbol) {
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  // Symbols 10 to 13 are sprites that each place the red rect, symbol 1. They become the four
  // states.
  for (std::int32_t id : {10, 11, 12, 13}) TimelineLibrary::create(lib.sprite(id, 2), 1, 1, 1, 1);
  auto symbol = openfl::_internal::symbols::ButtonSymbol::create();
  auto sprite = [&](std::int32_t id) { return lib.swf->symbols->get(id).as<TimelineLibrary::SpriteSymbol>(); };
  symbol->upState = sprite(10);
  symbol->overState = sprite(11);
  symbol->downState = sprite(12);
  symbol->hitState = sprite(13);
  symbol->className = "openfl.display.Sprite";  // makes no button: a plain one instead
  lib.add(20, symbol);
  // `_createObject` on the button symbol is expected to produce a `SimpleButton` and to clear
  // `_initSymbol` afterwards.
  auto b = std::dynamic_pointer_cast<SimpleButton>(symbol->_createObject(lib.swf));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->_symbol, symbol);
  EXPECT_EQ(SimpleButton::_initSymbol, nullptr);
  // Each state is built as a MovieClip holding its one placed rect.
  for (const auto& state : {b->get_upState(), b->get_overState(), b->get_downState(), b->get_hitTestState()}) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(state);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->get_numChildren(), 1);
  }
  EXPECT_EQ(b->_currentState, b->get_upState());
  // A hit state built from a symbol is render-parented to the button, unlike one given to the
  // constructor. (5, 5) falls inside the 10 by 10 rect.
  EXPECT_EQ(b->get_hitTestState()->getRenderParent(), b);
  EXPECT_TRUE(b->hitTestPoint(5, 5, true));

  // Placed by a timeline like any symbol.
  auto holder = lib.sprite(30, 1);
  // Sprite 30 places symbol 20, so its first child must come out as a button.
  TimelineLibrary::create(holder, 1, 1, 20, 1);
  auto clip = std::dynamic_pointer_cast<MovieClip>(holder->_createObject(lib.swf));
  EXPECT_TRUE(std::dynamic_pointer_cast<SimpleButton>(clip->getChildAt(0)));
}

namespace {

// A square that throws from inside its drawing while armed.
class ThrowingSquare : public openfl::display::Shape {
 public:
  bool armed = false;
  // Throws before any drawing while `armed`; otherwise draws like any shape.
  void renderCairoContent(openfl::display::RenderSession& session) override {
    if (armed) runtime::throwValue(Value("broken drawing"));
    Shape::renderCairoContent(session);
  }
};

// Fills a size by size square of the colour at the shape's origin and returns the shape as a
// shared reference.
Ref<openfl::display::Shape> filled(openfl::display::Shape& shape, double size, std::int32_t colour) {
  shape.get_graphics()->beginFill(colour);
  shape.get_graphics()->drawRect(0, 0, size, size);
  shape.get_graphics()->endFill();
  return shape.self<openfl::display::Shape>();
}

}  // namespace

// The button's mask is undone on the way out of a throwing state, so the
// context keeps no clip, and the next frame draws the masked state normally.
TEST(SimpleButton, AThrowWhileDrawingAStateLeavesNoClipBehind) {
  namespace cairo = openfl::_internal::renderer::cairo;
  auto state = runtime::make<ThrowingSquare>();
  filled(*state, 40, 0x0000FF);
  auto button = SimpleButton::create(state);
  // The mask is a 20 square at the origin, clipping the 40 square state.
  button->set_mask(filled(*openfl::display::Shape::create(), 20, 0));
  button->_update(false, true);
  cairo::SurfacePtr surface = cairo::createImageSurface(CAIRO_FORMAT_ARGB32, 100, 100);
  cairo::ContextPtr cr = cairo::createContext(surface.get());
  {
    // The session lives in its own block, so it is destroyed before the clip extents are read.
    cairo::RenderSession session(cr.get(), nullptr);
    state->armed = true;
    EXPECT_THROW(button->renderCairo(session), runtime::Error);
  }
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Extents equal to the whole 100 by 100 surface mean the mask clip was undone despite the throw.
  cairo_clip_extents(cr.get(), &x0, &y0, &x1, &y1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 100, 100}));

  auto stage = openfl::display::Stage::create(100, 100, 0xFFFFFF);
  stage->addChild(button);
  auto other = filled(*openfl::display::Shape::create(), 10, 0x00FF00);
  other->set_x(60);
  other->set_y(60);
  stage->addChild(other);
  // The first render throws. After disarming, the next render draws blue at (10, 10) inside the
  // mask and the white stage at (30, 30) outside it. The green square at 60..70, which the mask
  // does not cover, is drawn too, so no clip survived the failed frame.
  EXPECT_THROW(stage->render(), runtime::Error);
  state->armed = false;
  EXPECT_TRUE(stage->render());
  EXPECT_EQ(stage->framePixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(stage->framePixel(30, 30), 0xFFFFFFFFu);  // outside the mask
  EXPECT_EQ(stage->framePixel(65, 65), 0xFF00FF00u);
}

// Buttons multiply too: four states, each a clip placing the button before,
// thirty levels deep. The creation stops at its budget and says so once.
TEST(SimpleButton, AButtonThatMultipliesStopsAtTheCreationBudget) {
  using openfl::_internal::symbols::CreationBudget;
  // `wholeBudget` and `log` are guards held for the whole test; `log` collects the logged lines
  // read at the end.
  support::WholeCreationBudget wholeBudget;
  support::LogLines log;
  TimelineLibrary lib;
  lib.rect(1, 0xFF0000, 10, 10);
  std::int32_t inner = 1;
  // Level n is button symbol 300+n, whose four states are all sprite 200+n, and that sprite places
  // the level below. Level 1 places rect 1. Unbounded, the object count would grow about fourfold
  // per level over thirty levels.
  for (std::int32_t level = 1; level <= 30; ++level) {
    auto state = lib.sprite(200 + level, 1);
    TimelineLibrary::create(state, 1, 1, inner, 1);
    auto button = openfl::_internal::symbols::ButtonSymbol::create();
    button->upState = button->overState = button->downState = button->hitState = state;
    lib.add(300 + level, button);
    inner = 300 + level;
  }
  // Symbol 330 is the top, thirtieth, level.
  auto top = lib.swf->symbols->get(330).as<openfl::_internal::symbols::SWFSymbol>()->_createObject(lib.swf);
  ASSERT_TRUE(std::dynamic_pointer_cast<SimpleButton>(top));
  std::size_t count = 0;
  // Walks every object reachable through button states and container children. It skips null
  // entries, which are states never built once the budget ran out.
  std::vector<Ref<DisplayObject>> pending{top};
  while (!pending.empty()) {
    auto at = pending.back();
    pending.pop_back();
    if (!at) continue;
    ++count;
    if (auto button = std::dynamic_pointer_cast<SimpleButton>(at)) {
      for (const auto& s : {button->get_upState(), button->get_overState(), button->get_downState(),
                            button->get_hitTestState()}) {
        pending.push_back(s);
      }
    } else if (auto clip = std::dynamic_pointer_cast<openfl::display::DisplayObjectContainer>(at)) {
      for (std::int32_t i = 0; i < clip->get_numChildren(); ++i) pending.push_back(clip->getChildAt(i));
    }
  }
  // Exactly the budget's number of objects is built, and the warning is logged once, for the top
  // symbol.
  EXPECT_EQ(count, CreationBudget::kMaxObjects);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl._internal.symbols.SWFSymbol] WARNING: Symbol 330 makes more than 100000 display "
                          "objects; the rest of it is not built");
}
