// The mascot with the demo pack, built as the program builds it, run through
// the real loop on the headless backend twice: stepped on every frame
// deadline, and as the loop sleeps. Its trace lines with the clock time of
// their step, the display list with the clips' frames, the presented pixels
// and the times they were presented must all agree, on the display's grid and
// off it, with input at times between the deadlines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationMain.h"
#include "ManifestResources.h"
#include "Pack.h"
#include "lime/utils/Assets.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/text/Font.h"
#include "runtime/Containers.h"
#include "runtime/Random.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/Fonts.h"
#include "support/LoopRuns.h"

namespace fs = std::filesystem;
namespace native = lime::_internal::backend::native;
using runtime::Value;
using support::LoopChange;
using support::LoopRun;

namespace {

// Where the demo pack puts the five category buttons (left to right), the
// text panel and a point on the picture away from all of them.
double buttonX(int i) { return 11 + 87 * i + 40; }
constexpr double kButtonY = 414;
constexpr double kPanelX = 200, kPanelY = 370;
constexpr double kPictureX = 225, kPictureY = 260;

class MainSleep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pack_ = new fs::path(fs::temp_directory_path() / ("mascot-MainSleep-" + std::to_string(::getpid())));
    fs::remove_all(*pack_);
    demopack::writePack(*pack_, testsupport::kDotGothic16);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*pack_);
    delete pack_;
    pack_ = nullptr;
  }
  void TearDown() override { forgetAssets(); }

  static void forgetAssets() {
    lime::utils::Assets::reset();
    openfl::text::Font::_registeredFonts->items.clear();
    openfl::text::Font::_fontByName->entries.clear();
    openfl::_internal::text::FontConfig::instance().reset(true);
  }

  // The program's configuration, with the pack as its asset root.
  static runtime::Ref<runtime::Anon> configuration() {
    auto config = ApplicationMain::configuration();
    config->setField("rootPath", Value(pack_->string() + "/"));
    return config;
  }

  // The program's start-up on the run's application: the registrations (the
  // fonts are read relative to the working directory, the pack), both
  // libraries loaded, then the scene built on the stage.
  static void startMascot(LoopRun& r, const runtime::Ref<runtime::Anon>& config) {
    forgetAssets();
    const fs::path cwd = fs::current_path();
    fs::current_path(*pack_);
    ManifestResources::init(Value(config));
    auto zelvic = lime::utils::Assets::loadLibrary("zelvic");
    auto defaults = lime::utils::Assets::loadLibrary("default");
    support::settle();
    fs::current_path(cwd);
    ASSERT_TRUE(zelvic->isComplete() && defaults->isComplete());
    runtime::Random::seed(4);
    ApplicationMain::start(r.stage);
  }

  // Runs the mascot stepped on every deadline and sleeping, and compares.
  static void compare(const std::vector<LoopChange>& changes, double end, double gridOffset, LoopRun& every,
                      LoopRun& sleeping) {
    auto config = configuration();
    support::LoopPlan plan{config, [config](LoopRun& r) { startMascot(r, config); }, changes, end, gridOffset};
    support::runThroughLoop(plan, true, every);
    support::tearDownRun(every);
    support::runThroughLoop(plan, false, sleeping);
    support::tearDownRun(sleeping);
    support::expectSameRuns(sleeping, every);
  }

  static fs::path* pack_;
};

fs::path* MainSleep::pack_ = nullptr;

// 28 seconds of the mascot, input between the deadlines: a first balloon
// left alone through its whole cycle (pop-in, pause, the tick that plays it
// on, pop-out, hiding) while the pointer goes over buttons and away and the
// window is resized and back, a second one broken into by a category button
// while it pops in and a third while it waits at its pause, each reading
// clicked through to its end, then the idle ticks up to a fourth balloon.
TEST_F(MainSleep, SleepingChangesNothingButWhenTheStepsRun) {
  const auto moveTo = [](double at, double x, double y) { return LoopChange{at, support::justLook, x, y}; };
  const auto panelClick = [](double at) { return support::clickAt(at, kPanelX, kPanelY); };
  const auto window = [](double at, native::NativeEvent event) {
    return LoopChange{at, support::justLook, kPictureX, kPictureY, {event}};
  };
  const std::vector<LoopChange> changes = {
      moveTo(1234.5, buttonX(2), kButtonY),  // the pointer over a button, then away
      moveTo(2222.2, kPictureX, kPictureY),
      moveTo(3150.3, buttonX(3), kButtonY),  // while the first balloon pops in
      moveTo(4000.3, kPictureX, kPictureY),
      moveTo(9950.6, buttonX(1), kButtonY),  // while it pops out
      window(8000.5, {.type = native::EventType::WindowResize, .width = 400, .height = 420}),
      window(8100.5, {.type = native::EventType::MouseLeave}),
      window(8300.5, {.type = native::EventType::WindowResize, .width = 450, .height = 450}),
      moveTo(10500.2, kPictureX, kPictureY),
      support::clickAt(11600.4, buttonX(0), kButtonY),  // while the second pops in
      panelClick(12500),                                // the lines of the reading, to its end (on a deadline)
      panelClick(13500.6),
      panelClick(14500.1),
      panelClick(15000.9),                               // on the panel gone
      support::clickAt(20600.6, buttonX(4), kButtonY),  // while the third waits at its pause
      panelClick(21500.2),
      panelClick(22500.8),
      panelClick(23500.3),
      support::clickAt(24000.7, kPictureX, kPictureY),  // on nothing that listens
  };
  // On the display's grid, 5 ms later, and off any whole millisecond.
  for (double offset : {0.0, 5.0, 13.37}) {
    SCOPED_TRACE("grid offset " + std::to_string(offset));
    LoopRun every, sleeping;
    compare(changes, 28000, offset, every, sleeping);
    // The scene went the way described: two readings, of three lines and of two.
    auto traced = [&](const std::string& start) {
      return std::count_if(every.log.begin(), every.log.end(),
                           [&](const std::string& line) { return line.find(" " + start) != std::string::npos; });
    };
    EXPECT_EQ(traced("Main:226: "), 2);
    EXPECT_EQ(traced("Main:213: "), 3);
    EXPECT_EQ(traced("Main:239: "), 6);
    // Between balloons and readings the loop wakes for the timer's ticks.
    std::vector<int> idle = support::wakeUpsInSecondsWithoutPresents(sleeping, offset, 28000 + offset);
    ASSERT_FALSE(idle.empty());
    std::sort(idle.begin(), idle.end());
    EXPECT_LE(idle[idle.size() / 2], 1);
  }
}

}  // namespace
