#include "lime/net/HTTPRequest.h"

#include <gtest/gtest.h>

#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/ScratchDir.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lime/system/MainQueue.h"

using lime::net::HTTPRequest;
using runtime::String;
using runtime::Value;

namespace {

namespace fs = std::filesystem;

using support::ScratchDir;

TEST(HTTPRequest, ReadsTheWholeFileAsTextOnAWorker) {
  ScratchDir dir;
  lime::system::drainUntilIdle();
  using namespace std::string_literals;
  // The s suffix builds the std::string from the literal's full length, so the NUL and the tail
  // after it are part of the expected text.
  const std::string text = "<all>\n  <Serif><data>こんにちは…</data></Serif>\n</all>\n\0tail"s;
  auto path = dir.write("ZelvicText.xml", text);
  auto request = HTTPRequest::create(path);
  // A null argument loads the URL the request was created with.
  auto own = request->load(String());
  auto viaScheme = request->load("file://" + path);
  auto empty = request->load(dir.write("empty.txt", ""));
  EXPECT_TRUE(own->isPending());
  lime::system::drainUntilIdle();
  ASSERT_TRUE(own->isComplete());
  EXPECT_EQ(own->value().str(), text);  // every byte, a NUL included
  EXPECT_EQ(viaScheme->value(), own->value());
  ASSERT_TRUE(empty->isComplete());
  // An empty file yields an empty string, not a null one.
  EXPECT_FALSE(empty->value().isNull());
  EXPECT_EQ(empty->value(), "");
}

TEST(HTTPRequest, FailuresNameThePath) {
  ScratchDir dir;
  lime::system::drainUntilIdle();
  // Built through the reflection registry with a null URL, so a null load argument has no path to
  // fall back on.
  auto request = runtime::registry().findClass("lime.net.HTTPRequest")->construct({Value()});
  auto missing = runtime::callMethod(Value(request), "load", {Value(dir.path("missing.xml"))})
                     .as<lime::app::Future<String>>();
  auto directory = std::dynamic_pointer_cast<HTTPRequest>(request)->load(dir.path(""));
  auto none = std::dynamic_pointer_cast<HTTPRequest>(request)->load(String());
  ASSERT_TRUE(missing);
  lime::system::drainUntilIdle();
  EXPECT_EQ(missing->error().text(), "Cannot read file \"" + dir.path("missing.xml") + "\": No such file or directory");
  EXPECT_EQ(directory->error().text(), "Cannot read file \"" + dir.path("") + "\": Is a directory");
  EXPECT_EQ(none->error().text(), "Cannot read file \"null\": No path given");
  // No drain follows this load, so a non-file URL must already be turned down by the time load
  // returns.
  auto remote = HTTPRequest::create("https://example.invalid/a.txt")->load(String());
  EXPECT_EQ(remote->error().text(), "Cannot load \"https://example.invalid/a.txt\": only local files can be read");
}

}  // namespace
