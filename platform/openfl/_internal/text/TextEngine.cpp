#include "openfl/_internal/text/TextEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/text/FontConfig.h"
#include "openfl/_internal/text/PangoHandles.h"
#include "openfl/_internal/text/Utf8.h"
#include "openfl/text/TextFormatAlign.h"

namespace openfl::_internal::text {

using openfl::text::TextFormat;
using openfl::text::TextFormatAlign;

namespace {

enum class Align { Left, Center, Right, Justify };

// A format with every property given: the engine's defaults under the field's
// default format under a range's own format.
struct Resolved {
  std::string family = "Times New Roman";
  int size = 12;
  std::uint32_t color = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Align align = Align::Left;
  int leftMargin = 0;
  int rightMargin = 0;
  int indent = 0;
  int leading = 0;
  double letterSpacing = 0;
  std::optional<double> ascent;
  std::optional<double> descent;
};

Align alignOf(const runtime::String& align) {
  if (align == TextFormatAlign::CENTER) return Align::Center;
  if (align == TextFormatAlign::RIGHT || align == TextFormatAlign::END) return Align::Right;
  if (align == TextFormatAlign::JUSTIFY) return Align::Justify;
  return Align::Left;
}

void applyFormat(Resolved& r, const TextFormat* f) {
  if (!f) return;
  if (!f->font.isNull() && !f->font.empty()) r.family = TextEngine::familyFor(f->font);
  if (f->size) r.size = std::clamp(*f->size, 1, 1000);
  if (f->color) r.color = static_cast<std::uint32_t>(*f->color) & 0xFFFFFF;
  if (f->bold) r.bold = *f->bold;
  if (f->italic) r.italic = *f->italic;
  if (f->underline) r.underline = *f->underline;
  if (!f->align.isNull()) r.align = alignOf(f->align);
  // Pixel distances go to Pango in 1/1024 pixel: keep them where that fits an int.
  auto distance = [](std::int32_t v) { return std::clamp(v, -100000, 100000); };
  if (f->leftMargin) r.leftMargin = distance(*f->leftMargin);
  if (f->rightMargin) r.rightMargin = distance(*f->rightMargin);
  if (f->indent) r.indent = distance(*f->indent);
  if (f->leading) r.leading = distance(*f->leading);
  if (f->letterSpacing && std::isfinite(*f->letterSpacing)) r.letterSpacing = std::clamp(*f->letterSpacing, -100.0, 100.0);
  if (f->_ascent && f->_descent && std::isfinite(*f->_ascent) && std::isfinite(*f->_descent)) {
    r.ascent = f->_ascent;
    r.descent = f->_descent;
  }
}

FontDescriptionPtr describe(const Resolved& r) {
  FontDescriptionPtr description(pango_font_description_new());
  PangoFontDescription* d = description.get();
  pango_font_description_set_family(d, r.family.c_str());
  pango_font_description_set_absolute_size(d, r.size * PANGO_SCALE);
  pango_font_description_set_weight(d, r.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, r.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

double pixels(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// One glyph run of a line, ready to draw: its own copy of the glyphs with
// every glyph moved to a whole pixel.
struct DrawRun {
  double x = 0;  // from the line's x
  double width = 0;
  GObjectPtr<PangoFont> font;
  GlyphStringPtr glyphs;
  std::uint32_t color = 0;
  bool underline = false;
  double underlinePosition = 0;  // below the baseline
  double underlineThickness = 1;
};

struct Line {
  LineMetrics metrics;
  double baseline = 0;
  std::vector<DrawRun> runs;
};

/*
 * Puts every glyph of a run on a whole pixel: the running pen position is
 * rounded after each glyph and the glyph's advance becomes the difference of
 * the rounded positions, so rounding never accumulates along the line. Pixel
 * fonts then keep their design pixels at their size and at whole multiples.
 */
int snapGlyphs(PangoGlyphString* glyphs) {
  int pen = 0;
  int snapped = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    PangoGlyphGeometry& g = glyphs->glyphs[i].geometry;
    pen += g.width;
    const int next = PANGO_UNITS_ROUND(pen);
    g.width = next - snapped;
    snapped = next;
    g.x_offset = PANGO_UNITS_ROUND(g.x_offset);
    g.y_offset = PANGO_UNITS_ROUND(g.y_offset);
  }
  return snapped;
}

double channel(std::uint32_t rgb, int shift, double multiplier, double offset) {
  const double v = static_cast<double>((rgb >> shift) & 0xFF) * multiplier + offset;
  return std::clamp(v, 0.0, 255.0) / 255.0;
}

// The text as laid out: the field's text, or one bullet per character for a
// password, with each format range moved to the shown text's byte offsets and
// resolved over the base format.
class ShownText {
 public:
  struct Range {
    std::size_t start;
    std::size_t end;
    Resolved format;
  };

  ShownText(const std::string& text, const std::vector<TextFormatRange>& ranges, const Resolved& base, bool password)
      : base_(base), password_(password), starts_(password ? utf8::charStarts(text) : std::vector<std::size_t>{}) {
    if (password_) {
      for (std::size_t i = 0; i + 1 < starts_.size(); ++i) text_ += "\u2022";
    } else {
      text_ = text;
    }
    for (const TextFormatRange& r : ranges) {
      const std::size_t s = shownOffset(std::min(r.start, text.size()), text.size());
      const std::size_t e = shownOffset(std::min(r.end, text.size()), text.size());
      if (e <= s) continue;
      Resolved f = base_;
      applyFormat(f, r.format.get());
      ranges_.push_back({s, e, std::move(f)});
    }
    for (std::size_t i = 1; i < ranges_.size() && ordered_; ++i) ordered_ = ranges_[i - 1].end <= ranges_[i].start;
  }

  const std::string& text() const { return text_; }
  const std::vector<Range>& ranges() const { return ranges_; }
  const Resolved& base() const { return base_; }

  const Resolved& formatAt(std::size_t byte) const {
    if (ordered_) {
      const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), byte,
                                          [](std::size_t b, const Range& r) { return b < r.start; });
      if (after != ranges_.begin() && byte < std::prev(after)->end) return std::prev(after)->format;
    } else {
      for (const Range& r : ranges_) {
        if (byte >= r.start && byte < r.end) return r.format;
      }
    }
    // Past the last character (an empty last paragraph): the last format.
    if (!ranges_.empty() && byte >= ranges_.back().end) return ranges_.back().format;
    return base_;
  }

  // The ranges that may overlap bytes [start, end): with the ranges in text
  // order, only those from the first that ends after `start`.
  std::pair<std::vector<Range>::const_iterator, std::vector<Range>::const_iterator> rangesOver(std::size_t start,
                                                                                              std::size_t end) const {
    if (!ordered_) return {ranges_.begin(), ranges_.end()};
    const auto first = std::upper_bound(ranges_.begin(), ranges_.end(), start,
                                        [](std::size_t b, const Range& r) { return b < r.end; });
    const auto last = std::lower_bound(first, ranges_.end(), end,
                                       [](const Range& r, std::size_t e) { return r.start < e; });
    return {first, last};
  }

  // A shown byte offset as an offset into the field's own text.
  std::size_t originalOffset(std::size_t byte) const {
    if (!password_) return byte;
    return starts_[std::min(byte / 3, starts_.size() - 1)];
  }

 private:
  std::size_t shownOffset(std::size_t byte, std::size_t textSize) const {
    if (!password_) return byte;
    const auto it = std::lower_bound(starts_.begin(), starts_.end(), std::min(byte, textSize));
    return static_cast<std::size_t>(it - starts_.begin()) * 3;  // U+2022 is three bytes
  }

  Resolved base_;
  bool password_;
  std::vector<std::size_t> starts_;
  std::string text_;
  std::vector<Range> ranges_;
  // The ranges follow one another in the text without overlapping (as the
  // parser and the field make them), so a byte's range is found by halving;
  // a paragraph of a long text then costs no walk over every range.
  bool ordered_ = true;
};

// Pixel fonts draw aliased and fully hinted (their registration asks for the
// auto-hinter, which puts their squares on the pixel grid); other text draws
// smoothed with light hinting. Left to itself, a text draws as pixels when
// every font it uses is a pixel font.
bool drawsAsPixels(AntiAlias mode, const ShownText& shown) {
  if (mode != AntiAlias::Auto) return mode == AntiAlias::None;
  auto isPixelFont = [](const Resolved& r) {
    const RegisteredFont* font = FontConfig::instance().find(r.family);
    return font && font->pixel;
  };
  if (shown.ranges().empty()) return isPixelFont(shown.base());
  return std::all_of(shown.ranges().begin(), shown.ranges().end(),
                     [&](const ShownText::Range& r) { return isPixelFont(r.format); });
}

// One paragraph's Pango layout: its own text with one set of attributes per
// format range (font, size, weight, style, letter spacing; colour and
// underline only to keep runs apart, since they are drawn here), wrapped to
// `available` pixels when the field wraps.
GObjectPtr<PangoLayout> paragraphLayout(PangoContext* context, const ShownText& shown, std::size_t start,
                                        std::size_t end, const Resolved& para, double available, bool wordWrap) {
  GObjectPtr<PangoLayout> paragraph(pango_layout_new(context));
  PangoLayout* pl = paragraph.get();
  pango_layout_set_text(pl, shown.text().data() + start, static_cast<int>(end - start));
  pango_layout_set_font_description(pl, describe(para).get());
  AttrListPtr attributes(pango_attr_list_new());
  PangoAttrList* attrs = attributes.get();
  // A word broken between characters gets no hyphen.
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  const auto [first, last] = shown.rangesOver(start, end);
  for (auto range = first; range != last; ++range) {
    const std::size_t s = std::max(range->start, start);
    const std::size_t e = std::min(range->end, end);
    if (s >= e) continue;
    const Resolved& f = range->format;
    auto add = [&](PangoAttribute* a) {
      a->start_index = static_cast<guint>(s - start);
      a->end_index = static_cast<guint>(e - start);
      pango_attr_list_insert(attrs, a);
    };
    add(pango_attr_font_desc_new(describe(f).get()));
    if (f.letterSpacing != 0) add(pango_attr_letter_spacing_new(static_cast<int>(f.letterSpacing * PANGO_SCALE)));
    add(pango_attr_foreground_new(static_cast<guint16>(((f.color >> 16) & 0xFF) * 257),
                                  static_cast<guint16>(((f.color >> 8) & 0xFF) * 257),
                                  static_cast<guint16>((f.color & 0xFF) * 257)));
    if (f.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  pango_layout_set_attributes(pl, attrs);
  if (wordWrap) {
    pango_layout_set_width(pl, std::max(1, static_cast<int>(std::min(available, 1e6) * PANGO_SCALE)));
    pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_justify(pl, para.align == Align::Justify);
  }
  if (para.indent > 0) pango_layout_set_indent(pl, para.indent * PANGO_SCALE);
  return paragraph;
}

// The runs of one line, each on whole pixels, with the line's width in
// `metrics.width` and its ascent and descent: the largest of its runs' fonts,
// or of the paragraph's font for an empty line.
Line lineOf(PangoContext* context, const PangoLayoutLine* pline, const ShownText& shown, std::size_t paragraphStart,
            const Resolved& para) {
  Line line;
  double ascent = 0;
  double descent = 0;
  double pen = 0;
  for (GSList* r = pline->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    const Resolved& f = shown.formatAt(paragraphStart + static_cast<std::size_t>(run->item->offset));
    DrawRun d;
    d.font = retain(run->item->analysis.font);
    d.glyphs.reset(pango_glyph_string_copy(run->glyphs));
    d.x = pen;
    d.width = pixels(snapGlyphs(d.glyphs.get()));
    d.color = f.color;
    pen += d.width;
    FontMetricsPtr metrics(pango_font_get_metrics(d.font.get(), nullptr));
    PangoFontMetrics* m = metrics.get();
    if (f.ascent) {
      ascent = std::max(ascent, std::round(*f.ascent * f.size));
      descent = std::max(descent, std::round(*f.descent * f.size));
    } else {
      ascent = std::max(ascent, std::round(pixels(pango_font_metrics_get_ascent(m))));
      descent = std::max(descent, std::round(pixels(pango_font_metrics_get_descent(m))));
    }
    if (f.underline) {
      d.underline = true;
      d.underlinePosition = std::max(1.0, std::round(-pixels(pango_font_metrics_get_underline_position(m))));
      d.underlineThickness = std::max(1.0, std::round(pixels(pango_font_metrics_get_underline_thickness(m))));
    }
    line.runs.push_back(std::move(d));
  }
  if (line.runs.empty()) {
    // An empty line is as tall as its paragraph's font.
    if (para.ascent) {
      ascent = std::round(*para.ascent * para.size);
      descent = std::round(*para.descent * para.size);
    } else {
      FontMetricsPtr metrics(pango_context_get_metrics(context, describe(para).get(), nullptr));
      ascent = std::round(pixels(pango_font_metrics_get_ascent(metrics.get())));
      descent = std::round(pixels(pango_font_metrics_get_descent(metrics.get())));
    }
  }
  line.metrics.width = pen;
  line.metrics.ascent = ascent;
  line.metrics.descent = descent;
  return line;
}

// Where a line of `width` pixels starts across: inside the box less the
// gutter and the margins, after the first line's indent, by the alignment.
double lineX(const Resolved& para, double available, double width, bool firstLine) {
  const double indent = firstLine ? std::max(0, para.indent) : 0;
  double x = TextEngine::GUTTER + para.leftMargin + indent;
  if (firstLine && para.indent < 0) x += para.indent;
  const double room = available - indent;
  if (para.align == Align::Center) {
    x += std::floor((room - width) / 2 + 0.5);
  } else if (para.align == Align::Right) {
    x += room - width;
  }
  return std::round(x);
}

// The start of the paragraph after the break at `end` ("\r\n" is one break).
std::size_t nextParagraph(const std::string& text, std::size_t end) {
  const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return end + (crlf ? 2 : 1);
}

}  // namespace

struct TextEngine::Layout {
  GObjectPtr<PangoContext> context;
  bool pixelMode = false;
  bool optionsSet = false;
  std::vector<Line> lines;
  double textWidth = 0;
  double textHeight = 0;
  std::uint32_t caretColor = 0;

  void clearLines() { lines.clear(); }

  // Advances are whole pixels either way.
  void useFontOptions(bool pixel) {
    if (optionsSet && pixel == pixelMode) return;
    renderer::cairo::FontOptionsPtr owned(cairo_font_options_create());
    cairo_font_options_t* options = owned.get();
    cairo_font_options_set_antialias(options, pixel ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, pixel ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context.get(), options);
    pixelMode = pixel;
    optionsSet = true;
  }
};

TextEngine::TextEngine() : layout_(std::make_unique<Layout>()) {}

TextEngine::~TextEngine() = default;

std::string TextEngine::familyFor(const runtime::String& font) {
  if (font == "_sans") return "sans-serif";
  if (font == "_serif") return "serif";
  if (font == "_typewriter") return "monospace";
  return font.str();
}

void TextEngine::setContent(std::string text, std::vector<TextFormatRange> ranges) {
  text_ = std::move(text);
  ranges_ = std::move(ranges);
  dirty_ = true;
}

void TextEngine::setDefaultFormat(runtime::Ref<TextFormat> format) {
  defaultFormat_ = std::move(format);
  dirty_ = true;
}

void TextEngine::setSize(double width, double height) {
  width = std::isfinite(width) ? std::max(0.0, width) : 0.0;
  height = std::isfinite(height) ? std::max(0.0, height) : 0.0;
  // Only the width moves text (wrapping and alignment); the height only clips.
  if (width != width_) dirty_ = true;
  width_ = width;
  height_ = height;
}

void TextEngine::setWordWrap(bool wordWrap) {
  if (wordWrap != wordWrap_) dirty_ = true;
  wordWrap_ = wordWrap;
}

void TextEngine::setDisplayAsPassword(bool password) {
  if (password != password_) dirty_ = true;
  password_ = password;
}

void TextEngine::setAntiAlias(AntiAlias mode) {
  if (mode != antiAlias_) dirty_ = true;
  antiAlias_ = mode;
}

bool TextEngine::needsLayout() const { return dirty_ || fontSerial_ != FontConfig::instance().serial(); }

void TextEngine::update() {
  FontConfig& fonts = FontConfig::instance();
  if (fontSerial_ != fonts.serial()) {
    // New fonts (or a new font map): text that fell back may find its font now.
    layout_->clearLines();
    layout_->context.reset(pango_font_map_create_context(fonts.fontMap()));
    layout_->optionsSet = false;
    fontSerial_ = fonts.serial();
    dirty_ = true;
  }
  if (dirty_) layout();
}

/*
 * Layout. The text is cut into paragraphs at line breaks; each paragraph takes
 * its alignment, margins, indent and leading from the format of its first
 * character and gets a Pango layout of its own. Pango breaks the lines (words,
 * or between characters where the script allows or a word does not fit) when
 * the field wraps; lines are then placed by this engine: across by their
 * alignment, down by their ascent, descent and the paragraph's leading, all
 * on whole pixels.
 */
void TextEngine::layout() {
  dirty_ = false;
  ++layoutCount_;
  Layout& L = *layout_;
  L.clearLines();

  Resolved base;
  applyFormat(base, defaultFormat_.get());
  const ShownText shown(text_, ranges_, base, password_);
  L.useFontOptions(drawsAsPixels(antiAlias_, shown));

  double top = GUTTER;
  double textWidth = 0;
  std::size_t paragraphStart = 0;
  for (;;) {
    lime::system::EndRequest::checkpoint();  // a long text: an end asked for meanwhile is answered
    std::size_t paragraphEnd = shown.text().find_first_of("\r\n", paragraphStart);
    const bool last = paragraphEnd == std::string::npos;
    if (last) paragraphEnd = shown.text().size();
    const Resolved& para = shown.formatAt(paragraphStart);
    const double available = std::max(0.0, width_ - 2 * GUTTER - para.leftMargin - para.rightMargin);
    GObjectPtr<PangoLayout> paragraph =
        paragraphLayout(L.context.get(), shown, paragraphStart, paragraphEnd, para, available, wordWrap_);

    LayoutIterPtr lines(pango_layout_get_iter(paragraph.get()));
    bool firstLine = true;
    do {
      const PangoLayoutLine* pline = pango_layout_iter_get_line_readonly(lines.get());
      Line line = lineOf(L.context.get(), pline, shown, paragraphStart, para);
      LineMetrics& m = line.metrics;
      m.x = lineX(para, available, m.width, firstLine);
      m.y = top;
      m.leading = para.leading;
      m.height = m.ascent + m.descent + para.leading;
      const std::size_t lineStart = paragraphStart + static_cast<std::size_t>(pline->start_index);
      m.start = shown.originalOffset(lineStart);
      m.end = shown.originalOffset(lineStart + static_cast<std::size_t>(pline->length));
      line.baseline = top + m.ascent;
      top += m.height;
      textWidth = std::max(textWidth, m.width);
      L.lines.push_back(std::move(line));
      firstLine = false;
    } while (pango_layout_iter_next_line(lines.get()));

    if (last) break;
    paragraphStart = nextParagraph(shown.text(), paragraphEnd);
  }
  double textHeight = 0;
  for (std::size_t i = 0; i < L.lines.size(); ++i) {
    const LineMetrics& m = L.lines[i].metrics;
    textHeight += m.ascent + m.descent + (i + 1 < L.lines.size() ? m.leading : 0);
  }
  L.textWidth = textWidth;
  L.textHeight = textHeight;
  L.caretColor = shown.formatAt(shown.text().size()).color;
}

int TextEngine::numLines() {
  update();
  return static_cast<int>(layout_->lines.size());
}

double TextEngine::textWidth() {
  update();
  return layout_->textWidth;
}

double TextEngine::textHeight() {
  update();
  return layout_->textHeight;
}

LineMetrics TextEngine::lineMetrics(int index) {
  update();
  if (index < 0 || static_cast<std::size_t>(index) >= layout_->lines.size()) return {};
  return layout_->lines[static_cast<std::size_t>(index)].metrics;
}

// A line whose glyphs cannot reach into the box, even with ink a whole line
// height beyond its own: the clip would drop all of it, so a long text costs
// only the lines that show.
namespace {
bool outsideBox(const Line& line, double boxHeight) {
  const double reach = std::abs(line.metrics.ascent) + std::abs(line.metrics.descent) + std::abs(line.metrics.leading);
  return line.metrics.y - reach > boxHeight || line.metrics.y + line.metrics.height + reach < 0;
}
}  // namespace

void TextEngine::draw(cairo_t* cr, const openfl::geom::ColorXform& adjust, double alpha) {
  update();
  if (width_ <= 0 || height_ <= 0) return;
  alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
  const double colorAlpha = std::clamp((255.0 * adjust.alphaMultiplier + adjust.alphaOffset) / 255.0, 0.0, 1.0);
  if (alpha * colorAlpha <= 0) return;

  renderer::cairo::SaveGuard saved(cr);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  if (matrix.xy == 0 && matrix.yx == 0) {
    matrix.x0 = std::round(matrix.x0);
    matrix.y0 = std::round(matrix.y0);
    cairo_set_matrix(cr, &matrix);
  }
  // A box under its text is faded as one picture; text alone fades glyph by glyph.
  const bool group = alpha < 1 && (background || border);
  const double layerAlpha = colorAlpha * (group ? 1 : alpha);
  auto source = [&](std::uint32_t rgb) {
    cairo_set_source_rgba(cr, channel(rgb, 16, adjust.redMultiplier, adjust.redOffset),
                          channel(rgb, 8, adjust.greenMultiplier, adjust.greenOffset),
                          channel(rgb, 0, adjust.blueMultiplier, adjust.blueOffset), layerAlpha);
  };
  if (group) cairo_push_group(cr);

  if (background) {
    source(backgroundColor);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_fill(cr);
  }
  {
  renderer::cairo::SaveGuard clipped(cr);
  cairo_rectangle(cr, 0, 0, width_, height_);
  cairo_clip(cr);
  for (const Line& line : layout_->lines) {
    if (outsideBox(line, height_)) continue;
    for (const DrawRun& run : line.runs) {
      source(run.color);
      cairo_move_to(cr, line.metrics.x + run.x, line.baseline);
      pango_cairo_show_glyph_string(cr, run.font.get(), run.glyphs.get());
      if (run.underline) {
        cairo_rectangle(cr, line.metrics.x + run.x, line.baseline + run.underlinePosition, run.width,
                        run.underlineThickness);
        cairo_fill(cr);
      }
    }
  }
  if (caret && !layout_->lines.empty()) {
    const Line& line = layout_->lines.back();
    source(layout_->caretColor);
    cairo_rectangle(cr, line.metrics.x + line.metrics.width, line.metrics.y, 1,
                    line.metrics.ascent + line.metrics.descent);
    cairo_fill(cr);
  }
  }
  if (border) {
    source(borderColor);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1));
    cairo_stroke(cr);
  }

  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
}

}  // namespace openfl::_internal::text
