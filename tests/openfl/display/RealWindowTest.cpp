// The whole path on a real window under an X server (CI runs the tests under
// xvfb-run): the window system's click reaches the object drawn under it,
// and a screenshot of the window shows the scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lime/_internal/backend/native/SDLBackend.h"
#include "openfl/Lib.h"
#include "openfl/display/Application.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/MouseEvent.h"
#include "support/Headless.h"
#include "support/XTools.h"

namespace native = lime::_internal::backend::native;
using runtime::Ref;

namespace {

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    if (!support::toolAvailable("xdotool") || !support::toolAvailable("import")) GTEST_SKIP() << "xdotool or imagemagick missing";
    native::installBackend(std::make_unique<native::SDLBackend>());
    lime::app::Application::current = nullptr;
  }
  void TearDown() override {
    openfl::Lib::current = nullptr;
    lime::app::Application::current = nullptr;
    native::installBackend(nullptr);
  }
};

TEST_F(RealWindow, ClickReachesTheObjectDrawnThereAndTheScreenShowsTheScene) {
  auto config = support::programConfig();
  auto entry = config->getField("windows").as<runtime::Array>()->get(0).as<runtime::Anon>();
  entry->setField("title", runtime::Value("mascot-real-window-test"));
  // Away from the other tests' windows: ctest runs them side by side on one X server.
  entry->setField("x", runtime::Value(520));
  entry->setField("y", runtime::Value(290));
  auto app = openfl::display::Application::create();
  app->create(runtime::Value(config));
  auto box = openfl::display::Sprite::create();
  box->set_x(100);
  box->set_y(150);
  auto g = box->get_graphics();
  g->beginFill(0xFF0000);
  g->drawRect(0, 0, 80, 60);
  g->endFill();
  openfl::Lib::current->addChild(box);
  std::vector<std::string> clicks;
  box->addEventListener(openfl::events::MouseEvent::CLICK, [&](const Ref<openfl::events::Event>& e) {
    auto m = std::dynamic_pointer_cast<openfl::events::MouseEvent>(e);
    clicks.push_back(std::to_string(int(m->localX)) + "," + std::to_string(int(m->localY)));
  });

  std::string windowId;
  std::vector<unsigned char> shot;
  int frames = 0;
  app->onUpdate.add([&](std::int32_t) {
    ++frames;
    if (frames == 20) {  // mapped and drawn by now
      windowId = support::findWindowByTitle("mascot-real-window-test");
      if (!windowId.empty()) support::runCommand("xdotool windowraise " + windowId + " mousemove --window " + windowId + " 120 170 click 1");
    }
    if (!clicks.empty() && shot.empty()) {
      std::string path = testing::TempDir() + "mascot-window.rgb";
      support::runCommand("import -window " + windowId + " -depth 8 rgb:" + path);
      std::ifstream in(path, std::ios::binary);
      shot.assign(std::istreambuf_iterator<char>(in), {});
      std::remove(path.c_str());
    }
    if (!shot.empty() || frames > 600) app->quit(0);
  });
  EXPECT_EQ(app->exec(), 0);

  ASSERT_FALSE(windowId.empty());
  EXPECT_EQ(clicks, std::vector<std::string>{"20,20"});
  ASSERT_EQ(shot.size(), 450u * 450u * 3u);
  auto rgb = [&](int x, int y) {
    const unsigned char* p = &shot[(static_cast<std::size_t>(y) * 450 + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(rgb(140, 180), 0xFF0000);  // inside the box
  EXPECT_EQ(rgb(101, 151), 0xFF0000);
  EXPECT_EQ(rgb(50, 50), 0x000000);    // the black stage
  EXPECT_EQ(rgb(181, 211), 0x000000);  // just past the box
  // The frame on the window's render target agrees.
  auto frame = app->windows.front()->readFrame();
  EXPECT_EQ(frame.at(140, 180), 0xFFFF0000u);
  std::string renderer = app->windows.front()->native()->rendererName();
  EXPECT_EQ(renderer, "surface");
}

}  // namespace
