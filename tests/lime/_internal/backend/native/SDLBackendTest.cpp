#include "lime/_internal/backend/native/SDLBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace native = lime::_internal::backend::native;

namespace {

// A 64x48 frame: left half opaque red, right half opaque blue, one green pixel.
std::vector<std::uint32_t> testFrame() {
  std::vector<std::uint32_t> px(64 * 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) px[y * 64 + x] = x < 32 ? 0xFFFF0000 : 0xFF0000FF;
  }
  px[10 * 64 + 5] = 0xFF00FF00;
  return px;
}

native::WindowConfig config(const char* title, bool hardware) {
  native::WindowConfig c;
  c.title = title;
  c.width = 64;
  c.height = 48;
  c.hardware = hardware;
  return c;
}

void presentAndReadBack(native::NativeBackend& backend, bool hardware) {
  auto window = backend.createWindow(config("mascot-sdl-test", hardware));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width(), 64);
  EXPECT_EQ(window->height(), 48);
  auto px = testFrame();
  window->present({reinterpret_cast<const std::uint8_t*>(px.data()), 64, 48, 64 * 4});
  auto frame = window->readFrame();
  ASSERT_EQ(frame.width, 64);
  ASSERT_EQ(frame.height, 48);
  EXPECT_EQ(frame.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(frame.at(63, 47), 0xFF0000FFu);
  EXPECT_EQ(frame.at(5, 10), 0xFF00FF00u);
  EXPECT_EQ(frame.pixels, px);
}

// SDL's dummy driver needs no display: the same window code with SDL's
// software renderer.
TEST(SDLBackend, DummyDriverUploadsAndReadsBackTheFrame) {
  native::SDLBackend backend("dummy");
  presentAndReadBack(backend, true);
}

bool hasDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

TEST(SDLBackend, RealWindowUploadsWithEitherRenderer) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  native::SDLBackend backend;
  for (bool hardware : {true, false}) {
    SCOPED_TRACE(hardware ? "hardware" : "software");
    presentAndReadBack(backend, hardware);
  }
  auto soft = backend.createWindow(config("mascot-sdl-software", false));
  EXPECT_EQ(soft->rendererName(), "software");
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(SDLBackend, ClickFromTheWindowSystemArrivesAsMouseEvents) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  if (run("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  native::SDLBackend backend;
  auto c = config("mascot-click-target", true);
  c.x = 20;  // away from the other tests' windows on the same X server
  c.y = 640;
  auto window = backend.createWindow(c);
  auto px = testFrame();
  window->present({reinterpret_cast<const std::uint8_t*>(px.data()), 64, 48, 64 * 4});
  native::NativeEvent e;
  // Let the window get mapped, then click inside it.
  double until = backend.now() + 300;
  while (backend.now() < until) {
    backend.waitUntil(until);
    while (backend.pollEvent(e)) {
    }
  }
  std::string id = run("xdotool search --sync --name '^mascot-click-target$' | head -1");
  ASSERT_FALSE(id.empty());
  run("xdotool windowraise " + id + " mousemove --window " + id + " 20 30 click 1");
  bool down = false, up = false;
  until = backend.now() + 5000;
  while (!(down && up) && backend.now() < until) {
    backend.waitUntil(until);
    while (backend.pollEvent(e)) {
      if (e.type == native::EventType::MouseDown || e.type == native::EventType::MouseUp) {
        EXPECT_EQ(e.windowId, window->id());
        EXPECT_EQ(e.x, 20);
        EXPECT_EQ(e.y, 30);
        EXPECT_EQ(e.button, native::MouseButton::LEFT);
        (e.type == native::EventType::MouseDown ? down : up) = true;
      }
    }
  }
  EXPECT_TRUE(down);
  EXPECT_TRUE(up);
}

}  // namespace
