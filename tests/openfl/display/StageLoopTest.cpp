// The stage as the window drives it: the frame order, resizing, errors, the
// mouse and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/events/ErrorEvent.h"
#include "openfl/events/FullScreenEvent.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFieldType.h"
#include "support/Headless.h"
#include "support/Sprites.h"

namespace native = lime::_internal::backend::native;
using openfl::display::DisplayObject;
using openfl::display::Sprite;
using openfl::events::Event;
using openfl::events::MouseEvent;
using runtime::Ref;
using support::box;

namespace {

// Turns an event target into the label used in log lines. The stage gives "stage" and any other
// display object gives its name. Anything that is not a display object gives "?". The stage test
// comes first, so the stage's own name never appears.
std::string nameOf(const Ref<runtime::Object>& o) {
  auto d = std::dynamic_pointer_cast<DisplayObject>(o);
  if (!d) return "?";
  if (std::dynamic_pointer_cast<openfl::display::Stage>(d)) return "stage";
  return d->get_name().text();
}

// Each test starts with a fresh headless app and an empty log, which the listeners fill in
// dispatch order.
class StageLoop : public support::DisplayAppTest {
 protected:
  // The headless backend is set up before makeApp builds the application on it.
  // FixedStageKeepsItsSizeAndScalesThePointer repeats this same pair with its own configuration.
  void SetUp() override {
    HeadlessTest::SetUp();
    makeApp();
  }

  // Logs "type currentTarget" (and for mouse events "target(local x,y)") for each listed type.
  void listen(const Ref<DisplayObject>& d, std::vector<const char*> types, bool withTarget = false) {
    for (const char* type : types) {
      // The listener captures this so it can append to the fixture's log. It captures withTarget
      // by value, so each listener keeps the flag it was added with.
      d->addEventListener(type, [this, withTarget](const Ref<Event>& e) {
        std::string line = e->get_type().str() + " " + nameOf(e->get_currentTarget());
        if (withTarget) line += " <" + nameOf(e->get_target()) + ">";
        log.push_back(line);
      });
    }
  }

  // Tests clear the log so that they compare only the events that follow a given point.
  std::vector<std::string> log;
};

TEST_F(StageLoop, FrameEventsRunBeforeTheDisplayListStepInOrder) {
  // The per-frame step of a display object is observed through a subclass.
  struct Stepper : Sprite {
    // Points at the fixture's log, so the per-frame steps interleave with the event lines.
    std::vector<std::string>* log = nullptr;
    // Logs the elapsed milliseconds before handing on to Sprite's own step, so the log shows when
    // the step runs relative to the events.
    void _enterFrame(std::int32_t ms) override {
      log->push_back("step " + std::to_string(ms));
      Sprite::_enterFrame(ms);
    }
  };
  auto s = runtime::make<Stepper>();
  s->log = &log;
  s->set_name("s");
  stage->addChild(s);
  listen(s, {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED, Event::EXIT_FRAME, Event::RENDER});
  // A first frame with its events cleared, so only the frames under test are compared.
  frame(0);
  log.clear();
  // Asks for a RENDER event on the next frame only. The frame of 20 ms logs "render s", while the
  // frame of 17 ms does not.
  stage->invalidate();
  frame(20);
  frame(17);
  // Within each frame the frame events all come before the display list step.
  EXPECT_EQ(log, (std::vector<std::string>{"enterFrame s", "frameConstructed s", "exitFrame s", "render s", "step 20",
                                           "enterFrame s", "frameConstructed s", "exitFrame s", "step 17"}));
}

TEST_F(StageLoop, FramesArePresentedOnlyWhenTheSceneChanged) {
  // The present count is taken after one frame has drawn the initial scene.
  frame();
  int shown = native->presents();
  EXPECT_EQ(native->readFrame().at(10, 10), 0xFF000000u);  // the black background
  // Two frames with nothing changed must not present again.
  frame();
  frame();
  EXPECT_EQ(native->presents(), shown);
  // Adding a green box changes the scene, so the next frame presents exactly once more and shows
  // green at pixel (10, 10).
  auto b = box("b", 0, 0, 20, 20, 0x00FF00);
  stage->addChild(b);
  frame();
  EXPECT_EQ(native->presents(), shown + 1);
  EXPECT_EQ(native->readFrame().at(10, 10), 0xFF00FF00u);
}

TEST_F(StageLoop, StageFollowsAResizableWindowWithResize) {
  listen(stage, {Event::RESIZE});
  // The stage size and the drawn frame's width both follow the window once a frame has run.
  headless->injectResize(300, 200);
  frame();
  EXPECT_EQ(stage->get_stageWidth(), 300);
  EXPECT_EQ(stage->get_stageHeight(), 200);
  EXPECT_EQ(native->readFrame().width, 300);
  headless->injectResize(300, 200);  // no change: no event
  frame();
  // Only one resize is logged, because the second, same-size resize dispatched nothing.
  EXPECT_EQ(log, std::vector<std::string>{"resize stage"});
}

TEST_F(StageLoop, FixedStageKeepsItsSizeAndScalesThePointer) {
  // Rebuilds the app from scratch with a 200 by 100 program configuration in place of the
  // fixture's default.
  TearDown();
  HeadlessTest::SetUp();
  makeApp(support::programConfig(200, 100, false));
  // The box covers stage x 100..200 and y 50..100.
  auto b = box("b", 100, 50, 100, 50);
  stage->addChild(b);
  listen(b, {MouseEvent::MOUSE_DOWN});
  // The window doubles to 400 by 200, but the stage stays 200 wide, so window coordinates scale by
  // 2.
  headless->injectResize(400, 200);
  frame();
  EXPECT_EQ(stage->get_stageWidth(), 200);
  headless->injectMouseDown(300, 150);  // the stage point (150, 75)
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"mouseDown b"});
  // mouseX reports the stage point: window x 300 divided by the scale of 2 gives 150.
  EXPECT_EQ(stage->get_mouseX(), 150);
}

TEST_F(StageLoop, AltEnterDispatchesFullScreenThenResize) {
  std::vector<std::string> seen;
  stage->addEventListener(openfl::events::FullScreenEvent::FULL_SCREEN, [&](const Ref<Event>& e) {
    auto f = std::dynamic_pointer_cast<openfl::events::FullScreenEvent>(e);
    seen.push_back(std::string("fullScreen ") + (f->fullScreen ? "on" : "off"));
  });
  stage->addEventListener(Event::RESIZE, [&](const Ref<Event>&) {
    seen.push_back("resize " + std::to_string(stage->get_stageWidth()));
  });
  // Alt+Return is the key that toggles full screen here.
  headless->injectKeyDown(native::KeyCode::RETURN, native::KeyModifier::ALT);
  // Two frames pass before the checks.
  frame();
  frame();
  EXPECT_TRUE(stage->get_window()->get_fullscreen());
  // FULL_SCREEN comes before RESIZE, and the stage width is already 1920 when RESIZE is heard.
  EXPECT_EQ(seen, (std::vector<std::string>{"fullScreen on", "resize 1920"}));
}

// An error reaches the uncaught-error dispatcher of the root clip's loader
// information (and bubbles to the loader information itself); without a
// listener that prevents it, it is raised again.
TEST_F(StageLoop, HandleErrorDispatchesUncaughtErrorAndRethrowsUnlessCancelled) {
  // The root clip's loader information. ASSERT_TRUE stops the test if it is missing.
  auto info = openfl::Lib::current->get_loaderInfo();
  ASSERT_TRUE(info);
  std::vector<std::string> seen;
  info->addEventListener(openfl::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [&](const Ref<Event>& e) {
    auto u = std::dynamic_pointer_cast<openfl::events::UncaughtErrorEvent>(e);
    // The suffix records whether the event bubbles and is cancelable.
    seen.push_back("loaderInfo " + u->error.text() + (e->get_bubbles() && e->get_cancelable() ? " bubbling" : ""));
  });
  // With no cancelling listener, _handleError must raise the error again, so ADD_FAILURE is
  // reached only if the call returns.
  try {
    stage->_handleError(runtime::Value("broken scene"));
    ADD_FAILURE() << "not raised again";
  } catch (const runtime::Error& e) {
    // The raised error carries the value that was handed in.
    EXPECT_EQ(e.value().text(), "broken scene");
  }
  // The cancelling listener sits on uncaughtErrorEvents, where the event starts. The expected log
  // shows it runs before the loaderInfo listener.
  info->uncaughtErrorEvents->addEventListener(openfl::events::UncaughtErrorEvent::UNCAUGHT_ERROR,
                                              [&](const Ref<Event>& e) {
                                                seen.push_back("cancelled");
                                                e->preventDefault();
                                              });
  // preventDefault has been called, so this time the error is not raised again.
  EXPECT_NO_THROW(stage->_handleError(runtime::Value("again")));
  EXPECT_EQ(seen, (std::vector<std::string>{"loaderInfo broken scene bubbling", "cancelled", "loaderInfo again bubbling"}));
}

TEST_F(StageLoop, AnErrorInAFrameListenerGoesThroughHandleError) {
  stage->addEventListener(Event::ENTER_FRAME, [](const Ref<Event>&) { runtime::throwValue(runtime::Value("tick failed")); });
  EXPECT_THROW(frame(), runtime::Error);  // nobody cancels: it leaves the loop
  int caught = 0;
  // The same throwing ENTER_FRAME listener runs again on the next frame. Its error is now
  // cancelled, so the frame returns and caught counts exactly one.
  openfl::Lib::current->get_loaderInfo()->uncaughtErrorEvents->addEventListener(
      openfl::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [&](const Ref<Event>& e) {
        ++caught;
        e->preventDefault();
      });
  EXPECT_NO_THROW(frame());
  EXPECT_EQ(caught, 1);
}

// -------------------------------------------------------------------- mouse

class StageMouse : public StageLoop {
 protected:
  // The outer box covers stage 100..300. The inner box sits at local (50, 50), so it covers stage
  // 150..200. A frame runs so the boxes are in place before any pointer event is injected.
  void SetUp() override {
    StageLoop::SetUp();
    outer = box("outer", 100, 100, 200, 200, 0x0000FF);
    inner = box("inner", 50, 50, 50, 50, 0xFF0000);  // stage 150..200
    outer->addChild(inner);
    openfl::Lib::current->addChild(outer);
    frame();
  }
  Ref<Sprite> outer, inner;
};

TEST_F(StageMouse, ClickBubblesWithLocalAndStageCoordinates) {
  std::vector<std::string> coords;
  inner->addEventListener(MouseEvent::CLICK, [&](const Ref<Event>& e) {
    auto m = std::dynamic_pointer_cast<MouseEvent>(e);
    coords.push_back(std::to_string(int(m->localX)) + "," + std::to_string(int(m->localY)) + " " +
                     std::to_string(int(m->stageX)) + "," + std::to_string(int(m->stageY)));
  });
  std::vector<bool> buttonDown;
  for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
    inner->addEventListener(t, [&](const Ref<Event>& e) {
      buttonDown.push_back(std::dynamic_pointer_cast<MouseEvent>(e)->buttonDown);
    });
  }
  // Moves onto inner first so the press needs no over events. The logging listeners are added
  // after this frame, so the move's events are not logged.
  headless->injectMouseMove(160, 170);
  frame();
  listen(inner, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK}, true);
  listen(outer, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK}, true);
  listen(stage, {MouseEvent::CLICK}, true);
  // One injected click gives a down and then an up at the same point.
  headless->injectClick(160, 170);
  frame();
  // Each event reaches inner and then outer with target inner. The stage logs only click, because
  // that is the only type it listens to.
  EXPECT_EQ(log, (std::vector<std::string>{"mouseDown inner <inner>", "mouseDown outer <inner>", "mouseUp inner <inner>",
                                           "mouseUp outer <inner>", "click inner <inner>", "click outer <inner>",
                                           "click stage <inner>"}));
  // Local coordinates are the stage point minus inner's stage origin (150, 150): (160, 170) gives
  // (10, 20).
  EXPECT_EQ(coords, std::vector<std::string>{"10,20 160,170"});
  // buttonDown is true on the down and false on the up.
  EXPECT_EQ(buttonDown, (std::vector<bool>{true, false}));
}

TEST_F(StageMouse, OverAndOutAsThePointerMoves) {
  for (const auto& d : {Ref<DisplayObject>(outer), Ref<DisplayObject>(inner)}) {
    listen(d, {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT}, true);
  }
  // Starts from a point on the stage so the next move enters outer from outside.
  headless->injectMouseMove(10, 10);  // the stage
  frame();
  log.clear();
  headless->injectMouseMove(120, 120);  // outer
  frame();
  // Entering outer gives rollOver before mouseOver, both targeted at outer.
  EXPECT_EQ(log, (std::vector<std::string>{"rollOver outer <outer>", "mouseOver outer <outer>"}));
  log.clear();
  headless->injectMouseMove(160, 160);  // inner, inside outer
  frame();
  // outer stops being the object under the pointer, so it gets mouseOut. Only inner rolls over,
  // since the pointer is still inside outer. inner's mouseOver bubbles to outer.
  EXPECT_EQ(log, (std::vector<std::string>{"mouseOut outer <outer>", "rollOver inner <inner>",
                                           "mouseOver inner <inner>", "mouseOver outer <inner>"}));
  log.clear();
  headless->injectMouseMove(10, 10);  // out of both
  frame();
  // The mouseOut bubbles from inner to outer. Then each box gets its own rollOut, innermost first.
  EXPECT_EQ(log, (std::vector<std::string>{"mouseOut inner <inner>", "mouseOut outer <inner>", "rollOut inner <inner>",
                                           "rollOut outer <outer>"}));
  log.clear();
  headless->injectMouseMove(160, 160);
  frame();
  log.clear();
  // A native MouseLeave event with no coordinates must give the same out and roll-out sequence as
  // moving off both boxes.
  headless->inject([] {
    native::NativeEvent e;
    e.type = native::EventType::MouseLeave;
    return e;
  }());
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"mouseOut inner <inner>", "mouseOut outer <inner>", "rollOut inner <inner>",
                                           "rollOut outer <outer>"}));
}

// Pressed on the stage, dragged onto the box and released there: the box
// sees over, move and up with the button down, but no click.
TEST_F(StageMouse, PressDraggedInFromOutsideGivesNoClick) {
  // The press lands on the stage before any listener is added.
  headless->injectMouseDown(10, 10);
  frame();
  std::vector<std::string> seen;
  for (const char* t : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP, MouseEvent::CLICK,
                        MouseEvent::RELEASE_OUTSIDE}) {
    inner->addEventListener(t, [&](const Ref<Event>& e) {
      auto m = std::dynamic_pointer_cast<MouseEvent>(e);
      seen.push_back(e->get_type().str() + (m->buttonDown ? " down" : " up"));
    });
  }
  listen(stage, {MouseEvent::CLICK, MouseEvent::RELEASE_OUTSIDE});
  // The move and the release are both queued and handled in one frame.
  headless->injectMouseMove(160, 160);
  headless->injectMouseUp(160, 160);
  frame();
  // inner sees over and move with the button down and the up with the button up, but no click or
  // releaseOutside.
  EXPECT_EQ(seen, (std::vector<std::string>{"mouseOver down", "mouseMove down", "mouseUp up"}));
  // The stage heard neither a click nor a releaseOutside.
  EXPECT_TRUE(log.empty());
}

// A press with no earlier move: the pointer arrives with the button still up.
TEST_F(StageMouse, PressWithoutMoveReportsOverBeforeTheButton) {
  std::vector<std::string> seen;
  for (const char* t : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_DOWN}) {
    inner->addEventListener(t, [&](const Ref<Event>& e) {
      auto m = std::dynamic_pointer_cast<MouseEvent>(e);
      seen.push_back(e->get_type().str() + (m->buttonDown ? " down" : " up"));
    });
  }
  headless->injectMouseDown(160, 160);
  frame();
  // The over arrives first with the button still up, then the down with it pressed.
  EXPECT_EQ(seen, (std::vector<std::string>{"mouseOver up", "mouseDown down"}));
}

TEST_F(StageMouse, ReleaseAwayFromThePressedObjectIsReleaseOutside) {
  listen(inner, {MouseEvent::CLICK, MouseEvent::RELEASE_OUTSIDE});
  listen(outer, {MouseEvent::CLICK, MouseEvent::RELEASE_OUTSIDE}, true);
  // Pressed on inner and released on the bare stage, in the same frame.
  headless->injectMouseDown(160, 160);
  headless->injectMouseUp(20, 20);
  frame();
  // releaseOutside goes to inner and bubbles to outer with target inner. Neither box gets a click.
  EXPECT_EQ(log, (std::vector<std::string>{"releaseOutside inner", "releaseOutside outer <inner>"}));
}

TEST_F(StageMouse, CursorIsWhatTheObjectUnderThePointerAsksFor) {
  // buttonMode on inner asks for the hand cursor. outer keeps the default arrow.
  inner->buttonMode = true;
  struct Case {
    const char* name;
    double x, y;
    native::Cursor expected;
  };
  for (const Case& c : {Case{"button mode", 160, 160, native::Cursor::Pointer},
                        Case{"plain sprite", 120, 120, native::Cursor::Arrow},
                        Case{"stage", 5, 5, native::Cursor::Arrow}}) {
    // Names the failing case in the assertion output.
    SCOPED_TRACE(c.name);
    headless->injectMouseMove(c.x, c.y);
    frame();
    EXPECT_EQ(native->cursor(), c.expected);
  }
  // The hand goes with the object: it follows a change under a still pointer.
  headless->injectMouseMove(160, 160);
  frame();
  // Only useHandCursor is turned off. set_x moves inner from 50 to 51, so it spans stage 151..201
  // and still holds the pointer at 160. The redraw that follows must drop the hand.
  inner->useHandCursor = false;
  inner->set_x(51);  // a change that redraws the frame
  frame();
  EXPECT_EQ(native->cursor(), native::Cursor::Arrow);
}

TEST_F(StageMouse, SceneChangeUnderAStillPointerGivesOverAndOut) {
  headless->injectMouseMove(160, 160);
  frame();
  listen(inner, {MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OUT});
  // Hiding inner under a still pointer must give mouseOut and rollOut on the next frame, with no
  // pointer event injected.
  inner->set_visible(false);
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"mouseOut inner", "rollOut inner"}));
}

TEST_F(StageMouse, OnlyThePrimaryButtonPresses) {
  listen(inner, {MouseEvent::MOUSE_DOWN, MouseEvent::CLICK});
  // A right-button click gives neither mouseDown nor click.
  headless->injectClick(160, 160, native::MouseButton::RIGHT);
  frame();
  EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

TEST_F(StageLoop, APressedInputFieldTakesTheWindowsTypedTextAndBackspace) {
  // A 100 by 30 input field at the stage origin, so the point (10, 10) falls inside it.
  auto field = openfl::text::TextField::create();
  field->set_type(openfl::text::TextFieldType::INPUT);
  field->set_width(100);
  field->set_height(30);
  stage->addChild(field);
  frame();
  // A press and release on the field give it focus before the typed text arrives.
  headless->injectMouseDown(10, 10);
  headless->injectMouseUp(10, 10);
  native::NativeEvent typed;
  typed.type = native::EventType::TextInput;
  // Three characters, the last one outside ASCII.
  typed.text = "ab\u3042";
  headless->inject(typed);
  headless->injectKeyDown(8);  // Backspace
  frame();
  EXPECT_EQ(stage->get_focus(), field);
  // The Backspace removes the whole last character, not a single byte of its encoding, leaving
  // "ab".
  EXPECT_EQ(field->get_text(), "ab");
}

}  // namespace
