/*
 * Tests Bytes::fromFile, which reads a whole file at once and gives null for anything it cannot
 * read or that is empty, and Bytes::loadFromFile, which hands back a future that settles only when
 * the main queue is drained. A failed load carries a message with the path and the reason, while
 * an empty file completes with a null value instead of failing. A fixture gives each test its own
 * temporary directory holding an empty file and a four-byte file.
 */
#include "lime/utils/Bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lime/system/MainQueue.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace {

namespace fs = std::filesystem;
using lime::utils::Bytes;
using runtime::Ref;
using runtime::Value;

// A fresh directory of small files for each test, removed afterwards.
class BytesFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the process id and the test name, so concurrent runs and separate
    // tests never share files; the remove_all that follows clears whatever an interrupted earlier
    // run left behind.
    dir_ = fs::temp_directory_path() /
           ("mascot-bytes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write("empty.bin", "");
    // The explicit length of 4 keeps the embedded NUL byte; built from the literal alone, the
    // string would stop after "a".
    write("data.bin", std::string("a\0b\xff", 4));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  // path("") yields the directory itself, which the tests use as the case of a path that is not a
  // file.
  runtime::String path(const std::string& name) const { return runtime::String((dir_ / name).string()); }

 private:
  fs::path dir_;
};

TEST_F(BytesFiles, FromFileReadsTheWholeFile) {
  auto bytes = Bytes::fromFile(path("data.bin"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->length(), 4);
  EXPECT_EQ(bytes->getString(0, 4), std::string("a\0b\xff", 4));
}

// A zero-byte file gets the same null answer as a file that cannot be opened, and so do a null
// path and an empty path.
TEST_F(BytesFiles, FromFileGivesNullForWhatCannotBeRead) {
  struct Case {
    const char* name;
    runtime::String path;
  };
  const Case cases[] = {
      {"missing file", path("missing.bin")},
      {"empty file", path("empty.bin")},
      {"a directory", path("")},
      {"null path", runtime::String()},
      {"empty path", runtime::String("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bytes::fromFile(c.path), nullptr);
  }
}

TEST_F(BytesFiles, LoadFromFileSettlesOnlyOnTheMainLoop) {
  lime::system::drainUntilIdle();
  auto future = Bytes::loadFromFile(path("data.bin"));
  // waitIdle lets the worker finish reading, yet the future must stay pending: it only settles
  // once drain runs the queued completion on the main queue.
  lime::system::ThreadPool::shared().waitIdle();
  EXPECT_TRUE(future->isPending());
  lime::system::MainQueue::shared().drain();
  ASSERT_TRUE(future->isComplete());
  ASSERT_TRUE(future->value());
  EXPECT_EQ(future->value()->length(), 4);
}

// Even the null path is still pending straight after the call, so no case fails synchronously;
// after draining, the missing, directory and null cases are errors, while the empty file completes
// with a null value.
TEST_F(BytesFiles, LoadFromFileOutcomes) {
  auto missing = Bytes::loadFromFile(path("missing.bin"));
  auto directory = Bytes::loadFromFile(path(""));
  auto empty = Bytes::loadFromFile(path("empty.bin"));
  auto null = Bytes::loadFromFile(runtime::String());
  EXPECT_TRUE(missing->isPending());
  EXPECT_TRUE(null->isPending());
  lime::system::drainUntilIdle();

  ASSERT_TRUE(missing->isError());
  EXPECT_EQ(missing->error().text(), "Cannot read file \"" + path("missing.bin").str() + "\": No such file or directory");
  ASSERT_TRUE(directory->isError());
  EXPECT_EQ(directory->error().text(), "Cannot read file \"" + path("").str() + "\": Is a directory");
  ASSERT_TRUE(empty->isComplete());
  EXPECT_EQ(empty->value(), nullptr);
  ASSERT_TRUE(null->isError());
  EXPECT_EQ(null->error().text(), "Cannot read file \"null\": No path given");
}

TEST_F(BytesFiles, StaticsByName) {
  auto* cls = runtime::registry().findClass("lime.utils.Bytes");
  ASSERT_TRUE(cls);
  auto read = runtime::callValue(runtime::getStatic(cls, "fromFile"), {Value(path("data.bin"))});
  ASSERT_TRUE(read.as<Bytes>());
  EXPECT_EQ(runtime::getField(read, "length").intValue(), 4);

  // By name, loadFromFile answers a Future<Value> whose value holds the Bytes, and the length
  // field is read through getField rather than a method call.
  auto loading = runtime::callValue(runtime::getStatic(cls, "loadFromFile"), {Value(path("data.bin"))});
  auto future = loading.as<lime::app::Future<Value>>();
  ASSERT_TRUE(future);
  lime::system::drainUntilIdle();
  EXPECT_EQ(future->value().as<Bytes>()->length(), 4);
}

}  // namespace
