// The display library: forwarding to its proxy, movie clips and the builders
// from manifests.
#include "openfl/utils/AssetLibrary.h"

#include <gtest/gtest.h>

#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "openfl/display/Sprite.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/AssetTestClasses.h"
#include "support/DisplayAssetTestClasses.h"

namespace {

using openfl::utils::AssetLibrary;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using PlainLibrary = lime::utils::AssetLibrary;

// A plain library whose own answers show that the wrapper reached them.
class NotLocalLibrary : public PlainLibrary {
 public:
  // make builds the object and construct then sets it up as a plain library, the same two steps
  // the other test libraries use.
  static Ref<NotLocalLibrary> create() {
    auto library = runtime::make<NotLocalLibrary>();
    library->construct();
    return library;
  }
  // isLocal always answers false and unload counts its calls, so a test can see that the wrapper
  // forwarded to this library rather than answering itself.
  bool isLocal(const String&, const String&) override { return false; }
  void unload() override { ++unloads; }
  int unloads = 0;
};

// Registering the display test classes lets a manifest naming tests.ClipLibrary build
// support::ClipLibrary. The manifest has a preloaded text entry t of declared size 40 and a movie
// clip entry with no path.
class DisplayAssetLibrary : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerDisplayAssetTestClasses();
    dir = std::make_unique<support::ScratchDir>();
    dir->write("t.txt", "text");
    entries = {entry({{"id", "t"}, {"type", "TEXT"}, {"path", "t.txt"}, {"size", 40}, {"preload", true}}),
               entry({{"id", "clip"}, {"type", "MOVIE_CLIP"}})};
  }
  // The default null library type yields a manifest without a library type, which fromManifest
  // wraps around a plain proxy.
  Ref<lime::utils::AssetManifest> manifest(const String& libraryType = {}) {
    return support::manifest(entries, dir->root(), libraryType);
  }
  std::unique_ptr<support::ScratchDir> dir;
  std::vector<Value> entries;
};

// With no proxy the wrapper uses the plain library's answers: isLocal is true for any id. Clip
// requests give null, and the load future is already complete with null rather than failed.
TEST_F(DisplayAssetLibrary, WithoutProxyItAnswersAsThePlainLibraryAndHasNoClips) {
  auto library = AssetLibrary::create();
  EXPECT_EQ(library->_proxy, nullptr);
  EXPECT_TRUE(library->isLocal("anything", "IMAGE"));
  EXPECT_EQ(library->getMovieClip("clip"), nullptr);
  auto future = library->loadMovieClip("clip");
  ASSERT_TRUE(future->isComplete());
  EXPECT_EQ(future->value(), nullptr);
}

TEST_F(DisplayAssetLibrary, AManifestWithoutLibraryTypeGivesAWrapperThatForwards) {
  auto library = AssetLibrary::fromManifest(manifest());
  ASSERT_TRUE(library);
  auto proxy = library->_proxy;
  ASSERT_TRUE(proxy);
  EXPECT_EQ(runtime::className(Value(proxy)), "lime.utils.AssetLibrary");
  EXPECT_TRUE(library->exists("t", "TEXT"));
  EXPECT_EQ(library->getPath("t").str(), dir->path("t.txt"));
  // A null type lists both entries of the manifest.
  EXPECT_EQ(library->list(String())->length(), 2u);
  EXPECT_EQ(library->getText("t"), "text");
  // Only operations are handed on: the wrapper's own fields stay as new made them.
  EXPECT_EQ(library->bytesTotal, 0);
  EXPECT_EQ(proxy->bytesTotal, 40);
  EXPECT_TRUE(library->types->entries.empty());
  EXPECT_TRUE(library->paths->entries.empty());
  EXPECT_EQ(library->getMovieClip("clip"), nullptr) << "a plain proxy has no clips";
  // The wrapper's load is the proxy's, and completes with the proxy.
  auto load = library->load();
  // Asking the proxy to load again returns the same future, and the proxy's promise is set while
  // loading.
  EXPECT_EQ(proxy->load(), load);
  EXPECT_TRUE(proxy->promise);
  support::settle();
  ASSERT_TRUE(load->isComplete());
  // The load completes with the proxy itself, and the wrapper's own promise is never set.
  EXPECT_EQ(load->value(), proxy);
  EXPECT_EQ(library->promise, nullptr);
}

TEST_F(DisplayAssetLibrary, TheProxysOwnOverridesAnswer) {
  auto proxy = NotLocalLibrary::create();
  auto library = AssetLibrary::create();
  // The proxy can be assigned directly, and after that isLocal and unload reach its overrides.
  library->_proxy = proxy;
  EXPECT_FALSE(library->isLocal("x", "IMAGE"));
  library->unload();
  EXPECT_EQ(proxy->unloads, 1);
  // A string written by name is no library: the wrapper answers for itself again.
  runtime::setField(Value(library), "__proxy", Value("not a library"));
  EXPECT_EQ(library->_proxy, nullptr);
  EXPECT_TRUE(library->isLocal("x", "IMAGE"));
}

TEST_F(DisplayAssetLibrary, ADisplayLibraryTypeIsReturnedUnwrapped) {
  // A library type that names a display library subclass is built and returned as that subclass,
  // with no proxy and its own maps filled from the manifest.
  auto library = AssetLibrary::fromManifest(manifest("tests.ClipLibrary"));
  ASSERT_TRUE(std::dynamic_pointer_cast<support::ClipLibrary>(library));
  EXPECT_EQ(library->_proxy, nullptr);
  EXPECT_EQ(library->bytesTotal, 40) << "filled through its own maps";
  EXPECT_EQ(library->getMovieClip("clip")->get_name(), "clip");
}

TEST_F(DisplayAssetLibrary, LoadMovieClipRunsTheSubclassAtOnce) {
  auto library = support::ClipLibrary::create();
  library->_fromManifest(manifest());
  // ClipLibrary answers synchronously, so the future is complete at once. The id "raise" makes it
  // fail with its own message, and `asked` records every id in request order.
  auto clip = library->loadMovieClip("clip");
  ASSERT_TRUE(clip->isComplete());
  EXPECT_EQ(clip->value()->get_name(), "clip");
  auto failed = library->loadMovieClip("raise");
  EXPECT_EQ(support::failure(failed), "clip failed");
  EXPECT_EQ(library->asked, (std::vector<std::string>{"clip", "raise"}));
}

TEST_F(DisplayAssetLibrary, LoadFromManifestCarriesTheDisplayLibrary) {
  // Both loads need the main loop to run before they complete.
  auto display = AssetLibrary::loadFromManifest(manifest("tests.ClipLibrary"));
  auto wrapped = AssetLibrary::loadFromManifest(manifest());
  support::settle();
  ASSERT_TRUE(display->isComplete());
  EXPECT_TRUE(std::dynamic_pointer_cast<support::ClipLibrary>(display->value()));
  ASSERT_TRUE(wrapped->isComplete());
  ASSERT_TRUE(wrapped->value()) << "a wrapper's load ends with the wrapper, not null";
  EXPECT_TRUE(wrapped->value()->_proxy);
  EXPECT_EQ(wrapped->value()->getText("t"), "text");
}

// A null manifest or an unknown library type gives null from the synchronous builders and a failed
// future with the same manifest message from the asynchronous ones.
TEST_F(DisplayAssetLibrary, ManifestsThatGiveNoLibrary) {
  const std::string noManifest = "Could not load asset manifest";
  EXPECT_EQ(AssetLibrary::fromManifest(nullptr), nullptr);
  EXPECT_EQ(AssetLibrary::fromManifest(manifest("no.such.Library")), nullptr);
  EXPECT_EQ(support::failure(AssetLibrary::loadFromManifest(nullptr)), noManifest);
  EXPECT_EQ(support::failure(AssetLibrary::loadFromManifest(manifest("no.such.Library"))), noManifest);
  EXPECT_EQ(support::failure(AssetLibrary::loadFromFile(String())), noManifest) << "a null path reads nothing";
  EXPECT_EQ(support::failure(AssetLibrary::loadFromBytes(nullptr)), noManifest);
  EXPECT_EQ(AssetLibrary::fromBytes(nullptr), nullptr);
  // A missing file does not fail at once: the read is queued, so the failure reads as pending
  // until settle. rfind with position 0 tests that the message starts with the given text.
  auto missing = AssetLibrary::loadFromFile(dir->path("none.json"));
  EXPECT_EQ(support::failure(missing), "<pending>") << "the read fails later, on the main loop";
  support::settle();
  EXPECT_EQ(support::failure(missing).rfind("Cannot read file", 0), 0u) << support::failure(missing);
}

TEST_F(DisplayAssetLibrary, LoadsFromFilesAndBytes) {
  // The manifest file is named "lib" and typed as ClipLibrary. Its entry paths are found next to
  // it, so fromFile can read t.
  auto path = dir->write("lib.json", support::manifestText(entries, "lib", "tests.ClipLibrary"));
  auto fromFile = AssetLibrary::fromFile(path);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->getText("t"), "text");
  auto loaded = AssetLibrary::loadFromFile(path);
  auto bytes = lime::utils::Bytes::ofString(support::manifestText(entries));
  // The bytes carry no location, so the root directory is passed for resolving the entry paths.
  auto fromBytes = AssetLibrary::loadFromBytes(bytes, dir->root());
  support::settle();
  ASSERT_TRUE(loaded->isComplete());
  EXPECT_TRUE(std::dynamic_pointer_cast<support::ClipLibrary>(loaded->value()));
  ASSERT_TRUE(fromBytes->isComplete());
  EXPECT_EQ(fromBytes->value()->getText("t"), "text");
}

TEST_F(DisplayAssetLibrary, IsRegisteredWithItsMembersByName) {
  const auto* cls = runtime::registry().findClass("openfl.utils.AssetLibrary");
  ASSERT_TRUE(cls);
  // The display class is registered with the plain library class as its base.
  EXPECT_EQ(cls->base(), runtime::registry().findClass("lime.utils.AssetLibrary"));
  for (const char* name : {"fromBytes", "fromFile", "fromManifest", "loadFromBytes", "loadFromFile", "loadFromManifest"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(cls->findStatic(name));
  }
  auto library = support::ClipLibrary::create();
  library->_fromManifest(manifest());
  Value target(library);
  // Fetched by name, the operations are bound and reach the subclass.
  auto get = runtime::getField(target, "getMovieClip").as<runtime::Function>();
  ASSERT_TRUE(get);
  EXPECT_EQ(get->call({Value("clip")}).as<openfl::display::Sprite>()->get_name(), "clip");
  auto load = runtime::getField(target, "loadMovieClip").as<runtime::Function>();
  ASSERT_TRUE(load);
  EXPECT_TRUE(load->call({Value("clip")}).as<lime::app::FutureState>()->isComplete());
  // A library constructed by name starts with a null proxy.
  auto made = cls->construct({});
  EXPECT_TRUE(runtime::getField(Value(made), "__proxy").isNull());
}

}  // namespace
