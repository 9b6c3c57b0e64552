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
