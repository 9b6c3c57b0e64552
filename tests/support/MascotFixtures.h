#pragma once
// The mascot's scene on the headless backend, built from a small pack made in
// code: a symbol library with every symbol the scene asks for (plain
// rectangles, the balloon's length and the "txt" children chosen by the
// test) and a "default" library with the XML text asset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentClass.h"
#include "Library.h"
#include "Outlines.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Log.h"
#include "openfl/Lib.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/display/MovieClip.h"
#include "openfl/text/Font.h"
#include "support/AssetFixtures.h"
#include "support/Fonts.h"
#include "support/Headless.h"
#include "support/ScratchDir.h"

namespace support {

// Two entries per category, the first of two lines; "Voice" has one.
inline const char* const kMascotText = R"(<all>
  <Uranai><data>fortune one
line two</data><data>fortune two</data></Uranai>
  <Serif><data>hello</data><data>hi</data></Serif>
  <Song><data>la</data><data>lala</data></Song>
  <Story><data>once</data><data>upon</data></Story>
  <Ten><data>sunny</data><data>rainy</data></Ten>
  <Voice><data>voice line</data></Voice>
</all>)";

struct MascotPack {
  int balloonFrames = 100;
  double iconWidth = 40, iconHeight = 30;
  bool panelText = true;
  bool balloonText = true;
  bool txtIsAShape = false;  // the clips' "txt" children are shapes, not text fields
  std::string text = kMascotText;
};

// One frame of the balloon lasts 100 ms.
inline constexpr double kMascotFrameRate = 10;

class MascotTest : public DisplayAppTest {
 protected:
  void SetUp() override {
    DisplayAppTest::SetUp();
    lime::utils::Assets::reset();
    savedThrow_ = lime::utils::Log::throwErrors;
    lime::utils::Log::throwErrors = true;
    openfl::text::Font::_registeredFonts->items.clear();
    openfl::text::Font::_fontByName->entries.clear();
    makeApp();
  }
  void TearDown() override {
    document.reset();
    lime::utils::Assets::reset();
    lime::utils::Log::throwErrors = savedThrow_;
    DisplayAppTest::TearDown();
  }

  // Registers the libraries "zelvic" and "default" made from `pack`.
  void registerPack(const MascotPack& pack) {
    demopack::Outlines outlines(testsupport::kDejaVuSans);
    demopack::Library library(outlines, "k8x12L");
    auto rect = [&](double w, double h, std::uint32_t rgb) {
      return library.shape(demopack::Drawing().fill(rgb).rect(0, 0, w, h).endFill());
    };
    auto clip = [&](const std::string& name, std::int32_t shape, int frames = 1, bool text = false) {
      demopack::Timeline timeline(frames);
      timeline.place(1, shape, 1);
      if (text) {
        demopack::TextBox box;
        box.fontName = "k8x12L";
        box.text = "symbol text";
        demopack::Placement named;
        named.name = "txt";
        timeline.place(1, pack.txtIsAShape ? rect(10, 10, 0) : library.textField(box), 2, named);
      }
      library.sprite(name, timeline);
    };
    clip("ZelvicImage", rect(450, 450, 0x336699));
    clip("TextClip", rect(450, 100, 0xFFFFFF), 1, pack.panelText);
    clip("TextIcon", rect(pack.iconWidth, pack.iconHeight, 0xFF0000));
    clip("SerifClip", rect(200, 80, 0xFFFFEE), pack.balloonFrames, pack.balloonText);
    for (const char* c : {"Uranai", "Serif", "Song", "Story", "Ten"}) {
      for (const char* state : {"", "2", "3", "4"}) clip(std::string("button") + c + state, rect(60, 30, 0x00AA00));
    }
    auto symbols = openfl::_internal::swf::SWFLiteLibrary::create("lib.dat");
    symbols->swf = library.build(kMascotFrameRate, demopack::Timeline()).as<openfl::_internal::swf::SWFLite>();
    lime::utils::Assets::registerLibrary("zelvic", symbols);

    dir.write("data/ZelvicText.xml", pack.text);
    auto defaults = lime::utils::AssetLibrary::create();
    defaults->_fromManifest(
        manifest({entry({{"id", "ZelvicText"}, {"path", "data/ZelvicText.xml"}, {"type", "TEXT"}}),
                  entry({{"id", "font/k8x12L.ttf"},
                         {"path", "font/k8x12L.ttf"},
                         {"type", "FONT"},
                         {"className", "__ASSET__font_k8x12l_ttf"}})},
                 dir.root() + "/"));
    lime::utils::Assets::registerLibrary("default", defaults);
  }

  // Builds the scene in the root clip; the trace lines it prints are kept.
  void build(const MascotPack& pack = {}) {
    registerPack(pack);
    capture([&] { document = DocumentClass::create(openfl::Lib::current); });
  }

  // Runs `f` and keeps what it wrote to standard output, line by line,
  // without the asset layer's log lines.
  void capture(const std::function<void()>& f) {
    ::testing::internal::CaptureStdout();
    try {
      f();
    } catch (...) {
      traces = split(::testing::internal::GetCapturedStdout());
      throw;
    }
    traces = split(::testing::internal::GetCapturedStdout());
  }
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.starts_with("[")) lines.push_back(std::move(line));
      start = end + 1;
    }
    return lines;
  }

  ScratchDir dir;
  runtime::Ref<DocumentClass> document;
  std::vector<std::string> traces;

 private:
  bool savedThrow_ = true;
};

}  // namespace support
