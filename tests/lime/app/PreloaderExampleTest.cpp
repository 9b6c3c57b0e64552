// The start-up set-up in small: two libraries named by manifest paths under an
// asset root, one plain and one of a library class its manifest names, loaded
// through lime.app.Preloader to completion while the test runs the main loop.
#include <gtest/gtest.h>

#include <filesystem>

#include "lime/app/Application.h"
#include "lime/app/Preloader.h"
#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/system/MainQueue.h"
#include "lime/system/ThreadPool.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "support/AssetFixtures.h"

namespace {

using lime::utils::AssetLibrary;
using lime::utils::Assets;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;

// A library class that its manifest names: its one argument is the file of
// its symbol data, which it preloads as the text asset "symbols".
class SymbolLibrary : public AssetLibrary {
 public:
  // Registered below as the class's constructor, so the one argument the manifest lists arrives
  // here as dataFile; construct runs first and the field is set after it.
  static Ref<SymbolLibrary> create(String dataFile) {
    auto library = runtime::make<SymbolLibrary>();
    library->construct();
    library->dataFile = dataFile;
    return library;
  }
  // The base call reads the manifest's own entries first. The "symbols" entry is then added by
  // hand, and its 50 bytes go into bytesTotal so the preloader counts them: the zelvic library
  // totals 40 + 60 + 50 = 150.
  void _fromManifest(const Ref<lime::utils::AssetManifest>& manifest) override {
    AssetLibrary::_fromManifest(manifest);
    types->set("symbols", Value("TEXT"));
    paths->set("symbols", Value(manifest->rootPath + "/" + dataFile));
    sizes->set("symbols", Value(50));
    preload->set("symbols", Value(true));
    bytesTotal += 50;
  }
  String dataFile;
};

// The static flag keeps the class from being registered a second time when this runs again in the
// same process.
void registerSymbolLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  // This name is the library class the zelvic manifest gives, which is how loading that manifest
  // builds a SymbolLibrary with dataFile set from its argument.
  runtime::ClassBuilder<SymbolLibrary>("example.SymbolLibrary")
      .base<AssetLibrary>()
      .constructor(&SymbolLibrary::create)
      .field("dataFile", &SymbolLibrary::dataFile);
}

class PreloaderExample : public support::AssetTest {};

TEST_F(PreloaderExample, TwoLibrariesLoadToCompletionWithCorrectProgress) {
  registerSymbolLibrary();
  support::ScratchDir dir;
  std::filesystem::copy_file(support::kFontPath, dir.path("font.ttf"));
  // Only entries marked preload count toward the total: 10 + 1000 + 300 = 1310 here, while
  // "later", with its 99 bytes, is left out.
  dir.write("manifest/default.json",
            support::manifestText(
                {entry({{"id", "ZelvicText"}, {"type", "TEXT"}, {"path", "text/zelvic.xml"}, {"size", 10}, {"preload", true}}),
                 entry({{"id", "font/k8x12L.ttf"}, {"type", "FONT"}, {"path", "font.ttf"}, {"size", 1000}, {"preload", true}}),
                 entry({{"id", "voice"}, {"type", "SOUND"}, {"path", "voice.wav"}, {"size", 300}, {"preload", true}}),
                 entry({{"id", "later"}, {"type", "TEXT"}, {"path", "text/zelvic.xml"}, {"size", 99}})},
                "default"));
  dir.write("text/zelvic.xml", "<all><Serif><data>hi</data></Serif></all>");
  dir.write("voice.wav", support::wavFile(200));
  // This manifest names example.SymbolLibrary and passes "lib/zelvic.dat" as its one constructor
  // argument, which _fromManifest joins to the manifest's root path.
  dir.write("lib/zelvic.json",
            support::manifestText(
                {entry({{"id", "ZelvicImage"}, {"type", "IMAGE"}, {"path", "lib/zelvic/0.png"}, {"size", 40}, {"preload", true}}),
                 entry({{"id", "mask"}, {"type", "IMAGE"}, {"path", "lib/zelvic/1.jpg"}, {"size", 60}, {"preload", true}})},
                "zelvic", "example.SymbolLibrary", {Value("lib/zelvic.dat")}));
  dir.write("lib/zelvic/0.png", support::pngFile(4, 3, 0xff20a040));
  dir.write("lib/zelvic/1.jpg", support::jpegFile(8, 8, 0xffffffff));
  dir.write("lib/zelvic.dat", "symbol data");

  // Set before load: the two names given to the preloader below are the keys here, each mapped to
  // its manifest file under the scratch root.
  Assets::defaultRootPath = String(dir.root());
  Assets::libraryPaths->set("default", Value(dir.path("manifest/default.json")));
  Assets::libraryPaths->set("zelvic", Value(dir.path("lib/zelvic.json")));
  auto app = lime::app::Application::create();
  auto preloader = lime::app::Preloader::create();
  app->preloader = preloader;
  std::vector<std::pair<int, int>> pairs;
  int completions = 0;
  preloader->onProgress->add([&](int loaded, int total) { pairs.emplace_back(loaded, total); });
  preloader->onComplete->add([&] { ++completions; });
  preloader->addLibraryName("zelvic");
  preloader->addLibraryName("default");
  preloader->load();

  // Inside load, before any library reports, the two names count 200 bytes each, so the first pair
  // is (0, 400).
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 400}}));
  // No library is available as default until its preload finishes, so an unprefixed lookup right
  // after load fails with this error.
  EXPECT_EQ(support::raised([] { Assets::getText("ZelvicText"); }),
            "[lime.utils.Assets] ERROR: There is no asset library named \"default\", or it is not yet preloaded");
  // The main loop: every update drains what the workers handed back.
  for (int update = 0; update < 1000 && !preloader->complete; ++update) {
    // Waiting for the pool first lets the workers finish and queue their results; drain then
    // settles them on this thread. The cap of 1000 updates keeps a stuck preload from hanging the
    // test, and the assertion after the loop reports it.
    lime::system::ThreadPool::shared().waitIdle();
    lime::system::MainQueue::shared().drain();
  }
  ASSERT_TRUE(preloader->complete);
  EXPECT_EQ(completions, 1);

  // Every preloaded size: 10 + 1000 + 300 from default and 40 + 60 + 50 from zelvic, 1460 in all.
  const int total = 10 + 1000 + 300 + 40 + 60 + 50;
  EXPECT_EQ(pairs.back(), std::make_pair(total, total));
  // In this run no pair reports more loaded than its total, including the pairs sent while the
  // names still counted their estimates.
  for (const auto& [loaded, all] : pairs) EXPECT_LE(loaded, all);
  // The final total holds the libraries' real sizes, not the 400 the two names counted at the
  // start.
  EXPECT_EQ(preloader->bytesTotal, total);
  EXPECT_EQ(linesFrom("[lime.app.Preloader] Loaded asset library: ").size(), 2u);
  EXPECT_EQ(lines.back(), "[lime.app.Preloader] Preload complete");

  // The cast succeeds only if the manifest's library class, not a plain AssetLibrary, was built.
  auto zelvic = std::dynamic_pointer_cast<SymbolLibrary>(Assets::getLibrary("zelvic"));
  ASSERT_TRUE(zelvic) << "the manifest's library class was made";
  EXPECT_EQ(zelvic->dataFile, "lib/zelvic.dat");
  // The "zelvic:" prefix picks the library; the symbols entry was read from lib/zelvic.dat under
  // the root path.
  EXPECT_EQ(Assets::getText("zelvic:symbols"), "symbol data");
  EXPECT_EQ(Assets::getImage("zelvic:ZelvicImage")->getPixel32(1, 1), 0xff20a040u);
  EXPECT_EQ(Assets::getImage("zelvic:mask")->width, 8);
  // An id without a prefix is looked up in the library named default.
  EXPECT_EQ(Assets::getText("ZelvicText"), "<all><Serif><data>hi</data></Serif></all>");
  EXPECT_EQ(Assets::getFont("font/k8x12L.ttf")->name, "DejaVu Sans");
  EXPECT_EQ(Assets::getAudioBuffer("voice")->frames(), 200);
  EXPECT_FALSE(Assets::getLibrary("default")->cachedText->exists("later")) << "only preloaded assets are fetched";
  // An unknown name gives a shorter error than the not-yet-preloaded one seen before the loop.
  EXPECT_EQ(support::raised([] { Assets::getText("other:x"); }),
            "[lime.utils.Assets] ERROR: There is no asset library named \"other\"");
}

}  // namespace
