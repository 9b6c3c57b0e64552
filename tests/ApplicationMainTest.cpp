/*
 * Tests of the program's start-up. They pin the configuration object's exact field names and its
 * window values, and check that an exit cancelled by an onExit listener makes runMain return 0.
 * They check where start puts the document (the root clip, or a new MovieClip when the stage has
 * none at index 0) and that it dispatches resize, then fullScreen when the window is fullscreen.
 * An error in the text asset either propagates out of start or, when an uncaughtError listener
 * calls preventDefault, is swallowed; either way no stage event follows.
 */
#include "ApplicationMain.h"

#include <gtest/gtest.h>

#include "lime/system/System.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Shape.h"
#include "openfl/events/ErrorEvent.h"
#include "support/MascotFixtures.h"

using runtime::Value;

namespace {

// The value must be an anonymous object; the returned order is what the first test compares
// against.
std::vector<std::string> fieldNames(const Value& object) {
  return object.as<runtime::Anon>()->fieldNames();
}

TEST(ApplicationMainConfiguration, HoldsExactlyItsFieldsAndOneWindow) {
  Value config(ApplicationMain::configuration());
  // The expected list fixes both the names and their order, so adding or renaming any
  // configuration field breaks this check.
  EXPECT_EQ(fieldNames(config), (std::vector<std::string>{"build", "company", "file", "fps", "name", "orientation",
                                                          "packageName", "version", "windows"}));
  // Values are compared in their text form, so numbers, booleans and strings are checked the same
  // way.
  EXPECT_EQ(runtime::getField(config, "build").text(), "237");
  EXPECT_EQ(runtime::getField(config, "company").text(), "parvek.quimbarel");
  EXPECT_EQ(runtime::getField(config, "fps").intValue(), 60);
  auto windows = runtime::getField(config, "windows").as<runtime::Array>();
  ASSERT_TRUE(windows);
  ASSERT_EQ(windows->length(), 1u);
  Value window = windows->get(0);
  // 22 window fields in all: the table checks ten of them by value, and x, y and parameters are
  // checked on their own.
  EXPECT_EQ(fieldNames(window).size(), 22u);
  struct Field {
    const char* name;
    std::string text;
  };
  const Field fields[] = {{"width", "450"},        {"height", "450"},  {"title", "Zelvic"},  {"resizable", "true"},
                          {"borderless", "false"}, {"background", "0"}, {"hardware", "true"}, {"colorDepth", "16"},
                          {"stencilBuffer", "true"}, {"fullscreen", "false"}};
  // The field name is streamed on failure so the report shows which entry differed.
  for (const auto& f : fields) EXPECT_EQ(runtime::getField(window, f.name).text(), f.text) << f.name;
  // x is checked to be present as a field, not only to read as null.
  EXPECT_TRUE(window.as<runtime::Anon>()->hasField("x"));
  EXPECT_TRUE(runtime::getField(window, "x").isNull());
  EXPECT_TRUE(runtime::getField(window, "y").isNull());
  EXPECT_EQ(fieldNames(runtime::getField(window, "parameters")).size(), 0u);
}

TEST(ApplicationMainConfiguration, CancelledExitEndsWithZero) {
  // A headless backend and a current application are installed by hand; both are cleared at the
  // end so later tests start without them.
  auto backend = std::make_unique<lime::_internal::backend::native::HeadlessBackend>();
  lime::_internal::backend::native::installBackend(std::move(backend));
  auto app = lime::app::Application::create();
  lime::app::Application::current = app;
  // The listener cancels the exit requested with code 3, and runMain is then expected to return 0
  // rather than 3.
  app->onExit.add([&](std::int32_t) { app->onExit.cancel(); });
  EXPECT_EQ(lime::system::System::runMain([] { lime::system::System::exit(3); }), 0);
  lime::app::Application::current = nullptr;
  lime::_internal::backend::native::installBackend(nullptr);
}

// record subscribes `events` to resize and fullScreen on the fixture's stage; call it before start
// so no event is missed.
class ApplicationMainStart : public support::MascotTest {
 protected:
  // The stage's events of the types `start` dispatches, in order.
  void record() {
    for (const char* type : {"resize", "fullScreen"}) {
      stage->addEventListener(type, [this](const runtime::Ref<openfl::events::Event>& e) {
        events.push_back(e->get_type().str());
      });
    }
  }
  std::vector<std::string> events;
};

TEST_F(ApplicationMainStart, BuildsTheSceneInTheRootClipThenResizes) {
  registerPack({});
  record();
  capture([&] { ApplicationMain::start(stage); });
  ASSERT_EQ(openfl::Lib::current->get_numChildren(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<DocumentClass>(openfl::Lib::current->getChildAt(0)));
  // The window is not fullscreen here, so only resize is expected.
  EXPECT_EQ(events, std::vector<std::string>{"resize"});
  EXPECT_EQ(native->title(), "zelvic");
}

TEST_F(ApplicationMainStart, FullScreenFollowsResize) {
  registerPack({});
  record();
  stage->get_window()->set_fullscreen(true);
  // Events raised by setting fullscreen before start are dropped, so only those from start are
  // compared.
  events.clear();
  capture([&] { ApplicationMain::start(stage); });
  EXPECT_EQ(events, (std::vector<std::string>{"resize", "fullScreen"}));
}

TEST_F(ApplicationMainStart, AStageWithoutContainerAtZeroGetsANewClip) {
  // Each pass clears Lib::current, rebuilds the app and removes the root clip from the stage,
  // optionally leaving a Shape at index 0. Start must then add a new MovieClip as the stage's last
  // child (1 child without the shape, 2 with it) and put the document in it.
  for (bool shape : {false, true}) {
    SCOPED_TRACE(shape ? "a shape at 0" : "no child");
    openfl::Lib::current = nullptr;
    makeApp();
    registerPack({});
    stage->removeChild(openfl::Lib::current);
    if (shape) stage->addChild(openfl::display::Shape::create());
    capture([&] { ApplicationMain::start(stage); });
    ASSERT_EQ(stage->get_numChildren(), shape ? 2 : 1);
    auto made = std::dynamic_pointer_cast<openfl::display::MovieClip>(stage->getChildAt(stage->get_numChildren() - 1));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->get_numChildren(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<DocumentClass>(made->getChildAt(0)));
  }
}

TEST_F(ApplicationMainStart, AnErrorGoesToTheStageAndStopsTheEvents) {
  support::MascotPack pack;
  pack.text = "<all/>";
  // The asset `<all/>` has no Uranai element, so start fails before it dispatches anything.
  registerPack(pack);
  record();
  // Without a listener the error is raised on.
  EXPECT_EQ(support::raised([&] { capture([&] { ApplicationMain::start(stage); }); }), "all is missing element Uranai");
  EXPECT_TRUE(events.empty());

  // A listener that cancels it sees it, and nothing follows.
  std::string seen;
  // The listener sits on the root clip's loaderInfo; its preventDefault call is what keeps the
  // error from being raised on.
  openfl::Lib::current->get_loaderInfo()->uncaughtErrorEvents->addEventListener(
      "uncaughtError", [&](const runtime::Ref<openfl::events::Event>& e) {
        seen = std::static_pointer_cast<openfl::events::UncaughtErrorEvent>(e)->error.text();
        e->preventDefault();
      });
  // raised reports "<nothing raised>" when the action completes without an error.
  EXPECT_EQ(support::raised([&] { capture([&] { ApplicationMain::start(stage); }); }), "<nothing raised>");
  EXPECT_EQ(seen, "all is missing element Uranai");
  EXPECT_TRUE(events.empty());
}

}  // namespace
