// A movie clip from a symbol library on a real window under an X server (CI
// runs the tests under xvfb-run): the library text is generated, written to a
// file, loaded through its asset library, and the clip that
// Assets.getMovieClip gives plays as the window's loop runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "lime/_internal/backend/native/SDLBackend.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "openfl/Lib.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/display/Application.h"
#include "openfl/display/MovieClip.h"
#include "openfl/utils/Assets.h"
#include "support/AssetFixtures.h"
#include "support/Headless.h"
#include "support/ScratchDir.h"
#include "support/TimelineFixtures.h"

namespace native = lime::_internal::backend::native;
using runtime::Ref;
using runtime::Value;

namespace {

class AssetsRealStage : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    native::installBackend(std::make_unique<native::SDLBackend>());
    lime::app::Application::current = nullptr;
    openfl::utils::Assets::reset();
  }
  void TearDown() override {
    lime::utils::Assets::reset();
    openfl::utils::Assets::reset();
    openfl::Lib::current = nullptr;
    lime::app::Application::current = nullptr;
    native::installBackend(nullptr);
  }
};

// A twelve-frame clip "Walker": a square that moves right on every frame.
std::string walkerLibrary() {
  support::TimelineLibrary lib(24);
  lib.rect(1, 0x00FF00, 40, 40);
  auto walker = lib.sprite(2, 12, "Walker");
  lib.create(walker, 1, 1, 1, 1)->matrix = support::TimelineLibrary::at(0, 0);
  for (int f = 2; f <= 12; ++f) lib.update(walker, f, 1)->matrix = support::TimelineLibrary::at(10.0 * f, 0);
  return lib.swf->serialize().str();
}

TEST_F(AssetsRealStage, GetMovieClipGivesAClipThatPlaysAsTheLoopRuns) {
  support::ScratchDir dir;
  dir.write("lib/lib.bin", walkerLibrary());
  auto manifest = support::manifest({}, dir.path("lib"), "openfl._internal.swf.SWFLiteLibrary", {Value("lib.bin")});
  auto library = std::dynamic_pointer_cast<openfl::_internal::swf::SWFLiteLibrary>(
      lime::utils::AssetLibrary::fromManifest(manifest));
  ASSERT_TRUE(library);

  auto config = support::programConfig();
  auto entry = config->getField("windows").as<runtime::Array>()->get(0).as<runtime::Anon>();
  entry->setField("title", Value("mascot-assets-real-stage-test"));
  entry->setField("x", Value(40));  // away from the other window tests' windows
  entry->setField("y", Value(290));
  auto app = openfl::display::Application::create();
  app->create(Value(config));

  auto loading = library->load();  // read on the worker pool, completed by the loop
  Ref<openfl::display::MovieClip> clip;
  std::vector<int> frames;  // the clip's frame on each update once it is on stage
  int updates = 0;
  app->onUpdate.add([&](std::int32_t) {
    ++updates;
    if (!clip && loading->isComplete()) {
      openfl::utils::Assets::registerLibrary("lib", library);
      clip = std::dynamic_pointer_cast<openfl::display::MovieClip>(openfl::utils::Assets::getMovieClip("lib:Walker"));
      if (!clip) app->quit(1);
      else openfl::Lib::current->addChild(clip);
    } else if (clip) {
      frames.push_back(clip->get_currentFrame());
    }
    if (loading->isError() || frames.size() >= 30 || updates > 600) app->quit(0);
  });
  EXPECT_EQ(app->exec(), 0);

  ASSERT_TRUE(loading->isComplete()) << support::failure(loading);
  ASSERT_TRUE(clip) << "getMovieClip gave no movie clip";
  EXPECT_TRUE(clip->get_isPlaying());
  EXPECT_EQ(clip->get_totalFrames(), 12);
  ASSERT_EQ(frames.size(), 30u);
  // Thirty steps at 60 a second span about twelve frames at 24 a second, so
  // the clip shows many of its frames (and may wrap back to frame 1).
  int advances = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) advances += frames[i] != frames[i - 1];
  EXPECT_GE(advances, 6) << "the clip did not play";
  EXPECT_GE(std::set<int>(frames.begin(), frames.end()).size(), 6u);
}

}  // namespace
