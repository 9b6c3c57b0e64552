#include "openfl/net/URLLoader.h"

#include <gtest/gtest.h>

#include "openfl/events/ErrorEvent.h"
#include "openfl/net/URLRequest.h"
#include "support/AssetFixtures.h"

namespace {

using openfl::net::URLLoader;
using openfl::net::URLRequest;
using runtime::Ref;

// What a loader reports for a URL: "complete:<data>" or "ioError:<text>",
// and whether anything arrived inside load().
struct Outcome {
  std::string report;
  bool duringLoad = false;
};

Outcome load(const std::string& url) {
  Outcome out;
  // While this is true, a listener that fires records that its event arrived synchronously inside
  // load().
  bool loading = true;
  auto loader = URLLoader::create();
  // The listener holds only a weak reference, so it does not keep the loader alive itself. It
  // locks that reference to read data when complete fires.
  runtime::Weak<URLLoader> weak = loader;
  loader->addEventListener("complete", [&, weak](const Ref<openfl::events::Event>&) {
    out.report = "complete:" + weak.lock()->data.toString().str();
    out.duringLoad = loading;
  });
  loader->addEventListener("ioError", [&](const Ref<openfl::events::Event>& e) {
    out.report = "ioError:" + std::dynamic_pointer_cast<openfl::events::IOErrorEvent>(e)->text.str();
    out.duringLoad = loading;
  });
  loader->load(URLRequest::create(url));
  // This is cleared before settling, so only events delivered during the load() call can set
  // duringLoad.
  loading = false;
  loader.reset();  // the read keeps the loader alive
  // Both listeners capture out and loading by reference, so every event must be delivered here,
  // before those locals go out of scope.
  support::settle();
  return out;
}

TEST(URLLoader, ReadsLocalFilesAsTextAndRefusesOtherSchemes) {
  support::ScratchDir dir;
  std::string path = dir.write("a.txt", "line one\nline two");
  struct Case {
    const char* name;
    std::string url;
    std::string expected;
  };
  const Case cases[] = {
      {"a local path", path, "complete:line one\nline two"},
      {"a file URL", "file://" + path, "complete:line one\nline two"},
      {"a missing file", dir.path("gone.txt"), "ioError:Cannot read file \"" + dir.path("gone.txt") + "\": "},
      {"another scheme", "http://example.com/a.txt",
       "ioError:Cannot load \"http://example.com/a.txt\": only local files can be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = load(c.url);
    // Only a prefix is compared, because the missing-file message continues after ": " with text
    // the test does not fix.
    EXPECT_EQ(out.report.substr(0, c.expected.size()), c.expected);
    EXPECT_FALSE(out.duringLoad);
  }
}

}  // namespace
