// libFuzzer target over font files, loaded as the program loads its font: the
// bytes decode to a font (or to nothing), a decoded font is registered with
// the text engine under a name of its own, and a short text in it is laid out
// and drawn. Nothing may crash, hang or read outside the file.
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "lime/text/Font.h"
#include "lime/utils/Bytes.h"
#include "openfl/OpenflClasses.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/_internal/text/TextEngine.h"
#include "openfl/text/Font.h"
#include "openfl/text/TextFormat.h"

// fontconfig keeps its configuration and caches for the life of the process
// and has no frame pointers, so its allocations can only be named by the library.
// LeakSanitizer looks this hook up by its reserved name.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreserved-identifier"
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#pragma clang diagnostic pop

namespace {

std::size_t threadCount() {
  std::error_code error;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

// Pango matches and sorts fonts on short-lived threads of its own that read
// the fontconfig configuration and report back to the font map after the
// layout that started them is gone, and a reset frees both: so each input
// first waits (a few milliseconds at most) for the previous input's threads to end.
void waitForPangoThreads(std::size_t baseline) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (threadCount() > baseline && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (openfl::registerLayerClasses(), true);
  (void)ready;
  static const std::size_t baseline = threadCount();
  using openfl::_internal::text::FontConfig;
  auto bytes = runtime::make<lime::utils::Bytes>(std::vector<std::uint8_t>(data, data + size));
  auto font = openfl::text::Font::_fromLimeFont(lime::text::Font::fromBytes(bytes));
  if (!font) return 0;
  if (font->unitsPerEM < 0 || font->numGlyphs < 0) std::abort();
  waitForPangoThreads(baseline);
  FontConfig::instance().reset(false);
  font->name = "Fuzzed";
  openfl::text::Font::registerFont(runtime::Value(font));

  openfl::_internal::text::TextEngine engine;
  auto format = runtime::make<openfl::text::TextFormat>();
  format->font = "Fuzzed";
  format->size = 16;
  engine.setDefaultFormat(format);
  engine.setSize(120, 40);
  engine.setWordWrap(true);
  engine.setContent("Zelvic \xE3\x81\x82\xE3\x81\x84 12", {});
  engine.textWidth();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
  cairo_t* cr = cairo_create(surface);
  engine.draw(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  // Each input starts from no registered fonts.
  openfl::text::Font::_registeredFonts->items.clear();
  openfl::text::Font::_fontByName->entries.clear();
  return 0;
}
