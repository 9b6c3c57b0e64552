#include "lime/_internal/backend/native/SDLBackend.h"

#include "lime/app/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "lime/system/EndRequest.h"
#include "runtime/Error.h"
#include "support/ResettingDisplay.h"
#include "support/ScratchDir.h"
#include "support/XTools.h"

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

native::FrameView view(const std::vector<std::uint32_t>& px, int width, int height,
                       std::vector<native::FrameRect> changed = {}) {
  return {reinterpret_cast<const std::uint8_t*>(px.data()), width, height, width * 4, std::move(changed)};
}

void presentAndReadBack(native::NativeBackend& backend, bool hardware) {
  auto window = backend.createWindow(config("mascot-sdl-test", hardware));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width(), 64);
  EXPECT_EQ(window->height(), 48);
  auto px = testFrame();
  window->present(view(px, 64, 48));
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
  using P = native::SDLBackend::Presentation;
  for (P presentation : {P::WindowSurface, P::Renderer}) {
    SCOPED_TRACE(presentation == P::WindowSurface ? "surface" : "renderer");
    native::SDLBackend backend("dummy", presentation);
    presentAndReadBack(backend, true);
  }
}

// A sleeping loop is woken from another thread (a worker's result in the
// main-thread queue) long before its deadline.
TEST(SDLBackend, WakeEndsTheWaitFromAnotherThread) {
  native::SDLBackend backend("dummy");
  auto window = backend.createWindow(config("mascot-sdl-wake", true));
  native::NativeEvent event;
  while (backend.pollEvent(event)) {
  }
  double start = backend.now();
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    backend.wake();
  });
  backend.waitUntil(start + 20000);
  worker.join();
  EXPECT_LT(backend.now() - start, 10000);
  while (backend.pollEvent(event)) ADD_FAILURE() << "the wake-up is not an event of the program";
}

// SIGTERM, in place of SDL's quit event, is a request that the loop's wait
// answers within a tenth of a second.
TEST(SDLBackend, ASignalEndsTheWaitWithARequest) {
  native::SDLBackend backend("dummy");
  auto window = backend.createWindow(config("mascot-sdl-end", true));
  native::NativeEvent event;
  while (backend.pollEvent(event)) {
  }
  EXPECT_FALSE(backend.endAsked());
  lime::system::EndRequest::resetForTest();
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), SIGTERM);
  });
  const double start = backend.now();
  backend.waitUntil(start + 20000);
  sender.join();
  EXPECT_LT(backend.now() - start, 10000);
  EXPECT_TRUE(lime::system::EndRequest::pending());
  lime::system::EndRequest::resetForTest();
  EXPECT_FALSE(backend.endAsked());
}

// Only the listed rectangles reach the window: a pixel changed outside them
// keeps its old colour there.
TEST(SDLBackend, WindowSurfaceCopiesOnlyTheChangedRectangles) {
  native::SDLBackend backend("dummy");
  auto window = backend.createWindow(config("mascot-sdl-rects", true));
  ASSERT_EQ(window->rendererName(), "surface");
  auto px = testFrame();
  window->present(view(px, 64, 48));
  px[1 * 64 + 1] = 0xFF123456;    // inside the rectangle below
  px[40 * 64 + 60] = 0xFF654321;  // outside it
  window->present(view(px, 64, 48, {{0, 0, 8, 8}}));
  auto frame = window->readFrame();
  EXPECT_EQ(frame.at(1, 1), 0xFF123456u);
  EXPECT_EQ(frame.at(60, 40), 0xFF0000FFu);
  // A frame of another size than the window is scaled to it as a whole.
  std::vector<std::uint32_t> small(2 * 2, 0xFF00FF00);
  window->present(view(small, 2, 2, {{0, 0, 1, 1}}));
  EXPECT_EQ(window->readFrame().at(63, 47), 0xFF00FF00u);
}

bool hasDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

// An environment variable set (or removed, for null) until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Without a display SDL falls back to a driver that shows nothing: that is an
// error, unless such a driver is asked for by name or through SDL_VIDEODRIVER.
TEST(SDLBackend, NoDisplayIsAnErrorUnlessAWindowlessDriverIsAskedFor) {
  ScopedVariable display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  try {
    native::SDLBackend backend;
    ADD_FAILURE() << "a backend without a display";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "Could not initialise the video system: no display is available");
  }
  {
    native::SDLBackend backend("offscreen");
    EXPECT_TRUE(backend.createWindow(config("mascot-sdl-offscreen", false)));
  }
  ScopedVariable asked("SDL_VIDEODRIVER", "offscreen");
  native::SDLBackend backend;
  EXPECT_TRUE(backend.createWindow(config("mascot-sdl-offscreen-env", false)));
}

// The display `resetting` stands for, with the cookie of the real one, until
// the end of the scope: no other driver is asked for and no Wayland display named.
class OnResettingDisplay {
 public:
  explicit OnResettingDisplay(const support::ResettingDisplay& resetting)
      : ownCookie_(std::getenv("XAUTHORITY") != nullptr),
        cookie_(dir_.path("Xauthority")),
        shared_(resetting.shareCookie(cookie_)),
        authority_("XAUTHORITY", ownCookie_ ? cookie_.c_str() : nullptr),
        display_("DISPLAY", resetting.name().c_str()) {}
  bool ready() const { return shared_; }

 private:
  support::ScratchDir dir_;
  bool ownCookie_;
  std::string cookie_;
  bool shared_;
  ScopedVariable authority_, display_;
  ScopedVariable wayland_{"WAYLAND_DISPLAY", nullptr}, driver_{"SDL_VIDEODRIVER", nullptr};
};

// An X server whose last client leaves resets, and closes the connections that
// arrive meanwhile; under load that moment is long enough to be met. A start
// that meets it asks again, and says on standard error what it met.
TEST(SDLBackend, AStartThatMeetsAResettingServerAsksAgain) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  support::ResettingDisplay resetting(std::chrono::milliseconds(300));
  ASSERT_TRUE(resetting.ready());
  OnResettingDisplay on(resetting);
  if (!on.ready()) GTEST_SKIP() << "xauth is not installed";
  testing::internal::CaptureStderr();
  {
    native::SDLBackend backend;
    auto window = backend.createWindow(config("mascot-sdl-resetting", true));
    EXPECT_NE(window->id(), 0u);
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GT(resetting.closed(), 0);
  EXPECT_NE(err.find("The display answered at attempt "), std::string::npos) << err;
  EXPECT_NE(err.find("X server \"" + resetting.name() + "\": the connection failed or the server closed it"),
            std::string::npos)
      << err;
}

// One that keeps closing them is no display, once about a second has passed.
TEST(SDLBackend, AServerThatKeepsClosingIsNoDisplay) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  support::ResettingDisplay resetting(std::chrono::milliseconds(-1));
  ASSERT_TRUE(resetting.ready());
  OnResettingDisplay on(resetting);
  testing::internal::CaptureStderr();
  try {
    native::SDLBackend backend;
    ADD_FAILURE() << "a backend without a display";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "Could not initialise the video system: no display is available");
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GT(resetting.closed(), 2) << "asked again";
  EXPECT_NE(err.find("No display after "), std::string::npos) << err;
  EXPECT_NE(err.find("X server \"" + resetting.name() + "\": the connection failed or the server closed it"),
            std::string::npos)
      << err;
}

TEST(SDLBackend, RealWindowUploadsWithEitherRenderer) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  {
    native::SDLBackend backend;
    presentAndReadBack(backend, true);
    EXPECT_EQ(backend.createWindow(config("mascot-sdl-surface", true))->rendererName(), "surface");
  }
  native::SDLBackend backend(nullptr, native::SDLBackend::Presentation::Renderer);
  for (bool hardware : {true, false}) {
    SCOPED_TRACE(hardware ? "hardware" : "software");
    presentAndReadBack(backend, hardware);
  }
  auto soft = backend.createWindow(config("mascot-sdl-software", false));
  EXPECT_EQ(soft->rendererName(), "software");
}

// A frame wider than the graphics driver's largest texture cannot go through
// the renderer: present raises a clear error instead of ending the process.
TEST(SDLBackend, AFrameTooLargeForTheRendererRaises) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  native::SDLBackend backend(nullptr, native::SDLBackend::Presentation::Renderer);
  auto window = backend.createWindow(config("mascot-sdl-huge", true));
  if (window->rendererName() != "opengl") GTEST_SKIP() << "no OpenGL renderer";
  std::vector<std::uint32_t> wide(20000 * 2, 0xFFFF0000);
  try {
    window->present(view(wide, 20000, 2));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Could not create the frame texture: ", 0), 0u) << e.what();
  }
}

// The window loop's side of it: the frame is dropped with a message, nothing escapes.
TEST(SDLBackend, AWindowWhoseFrameCannotBeShownGoesOn) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  native::installBackend(std::make_unique<native::SDLBackend>(nullptr, native::SDLBackend::Presentation::Renderer));
  {
    auto app = lime::app::Application::create();
    auto window = app->createWindow(config("mascot-sdl-huge-window", true));
    struct HugeFrames : lime::ui::WindowListener {
      std::vector<std::uint32_t> px = std::vector<std::uint32_t>(20000 * 2, 0xFFFF0000);
      bool onWindowRender(native::FrameView& frame) override {
        frame = view(px, 20000, 2);
        return true;
      }
    };
    window->stage = std::make_shared<HugeFrames>();
    if (window->native()->rendererName() == "opengl") {
      testing::internal::CaptureStderr();
      EXPECT_NO_THROW(window->render());
      EXPECT_NO_THROW(window->render());
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err.rfind("Could not show the frame: Could not create the frame texture", 0), 0u) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "reported once: " << err;
    }
    window->close();
    lime::app::Application::current = nullptr;
  }
  native::installBackend(nullptr);
}

TEST(SDLBackend, ClickFromTheWindowSystemArrivesAsMouseEvents) {
  if (!hasDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  if (!support::toolAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  native::SDLBackend backend;
  auto c = config("mascot-click-target", true);
  c.x = 20;  // away from the other tests' windows on the same X server
  c.y = 640;
  auto window = backend.createWindow(c);
  auto px = testFrame();
  window->present(view(px, 64, 48));
  native::NativeEvent e;
  // Let the window get mapped, then click inside it.
  double until = backend.now() + 300;
  while (backend.now() < until) {
    backend.waitUntil(until);
    while (backend.pollEvent(e)) {
    }
  }
  std::string id = support::findWindowByTitle("mascot-click-target");
  ASSERT_FALSE(id.empty());
  support::runCommand("xdotool windowraise " + id + " mousemove --window " + id + " 20 30 click 1");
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
