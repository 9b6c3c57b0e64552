#pragma once
// The text engine behind a text field: lays out text with format runs through
// Pango (HarfBuzz shaping, Unicode line breaking), measures it, and draws it
// into a cairo context. A layout is kept until the text, a format, the size or
// a flag that changes the layout changes; drawing an unchanged field reuses it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "openfl/geom/GeomValues.h"
#include "openfl/text/TextFormat.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

#include <cairo.h>

namespace openfl::_internal::text {

// A run of text in one format: bytes [start, end) of the text.
struct TextFormatRange {
  runtime::Ref<openfl::text::TextFormat> format;
  std::size_t start = 0;
  std::size_t end = 0;
};

// One laid-out line, in the field's own pixels (the origin at its top-left).
struct LineMetrics {
  double x = 0;        // left edge of the line's first glyph
  double y = 0;        // top of the line
  double width = 0;    // advance width of the line's glyphs
  double height = 0;   // ascent + descent + leading
  double ascent = 0;
  double descent = 0;
  double leading = 0;
  std::size_t start = 0;  // bytes of the text the line shows, its line break excluded
  std::size_t end = 0;
};

enum class AntiAlias {
  Auto,  // none for text entirely in registered pixel fonts, grey otherwise
  None,
  Gray,
};

class TextEngine {
 public:
  // Space between the field's box and its text, on every side.
  static constexpr double GUTTER = 2;

  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // ---- content
  const std::string& text() const { return text_; }
  const std::vector<TextFormatRange>& ranges() const { return ranges_; }
  // `text` must be valid UTF-8; the ranges cover it in order (text not covered
  // takes the default format).
  void setContent(std::string text, std::vector<TextFormatRange> ranges);
  // The format under every range, and of an empty field's line.
  void setDefaultFormat(runtime::Ref<openfl::text::TextFormat> format);
  const runtime::Ref<openfl::text::TextFormat>& defaultFormat() const { return defaultFormat_; }

  // ---- box and layout flags
  void setSize(double width, double height);
  double width() const { return width_; }
  double height() const { return height_; }
  void setWordWrap(bool wordWrap);
  bool wordWrap() const { return wordWrap_; }
  void setDisplayAsPassword(bool password);
  bool displayAsPassword() const { return password_; }
  void setAntiAlias(AntiAlias mode);

  // Only embedded (registered) fonts are meant; kept for the text field, the
  // engine falls back to system fonts either way so text never disappears.
  bool embedFonts = false;

  // ---- drawing only (no new layout)
  bool border = false;
  std::uint32_t borderColor = 0x000000;
  bool background = false;
  std::uint32_t backgroundColor = 0xFFFFFF;
  bool caret = false;  // a caret after the last character

  // A format object the layout uses was changed in place.
  void invalidate() { dirty_ = true; }
  bool needsLayout() const;
  // How many layouts were made so far (each is a full Pango layout pass).
  int layoutCount() const { return layoutCount_; }

  // ---- measures (laid out first when needed)
  int numLines();
  double textWidth();
  double textHeight();
  // Null-safe: an index out of range gives zero metrics.
  LineMetrics lineMetrics(int index);
  // The Pango family a format's font name is drawn with ("_sans" is "sans-serif"...).
  static std::string familyFor(const runtime::String& font);

  // Draws the background, text and border in the current user space of `cr`,
  // the field's top-left at the origin, clipped to the field's box, every
  // colour through `colors` and then faded by `alpha`. Whole-pixel positions
  // are kept when the transform only scales and translates.
  void draw(cairo_t* cr, const openfl::geom::ColorXform& colors = {}, double alpha = 1);

 private:
  struct Layout;
  void update();
  void layout();

  std::string text_;
  std::vector<TextFormatRange> ranges_;
  runtime::Ref<openfl::text::TextFormat> defaultFormat_;
  double width_ = 100;
  double height_ = 100;
  bool wordWrap_ = false;
  bool password_ = false;
  AntiAlias antiAlias_ = AntiAlias::Auto;

  bool dirty_ = true;
  std::uint32_t fontSerial_ = 0;
  int layoutCount_ = 0;
  std::unique_ptr<Layout> layout_;
};

}  // namespace openfl::_internal::text
