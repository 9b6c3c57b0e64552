/*
 * Drives a lime::ui::Window through a headless native backend and checks what its listener and its
 * native window see. The WindowEvents fixture creates an application with one 120x90 window,
 * attaches a LogStage as its stage and keeps a pointer to the headless window behind it. Tests
 * inject native events, call step to let the application deliver them, then compare the stage's
 * log and the window's state on both sides. Some tests read and write window fields by name
 * through runtime::getField and setField. The last test builds a native window straight from a
 * WindowConfig, with no application.
 */
#include "lime/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"
#include "support/Headless.h"

namespace native = lime::_internal::backend::native;

namespace {

// Records every callback as one line.
class LogStage : public lime::ui::WindowListener {
 public:
  // Mouse callbacks go through add, so each line reads "<what> x,y button" with the coordinates
  // truncated to int.
  void onWindowMouseDown(double x, double y, int button) override { add("down", x, y, button); }
  void onWindowMouseUp(double x, double y, int button) override { add("up", x, y, button); }
  // A move carries no button, so 0 fills that slot, as in the expected "move 5,6 0".
  void onWindowMouseMove(double x, double y) override { add("move", x, y, 0); }
  void onWindowMouseLeave() override { log.push_back("leave"); }
  void onWindowResize(int w, int h) override { log.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); }
  void onWindowFullscreen(bool on) override { log.push_back(on ? "fullscreen" : "windowed"); }
  void onWindowFocus(bool in) override { log.push_back(in ? "focus in" : "focus out"); }
  // Only the key code is logged and the second argument is dropped, so Alt+Enter and plain Enter
  // both log "key 13".
  void onWindowKeyDown(std::int32_t key, std::uint16_t) override { log.push_back("key " + std::to_string(key)); }
  void onWindowTextInput(const std::string& text) override { log.push_back("text " + text); }

  // Lines are kept in arrival order, and tests compare the whole vector, so an extra or missing
  // callback fails them.
  std::vector<std::string> log;

 private:
  void add(const char* what, double x, double y, int button) {
    log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(x)) + "," +
                  std::to_string(static_cast<int>(y)) + " " + std::to_string(button));
  }
};

// SetUp calls the headless base first, so headless exists before the application opens its window;
// the single window created is then the front of headless->windows().
class WindowEvents : public support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    app = lime::app::Application::create();
    window = app->createWindow(windowConfig(120, 90));
    stage = std::make_shared<LogStage>();
    // The stage is attached before any step, so every event a test injects is delivered to the
    // log.
    window->stage = stage;
    native = headless->windows().front();
  }
  // Teardown is SetUp in reverse: the window and the application are released before the headless
  // base tears down.
  void TearDown() override {
    window.reset();
    app.reset();
    HeadlessTest::TearDown();
  }
  // Sends an event with only its type set, for events that need no payload such as mouse leave or
  // focus out.
  void inject(native::EventType type) {
    native::NativeEvent e;
    e.type = type;
    headless->inject(e);
  }

  runtime::Ref<lime::app::Application> app;
  runtime::Ref<lime::ui::Window> window;
  std::shared_ptr<LogStage> stage;
  // Points into the headless backend's window list; it is valid only between SetUp and TearDown.
  native::HeadlessWindow* native = nullptr;
};

// Events queued before a single step arrive in injection order; the right button logs as 2 and a
// mouse up given no button logs 0.
TEST_F(WindowEvents, InputReachesTheStageInOrder) {
  headless->injectMouseMove(5, 6);
  headless->injectMouseDown(7, 8, native::MouseButton::RIGHT);
  headless->injectMouseUp(9, 10);
  inject(native::EventType::MouseLeave);
  inject(native::EventType::WindowFocusOut);
  native::NativeEvent text;
  text.type = native::EventType::TextInput;
  // Multi-byte text must reach the stage byte for byte, as the expected "text ..." line shows.
  text.text = "\xE3\x81\x82";
  headless->inject(text);
  step(app, 16);
  EXPECT_EQ(stage->log, (std::vector<std::string>{"move 5,6 0", "down 7,8 2", "up 9,10 0", "leave", "focus out",
                                                  "text \xE3\x81\x82"}));
}

// Alt+Enter sets fullscreen during the first step, but the size only follows on the next step,
// when the resize the switch produced is delivered.
TEST_F(WindowEvents, AltEnterTogglesFullScreenAndTheSizeFollows) {
  EXPECT_FALSE(window->get_fullscreen());
  headless->injectKeyDown(native::KeyCode::RETURN, native::KeyModifier::ALT & 0x0100);  // left Alt only
  step(app, 16);
  EXPECT_TRUE(window->get_fullscreen());
  EXPECT_TRUE(native->fullscreen());
  step(app, 16);  // the resize event of the switch
  // The fullscreen size is the headless screen size, logged below as 1920x1080.
  EXPECT_EQ(window->get_width(), native::HeadlessWindow::kScreenWidth);
  EXPECT_EQ(window->get_height(), native::HeadlessWindow::kScreenHeight);

  // Keypad Enter toggles back as well, here with the full Alt modifier, and the size returns to
  // the configured 120x90.
  headless->injectKeyDown(native::KeyCode::NUMPAD_ENTER, native::KeyModifier::ALT);
  step(app, 16);
  step(app, 16);
  EXPECT_FALSE(window->get_fullscreen());
  EXPECT_EQ(window->get_width(), 120);
  // For each press the fullscreen or windowed callback comes before the key callback, and the key
  // is still passed on to the stage.
  EXPECT_EQ(stage->log, (std::vector<std::string>{"fullscreen", "key 13", "resize 1920x1080", "windowed",
                                                  "key 1073741912", "resize 120x90"}));
}

// Ctrl is not Alt, so Enter only produces a key callback and fullscreen is untouched.
TEST_F(WindowEvents, EnterWithoutAltIsAnOrdinaryKey) {
  headless->injectKeyDown(native::KeyCode::RETURN, native::KeyModifier::CTRL);
  step(app, 16);
  EXPECT_FALSE(window->get_fullscreen());
  EXPECT_EQ(stage->log, (std::vector<std::string>{"key 13"}));
}

// A resize from the native side updates the reported size and reaches the stage exactly once.
TEST_F(WindowEvents, ResizeByTheUserUpdatesTheSize) {
  headless->injectResize(300, 200);
  step(app, 16);
  EXPECT_EQ(window->get_width(), 300);
  EXPECT_EQ(window->get_height(), 200);
  EXPECT_EQ(stage->log, (std::vector<std::string>{"resize 300x200"}));
}

// A title written by name reaches the native window at once, without a step; the cursor setter
// maps each lime MouseCursor to the matching native Cursor the same way.
TEST_F(WindowEvents, TitleAndCursorReachTheNativeWindow) {
  runtime::setField(runtime::Value(window), "title", runtime::Value("zelvic"));
  EXPECT_EQ(native->title(), "zelvic");
  EXPECT_EQ(runtime::getField(runtime::Value(window), "title").toString(), "zelvic");
  window->set_cursor(lime::ui::MouseCursor::POINTER);
  EXPECT_EQ(native->cursor(), native::Cursor::Pointer);
  window->set_cursor(lime::ui::MouseCursor::ARROW);
  EXPECT_EQ(native->cursor(), native::Cursor::Arrow);
}

TEST_F(WindowEvents, StageAndSizeByName) {
  EXPECT_EQ(runtime::getField(runtime::Value(window), "width").toInt(), 120);
  EXPECT_EQ(runtime::getField(runtime::Value(window), "height").toInt(), 90);
  EXPECT_TRUE(runtime::getField(runtime::Value(window), "resizable").toBool());
  // Setting fullscreen by name switches the native window immediately, with no step.
  runtime::setField(runtime::Value(window), "fullscreen", runtime::Value(true));
  EXPECT_TRUE(native->fullscreen());
}

// A config with fullscreen set opens the native window at screen width; leaving fullscreen gives
// back the configured 450, and the config and title stay readable on the headless window.
TEST(WindowConfigFlags, ReachTheNativeWindow) {
  auto backend = std::make_unique<native::HeadlessBackend>();
  native::WindowConfig c;
  c.title = "Zelvic";
  c.width = 450;
  c.height = 450;
  c.borderless = true;
  c.fullscreen = true;
  auto window = backend->createWindow(c);
  EXPECT_TRUE(window->fullscreen());
  EXPECT_EQ(window->width(), native::HeadlessWindow::kScreenWidth);
  window->setFullscreen(false);
  EXPECT_EQ(window->width(), 450);
  // createWindow returns the base type, so it is cast to reach the headless-only config() and
  // title().
  auto* headlessWindow = static_cast<native::HeadlessWindow*>(window.get());
  EXPECT_TRUE(headlessWindow->config().borderless);
  EXPECT_EQ(headlessWindow->title(), "Zelvic");
}

}  // namespace
