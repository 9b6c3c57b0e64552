#pragma once
// Runs an application on the headless backend: a test installs the backend,
// makes windows, injects input and steps frames with chosen elapsed times.
#include <gtest/gtest.h>

#include "lime/_internal/backend/native/HeadlessBackend.h"
#include "lime/app/Application.h"

namespace support {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<lime::_internal::backend::native::HeadlessBackend>();
    headless = backend.get();
    lime::_internal::backend::native::installBackend(std::move(backend));
    lime::app::Application::current = nullptr;
  }
  void TearDown() override {
    lime::app::Application::current = nullptr;
    lime::_internal::backend::native::installBackend(nullptr);
  }

  // Moves the clock forward by `ms` and runs one step of the application's loop.
  void step(const runtime::Ref<lime::app::Application>& app, double ms) {
    headless->advance(ms);
    app->step();
  }

  static lime::_internal::backend::native::WindowConfig windowConfig(int width = 100, int height = 80) {
    lime::_internal::backend::native::WindowConfig c;
    c.title = "test";
    c.width = width;
    c.height = height;
    c.resizable = true;
    return c;
  }

  lime::_internal::backend::native::HeadlessBackend* headless = nullptr;
};

}  // namespace support

#include "openfl/Lib.h"
#include "openfl/display/Application.h"
#include "openfl/utils/Timer.h"

namespace support {

// The configuration object of the program (one 450x450 resizable, framed,
// black window at 60 fps), as an anonymous object.
inline runtime::Ref<runtime::Anon> programConfig(int width = 450, int height = 450, bool resizable = true) {
  auto window = runtime::make<runtime::Anon>();
  window->setField("background", runtime::Value(0));
  window->setField("borderless", runtime::Value(false));
  window->setField("fullscreen", runtime::Value(false));
  window->setField("hardware", runtime::Value(true));
  window->setField("height", runtime::Value(height));
  window->setField("parameters", runtime::Value(runtime::make<runtime::Anon>()));
  window->setField("resizable", runtime::Value(resizable));
  window->setField("title", runtime::Value("Zelvic"));
  window->setField("width", runtime::Value(width));
  window->setField("x", runtime::Value());
  window->setField("y", runtime::Value());
  auto config = runtime::make<runtime::Anon>();
  config->setField("fps", runtime::Value(60));
  config->setField("windows", runtime::Value(runtime::make<runtime::Array>(std::vector<runtime::Value>{runtime::Value(window)})));
  return config;
}

// A display application on the headless backend, made from a configuration.
class DisplayAppTest : public HeadlessTest {
 protected:
  void TearDown() override {
    openfl::utils::Timer::stopAll();
    openfl::Lib::current = nullptr;
    stage.reset();
    app.reset();
    HeadlessTest::TearDown();
  }
  void makeApp(const runtime::Ref<runtime::Anon>& config = programConfig()) {
    app = openfl::display::Application::create();
    app->create(runtime::Value(config));
    stage = openfl::display::Application::stageOf(app->windows.front());
    native = headless->windows().front();
  }
  void frame(double ms = 16) { step(app, ms); }

  runtime::Ref<openfl::display::Application> app;
  runtime::Ref<openfl::display::Stage> stage;
  lime::_internal::backend::native::HeadlessWindow* native = nullptr;
};

}  // namespace support
