// A three-line Japanese text field in the pixel font on a 450 x 450 stage, as
// the mascot's text panel shows a line: the text set anew (a new layout) and
// drawn, and the same field drawn again unchanged (the cached layout). The
// reference is a plain Pango layout of the same text drawn with pango-cairo,
// laid out anew and reused.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "ProgramClasses.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/display/Stage.h"
#include "openfl/text/TextField.h"

using openfl::text::TextField;
using runtime::Ref;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";

// Two texts of three lines each at the field's width, so that every set is a change.
const std::string kTexts[2] = {
    "\u4eca\u65e5\u306e\u904b\u52e2\u306f\u5927\u5409\u3067\u3059\u3002\u65b0\u3057\u3044\u3053\u3068\u3092\u59cb\u3081"
    "\u308b\u306e\u306b\u3074\u3063\u305f\u308a\u306e\u65e5\u3002\u8ff7\u3063\u305f\u3089\u3001\u307e\u305a\u306f\u4e00"
    "\u6b69\u8e0f\u307f\u51fa\u3057\u3066\u307f\u307e\u3057\u3087\u3046\u3002",
    "\u304a\u8336\u3092\u98f2\u307f\u306a\u304c\u3089\u3001\u3086\u3063\u304f\u308a\u8a71\u3092\u805e\u3044\u3066\u304f"
    "\u3060\u3055\u3044\u306d\u3002\u660e\u65e5\u306f\u304d\u3063\u3068\u3044\u3044\u5929\u6c17\u306b\u306a\u308a\u307e"
    "\u3059\u3088\u3002\u307e\u305f\u4f1a\u3044\u307e\u3057\u3087\u3046\u3002",
};

struct Scene {
  Ref<openfl::display::Stage> stage;
  Ref<TextField> field;
};

Scene makeScene() {
  registerProgramClasses();
  auto& fonts = openfl::_internal::text::FontConfig::instance();
  if (!fonts.find("k8x12L")) fonts.registerFile(kFont, "k8x12L");
  Scene s;
  s.stage = openfl::display::Stage::create(450, 450, 0xFFFFFF);
  s.field = TextField::create();
  auto format = openfl::text::TextFormat::create("k8x12L", 16, 0x202020, {}, {}, {}, {}, {}, {}, {}, {}, {}, 2);
  s.field->set_defaultTextFormat(format);
  s.field->set_width(340);
  s.field->set_height(80);
  s.field->set_x(50);
  s.field->set_y(330);
  s.field->set_multiline(true);
  s.field->set_wordWrap(true);
  s.stage->addChild(s.field);
  return s;
}

void BM_TextField_SetTextAndDraw(benchmark::State& state) {
  Scene s = makeScene();
  std::size_t i = 0;
  for (auto _ : state) {
    s.field->set_text(kTexts[i++ % 2]);
    benchmark::DoNotOptimize(s.stage->render());
  }
  if (s.field->get_numLines() != 3) state.SkipWithError("the text is not three lines");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTexts[0].size()));
}
BENCHMARK(BM_TextField_SetTextAndDraw)->Unit(benchmark::kMicrosecond);

void BM_TextField_DrawUnchanged(benchmark::State& state) {
  Scene s = makeScene();
  s.field->set_text(kTexts[0]);
  s.stage->render();
  const int layouts = s.field->textEngine().layoutCount();
  for (auto _ : state) {
    s.field->setRenderDirty();  // a new frame is asked for; the text stays
    benchmark::DoNotOptimize(s.stage->render());
  }
  if (s.field->textEngine().layoutCount() != layouts) state.SkipWithError("an unchanged field was laid out again");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextField_DrawUnchanged)->Unit(benchmark::kMicrosecond);

// A long HTML text of `N` one-letter paragraphs, each in a font tag, set and
// laid out: the time per paragraph stays flat from N to 2N when the layout
// is linear in the text's length.
std::string paragraphs(std::int64_t count) {
  std::string html;
  for (std::int64_t i = 0; i < count; ++i) html += "<p><font face=\"k8x12L\" size=\"16\" color=\"#202020\">x</font></p>";
  return html;
}

void BM_TextField_HtmlParagraphsLayout(benchmark::State& state) {
  Scene s = makeScene();
  const std::string html = paragraphs(state.range(0));
  for (auto _ : state) {
    s.field->set_htmlText(runtime::String(html));
    benchmark::DoNotOptimize(s.field->get_numLines());
  }
  if (s.field->get_numLines() != state.range(0)) state.SkipWithError("not one line per paragraph");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_TextField_HtmlParagraphsLayout)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The reference: the same text with plain Pango, on the same fonts, into a
// 450 x 450 image cleared each frame.
struct Reference {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 450, 450);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context;
  PangoLayout* layout;
  Reference() {
    makeScene();
    context = pango_font_map_create_context(openfl::_internal::text::FontConfig::instance().fontMap());
    layout = pango_layout_new(context);
    PangoFontDescription* d = pango_font_description_from_string("k8x12L 16px");
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_width(layout, 336 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, 2 * PANGO_SCALE);
  }
  ~Reference() {
    g_object_unref(layout);
    g_object_unref(context);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void draw() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
    cairo_move_to(cr, 52, 332);
    pango_cairo_show_layout(cr, layout);
  }
};

void BM_PangoReference_SetTextAndDraw(benchmark::State& state) {
  Reference r;
  std::size_t i = 0;
  for (auto _ : state) {
    pango_layout_set_text(r.layout, kTexts[i % 2].data(), static_cast<int>(kTexts[i % 2].size()));
    ++i;
    r.draw();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PangoReference_SetTextAndDraw)->Unit(benchmark::kMicrosecond);

void BM_PangoReference_DrawUnchanged(benchmark::State& state) {
  Reference r;
  pango_layout_set_text(r.layout, kTexts[0].data(), static_cast<int>(kTexts[0].size()));
  for (auto _ : state) r.draw();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PangoReference_DrawUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
