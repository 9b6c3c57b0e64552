/*
 * Checks System's entry-point registry, runMain's answer to an escaped error, the restart of the
 * workers after that error, the backend timer and exit. The fixture installs a headless backend
 * that records error boxes and keeps a clock the test can advance. The death tests run the exiting
 * code in a child process.
 */
#include "lime/system/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "lime/app/Future.h"
#include "lime/system/MainQueue.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"
#include "support/Headless.h"

using lime::system::System;

namespace {

class SystemTest : public support::HeadlessTest {};

TEST_F(SystemTest, RegisterEntryPointStoresFunctionAndConfigByName) {
  auto config = runtime::make<runtime::Anon>();
  auto entry = runtime::makeFunction([](const runtime::Function::Args&) { return runtime::Value(); });
  // Fetched as a static through the reflection registry and called with a name, an entry function
  // and a config.
  auto fn = runtime::getStatic(runtime::registry().findClass("lime.system.System"), "__registerEntryPoint");
  runtime::callValue(fn, {runtime::Value("Zelvic"), runtime::Value(entry), runtime::Value(config)});
  // Both maps are keyed by the name that was passed.
  EXPECT_EQ(System::_applicationEntryPoint->get("Zelvic").as<runtime::Function>(), entry);
  EXPECT_EQ(System::_applicationConfig->get("Zelvic").as<runtime::Anon>(), config);
}

TEST_F(SystemTest, RunMainAnswersAnEscapedErrorWithTheErrorBoxAndMinusOne) {
  EXPECT_EQ(System::runMain([] {}), 0);
  EXPECT_TRUE(headless->errorBoxes().empty());

  testing::internal::CaptureStderr();
  // An escaped error makes runMain return -1, show one box titled Error with the error's text, and
  // print that text to standard error.
  EXPECT_EQ(System::runMain([] { runtime::throwValue(runtime::Value("Missing asset")); }), -1);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(headless->errorBoxes().size(), 1u);
  EXPECT_EQ(headless->errorBoxes()[0].first, "Error");
  EXPECT_EQ(headless->errorBoxes()[0].second, "Missing asset");
  // The text goes to standard error as well, box or no box.
  EXPECT_EQ(err, "Error: Missing asset\n");

  // A non-string error value shows its string form.
  testing::internal::CaptureStderr();
  // The return value is ignored here; only the box's text is checked.
  System::runMain([] { runtime::throwValue(runtime::Value(42)); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(headless->errorBoxes().back().second, "42");
}

// The workers stop while the box shows and take work again once it is gone:
// whatever runs next in the process (another application) still reads files
// on them.
TEST_F(SystemTest, AfterAFatalErrorWorkRunsOnTheWorkersAgain) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(System::runMain([] { runtime::throwValue(runtime::Value("Missing asset")); }), -1);
  testing::internal::GetCapturedStderr();
  auto mainThread = std::this_thread::get_id();
  // The lambda returns true only when it runs on a thread other than the main one, so a true value
  // shows that a worker took it after the fatal error.
  auto future = lime::app::Future<bool>::create([mainThread] { return std::this_thread::get_id() != mainThread; }, true);
  lime::system::drainUntilIdle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_TRUE(future->value());
}

TEST_F(SystemTest, GetTimerFollowsTheBackendClock) {
  auto t0 = System::getTimer();
  headless->advance(250);
  // The headless clock moves only through advance, so the difference is exactly 250.
  EXPECT_EQ(System::getTimer() - t0, 250);
}

using SystemDeathTest = SystemTest;

TEST_F(SystemDeathTest, ExitEndsTheProcessWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(System::exit(3), testing::ExitedWithCode(3), "");
  auto app = lime::app::Application::create();
  // exit must end the process with the given code even while an application window is open.
  app->createWindow(windowConfig());
  EXPECT_EXIT(System::exit(0), testing::ExitedWithCode(0), "");
}

// Before any window, without a display: the message reaches standard error.
TEST(SystemFatalDeathTest, FatalErrorWithoutDisplayGoesToStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        lime::_internal::backend::native::installBackend(nullptr);
        std::exit(System::runMain([] { runtime::throwValue(runtime::Value("no window")); }) & 0xFF);
      },
      testing::ExitedWithCode(255), "Error: no window");
}

}  // namespace
