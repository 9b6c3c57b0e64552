#include "lime/system/System.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "lime/app/Future.h"
#include "lime/system/MainQueue.h"
#include <string>
#include <vector>

#include "lime/_internal/backend/native/NativeBackend.h"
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
  auto fn = runtime::getStatic(runtime::registry().findClass("lime.system.System"), "__registerEntryPoint");
  runtime::callValue(fn, {runtime::Value("Zelvic"), runtime::Value(entry), runtime::Value(config)});
  EXPECT_EQ(System::_applicationEntryPoint->get("Zelvic").as<runtime::Function>(), entry);
  EXPECT_EQ(System::_applicationConfig->get("Zelvic").as<runtime::Anon>(), config);
}

TEST_F(SystemTest, RunMainAnswersAnEscapedErrorWithTheErrorBoxAndMinusOne) {
  EXPECT_EQ(System::runMain([] {}), 0);
  EXPECT_TRUE(headless->errorBoxes().empty());

  testing::internal::CaptureStderr();
  EXPECT_EQ(System::runMain([] { runtime::throwValue(runtime::Value("Missing asset")); }), -1);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(headless->errorBoxes().size(), 1u);
  EXPECT_EQ(headless->errorBoxes()[0].first, "Error");
  EXPECT_EQ(headless->errorBoxes()[0].second, "Missing asset");
  // The text goes to standard error as well, box or no box.
  EXPECT_EQ(err, "Error: Missing asset\n");

  // A non-string error value shows its string form.
  testing::internal::CaptureStderr();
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
  auto future = lime::app::Future<bool>::create([mainThread] { return std::this_thread::get_id() != mainThread; }, true);
  lime::system::drainUntilIdle();
  ASSERT_TRUE(future->isComplete());
  EXPECT_TRUE(future->value());
}

// However long the message, the box gets a text it can show; standard error the whole of it.
TEST_F(SystemTest, RunMainShowsALongErrorCutAndWritesItWhole) {
  const std::string message = "Cannot read file \"/" + std::string(5000, 'a') + "\": File name too long";
  testing::internal::CaptureStderr();
  EXPECT_EQ(System::runMain([&] { runtime::throwValue(runtime::Value(message)); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: " + message + "\n");
  ASSERT_EQ(headless->errorBoxes().size(), 1u);
  EXPECT_EQ(headless->errorBoxes()[0].second, lime::_internal::backend::native::errorBoxText(message));
  EXPECT_EQ(headless->errorBoxes()[0].second, message.substr(0, 117) + "...");
}

TEST(ErrorBoxText, CutsLinesAndTheirNumberWithAnEllipsis) {
  using lime::_internal::backend::native::errorBoxText;
  using lime::_internal::backend::native::kErrorBoxColumns;
  using lime::_internal::backend::native::kErrorBoxLines;
  auto lines = [](std::size_t n, const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? "\n" : "") + line;
    return out;
  };
  auto repeat = [](std::size_t n, const std::string& piece) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  const std::string full(kErrorBoxColumns, 'a');
  const std::string cut = std::string(kErrorBoxColumns - 3, 'a') + "...";
  const std::string hiragana = "\xE3\x81\x82";
  struct Case {
    const char* name;
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"short", "Missing asset", "Missing asset"},
      {"empty", "", ""},
      {"a line as wide as the box", full, full},
      {"a line one wider", full + "a", cut},
      {"a line of 5,000", std::string(5000, 'a'), cut},
      {"characters, not bytes", repeat(kErrorBoxColumns, hiragana), repeat(kErrorBoxColumns, hiragana)},
      {"wide characters cut", repeat(kErrorBoxColumns + 1, hiragana), repeat(kErrorBoxColumns - 3, hiragana) + "..."},
      {"stray continuation bytes count one each", std::string(kErrorBoxColumns + 1, '\x81'),
       std::string(kErrorBoxColumns - 3, '\x81') + "..."},
      {"as many lines as the box", lines(kErrorBoxLines, "x"), lines(kErrorBoxLines, "x")},
      {"one line more", lines(kErrorBoxLines + 1, "x"), lines(kErrorBoxLines - 1, "x") + "\n..."},
      {"many long lines", lines(5000, full + "b"), lines(kErrorBoxLines - 1, cut) + "\n..."},
      {"empty lines stay", "a\n\nb\n", "a\n\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorBoxText(c.message), c.shown);
  }
}

TEST_F(SystemTest, GetTimerFollowsTheBackendClock) {
  auto t0 = System::getTimer();
  headless->advance(250);
  EXPECT_EQ(System::getTimer() - t0, 250);
}

using SystemDeathTest = SystemTest;

TEST_F(SystemDeathTest, ExitEndsTheProcessWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(System::exit(3), testing::ExitedWithCode(3), "");
  auto app = lime::app::Application::create();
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

// Closes the descriptors `closed`, opens the standard streams, and tells
// whether the closed ones are now /dev/null (writable where written to), the
// open ones unchanged, and a file opened afterwards numbered above them.
bool reopensClosedStreams(const std::vector<int>& closed) {
  struct stat null {};
  struct stat before[3] {};
  ::stat("/dev/null", &null);
  for (int fd = 0; fd <= 2; ++fd) ::fstat(fd, &before[fd]);
  for (int fd : closed) ::close(fd);
  System::openStandardStreams();
  bool ok = ::open("/dev/null", O_RDONLY) > 2;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat now {};
    ok = ok && ::fstat(fd, &now) == 0;
    const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
    const struct stat& expected = wasClosed ? null : before[fd];
    ok = ok && now.st_ino == expected.st_ino && now.st_dev == expected.st_dev;
    ok = ok && (!wasClosed || fd == 0 || ::write(fd, "x", 1) == 1);
  }
  return ok;
}

TEST(SystemStreamsDeathTest, ClosedStandardStreamsAreOpenedOnTheNullDevice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::vector<int>> closings = {{1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE(testing::PrintToString(closed));
    EXPECT_EXIT(std::_Exit(reopensClosedStreams(closed) ? 0 : 1), testing::ExitedWithCode(0), "");
  }
}

}  // namespace
