/*
 * Tests Log, a static logger with a level, a throwErrors switch and a replaceable sink for printed
 * lines. Each message prints as "[origin] text", with "ERROR: " or "WARNING: " after the origin
 * for those two kinds, and only when the current level reaches that message's own level. With
 * throwErrors set, error raises the formatted line as a runtime::Error instead of printing it. The
 * fixture saves the level and the switch and installs a sink that collects lines, then restores
 * all three so no test leaks settings into the next.
 */
#include "lime/utils/Log.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lime::utils::Log;
namespace LogLevel = lime::utils::LogLevel;
using Lines = std::vector<std::string>;

// Captures the printed lines and restores the log's settings afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLevel_ = Log::level;
    savedThrow_ = Log::throwErrors;
    // The sink captures this, so TearDown must clear it before the fixture and its lines vector go
    // away.
    Log::setSink([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Log::level = savedLevel_;
    Log::throwErrors = savedThrow_;
  }
  Lines lines;

 private:
  std::int32_t savedLevel_ = 0;
  bool savedThrow_ = true;
};

TEST_F(LogTest, FormatsAndLevels) {
  struct Case {
    const char* name;
    std::int32_t level;
    Lines expected;
  };
  // Levels are cumulative: each row prints everything the row above prints plus one more kind, in
  // the order error, warn, info, debug, verbose.
  const Case cases[] = {
      {"NONE prints nothing", LogLevel::NONE, {}},
      {"ERROR", LogLevel::ERROR, {"[a.B] ERROR: e"}},
      {"WARN", LogLevel::WARN, {"[a.B] ERROR: e", "[a.B] WARNING: w"}},
      {"INFO", LogLevel::INFO, {"[a.B] ERROR: e", "[a.B] WARNING: w", "[a.B] i"}},
      {"DEBUG", LogLevel::DEBUG, {"[a.B] ERROR: e", "[a.B] WARNING: w", "[a.B] i", "[a.B] d"}},
      {"VERBOSE", LogLevel::VERBOSE, {"[a.B] ERROR: e", "[a.B] WARNING: w", "[a.B] i", "[a.B] d", "[a.B] v"}},
  };
  // With raising off, error prints its line like the other kinds, which lets one loop cover every
  // level.
  Log::throwErrors = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    Log::level = c.level;
    Log::error("e", "a.B");
    Log::warn("w", "a.B");
    Log::info("i", "a.B");
    Log::debug("d", "a.B");
    Log::verbose("v", "a.B");
    EXPECT_EQ(lines, c.expected);
  }
}

TEST_F(LogTest, ErrorsRaiseThePrefixedMessage) {
  Log::level = LogLevel::INFO;
  Log::throwErrors = true;
  try {
    Log::error("There is no asset library named \"default\"", "lime.utils.Assets");
    FAIL() << "no error raised";
  } catch (const runtime::Error& e) {
    ASSERT_TRUE(e.value().isString());
    EXPECT_EQ(e.value().stringValue(), "[lime.utils.Assets] ERROR: There is no asset library named \"default\"");
  }
  // A raised error is not also printed, so the sink stays empty.
  EXPECT_EQ(lines, Lines{});
  // A null message reads "null"; a log set to NONE raises nothing.
  try {
    Log::error(runtime::String(), "x.Y");
    FAIL() << "no error raised";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "[x.Y] ERROR: null");
  }
  // At NONE, error neither prints nor raises, even though throwErrors is still true.
  Log::level = LogLevel::NONE;
  EXPECT_NO_THROW(Log::error("quiet", "x.Y"));
}

TEST_F(LogTest, LevelFromTheCommandLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::int32_t expected;
  };
  // init starts from INFO and switches to VERBOSE only for an exact "-v" or "-verbose" after the
  // first argument; every row starts at ERROR, which shows that init overwrites the level rather
  // than leaving it.
  const Case cases[] = {
      {"no arguments", {"mascot"}, LogLevel::INFO},
      {"-v", {"mascot", "-v"}, LogLevel::VERBOSE},
      {"-verbose among others", {"mascot", "x", "-verbose", "y"}, LogLevel::VERBOSE},
      {"only exact switches count", {"mascot", "-vv", "--verbose", "v"}, LogLevel::INFO},
      {"the program name is not an argument", {"-v"}, LogLevel::INFO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log::level = LogLevel::ERROR;
    Log::init(c.args);
    EXPECT_EQ(Log::level, c.expected);
  }
  const char* argv[] = {"mascot", "-v"};
  // The argc and argv overload gives the same result as the vector form.
  Log::init(2, argv);
  EXPECT_EQ(Log::level, LogLevel::VERBOSE);
}

TEST_F(LogTest, PrintsToStandardOutputWithoutASink) {
  // With no sink, each printed line goes to standard output followed by a newline, and the level
  // filter still applies.
  Log::setSink(nullptr);
  Log::level = LogLevel::INFO;
  ::testing::internal::CaptureStdout();
  Log::info("hello", "lime.utils.Assets");
  Log::verbose("hidden", "lime.utils.Assets");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[lime.utils.Assets] hello\n");
}

TEST_F(LogTest, ReachableByName) {
  auto* cls = runtime::registry().findClass("lime.utils.Log");
  ASSERT_TRUE(cls);
  // Setting the level by name through reflection changes the same static that Log::level reads.
  runtime::setStatic(cls, "level", runtime::Value(LogLevel::WARN));
  EXPECT_EQ(Log::level, LogLevel::WARN);
  runtime::callValue(runtime::getStatic(cls, "warn"), {runtime::Value("w"), runtime::Value("a.B")});
  EXPECT_EQ(lines, Lines{"[a.B] WARNING: w"});
}

}  // namespace
