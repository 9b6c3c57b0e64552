/*
 * Implements the scripted TextField over a text engine that holds the text, its format runs, the
 * box size and the colours. Setters change engine state, then call _setLayoutDirty for a new
 * layout or setRenderDirty for a redraw only. Script character indices become UTF-8 byte offsets
 * before runs are cut. One focused input field is kept in a file-level weak reference; mouse-down
 * focuses input fields, and typed text and key codes arriving through _textInput and _keyDown edit
 * only the end of the text and dispatch a bubbling change event. renderCairoContent draws through
 * the engine under the world transform.
 */
#include "openfl/text/TextField.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/_internal/renderer/cairo/CairoMatrix.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/_internal/text/HTMLParser.h"
#include "openfl/_internal/text/Utf8.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormatAlign.h"
#include "runtime/ClassBuilder.h"

namespace openfl::text {

using _internal::text::HTMLParser;
using _internal::text::TextFormatRange;
using geom::Affine;
using geom::Box;
using runtime::Ref;
using runtime::String;
namespace utf8 = _internal::text::utf8;

// Empty until assigned; while it is empty, _fromSymbol does nothing.
std::function<void(TextField&, const runtime::Value&, const runtime::Value&)> TextField::fromSymbolImpl_;
// One map shared by every field, reachable from scripts as the static __missingFontWarning.
Ref<runtime::StringMap> TextField::_missingFontWarning = runtime::make<runtime::StringMap>();

namespace {

// Weak, so a focused field is not kept alive by the focus; once it is released, lock() yields null
// and getFocus reports no focus.
runtime::Weak<TextField> focusedField;

// A new object on each call, so callers may change it freely: Times New Roman, size 12, colour
// 0x000000, left-aligned, with the flags false and the trailing numbers 0.
Ref<TextFormat> defaultFormat() {
  return TextFormat::create("Times New Roman", 12, 0x000000, false, false, false, "", "", TextFormatAlign::LEFT, 0, 0,
                            0, 0);
}

// Character indices of a range request: endIndex 0 is one character from
// beginIndex, and both 0 the whole text; negatives count as 0.
std::pair<std::size_t, std::size_t> characterRange(std::optional<std::int32_t> begin, std::optional<std::int32_t> end,
                                                   std::size_t length) {
  std::size_t b = static_cast<std::size_t>(std::max(0, begin.value_or(0)));
  std::size_t e = static_cast<std::size_t>(std::max(0, end.value_or(0)));
  // e.g. on a 10-character text, begin 3 with end absent gives [3,4), and both absent give [0,10).
  if (e == 0) e = b == 0 ? length : b + 1;
  // Only e is clamped to the length, so a begin past the end gives e < b; setTextFormat treats
  // that as nothing to do.
  return {b, std::min(e, length)};
}

}  // namespace

// Each field owns its engine from construction, so the members use engine_ without a null check.
TextField::TextField() : engine_(std::make_unique<_internal::text::TextEngine>()) {}

namespace {
// Bytes of symbol text held by all living fields together; each field adds its share through
// holdSymbolText and takes it off again when destroyed.
std::size_t symbolTextBytes = 0;  // main thread only, like every text field
}  // namespace

// Subtracts exactly what this field added, so the total counts only fields still alive.
TextField::~TextField() { symbolTextBytes -= symbolText_; }

std::size_t TextField::symbolTextHeld() { return symbolTextBytes; }

// e.g. calls with 100 and then 50 leave symbolText_ at 150 and raise the shared total by 150 until
// this field is destroyed.
void TextField::holdSymbolText(std::size_t bytes) {
  symbolText_ += bytes;
  symbolTextBytes += bytes;
}

// make alone gives a field with no default format, size or mouse listener, so initTextField must
// follow.
Ref<TextField> TextField::create() {
  auto field = runtime::make<TextField>();
  field->initTextField();
  return field;
}

void TextField::initTextField() {
  initInteractiveObject();
  // The default format reaches the engine before any text exists, so the first text set is laid
  // out with it; the box starts at 100 by 100 and the type at dynamic.
  _textFormat = defaultFormat();
  engine_->setDefaultFormat(_textFormat);
  engine_->setSize(100, 100);
  type_ = TextFieldType::DYNAMIC;
  // This listener is the only path here by which a click gives an input field the focus.
  addEventListener(events::MouseEvent::MOUSE_DOWN, this, &TextField::onMouseDown);
}

Ref<TextFormat> TextField::textFormat() {
  // _textFormat is also the script field __textFormat and can be set to null there; it is rebuilt
  // on demand and handed to the engine again.
  if (!_textFormat) {
    _textFormat = defaultFormat();
    engine_->setDefaultFormat(_textFormat);
  }
  return _textFormat;
}

void TextField::_setLayoutDirty() {
  // The default format is sent to the engine again each time, because scripts can replace or
  // change __textFormat directly.
  engine_->setDefaultFormat(_textFormat);
  setRenderDirty();
}

void TextField::setContent(std::string text, std::vector<TextFormatRange> ranges) {
  // The text and runs are handed over together, since the runs' byte offsets must match this text.
  engine_->setContent(std::move(text), std::move(ranges));
  _setLayoutDirty();
}

// ----------------------------------------------------------------- text

String TextField::get_text() const { return String(engine_->text()); }

void TextField::set_text(String value) {
  // Invalid UTF-8 is repaired first, so the run's byte range matches the text the engine stores.
  std::string text = utf8::makeValid(value.view());
  // Setting the same plain text again is a no-op, but after htmlText the same characters are still
  // set, to drop the HTML runs.
  if (!isHTML_ && text == engine_->text()) return;
  isHTML_ = false;
  htmlText_ = String();
  std::vector<TextFormatRange> ranges;
  // The whole text becomes one run holding a copy of the default format; an empty text gets no
  // run.
  if (!text.empty()) ranges.push_back({textFormat()->clone(), 0, text.size()});
  setContent(std::move(text), std::move(ranges));
}

String TextField::get_htmlText() const {
  if (isHTML_) return htmlText_;
  // Plain text is returned escaped so it reads back as HTML; after set_htmlText the string given
  // is returned as it was, not rebuilt from the runs.
  return String(HTMLParser::escape(engine_->text()));
}

void TextField::set_htmlText(String value) {
  // The default format is the starting format the parser works from.
  auto parsed = HTMLParser::parse(value.view(), textFormat());
  isHTML_ = true;
  // Null is stored as an empty string, so get_htmlText returns a string.
  htmlText_ = value.isNull() ? String("") : value;
  setContent(std::move(parsed.text), std::move(parsed.ranges));
}

std::int32_t TextField::get_length() const {
  // Counts UTF-8 characters, not bytes; e.g. "é" gives 1 though it takes 2 bytes.
  return static_cast<std::int32_t>(utf8::length(engine_->text()));
}

void TextField::appendText(String value) {
  const std::string added = utf8::makeValid(value.view());
  if (added.empty()) return;
  std::string text = engine_->text() + added;
  std::vector<TextFormatRange> ranges = engine_->ranges();
  // With no runs yet, one run carrying a copy of the default format covers the whole text.
  if (ranges.empty()) {
    ranges.push_back({textFormat()->clone(), 0, text.size()});
  } else {
    // Otherwise the added text takes the last run's format by stretching that run; e.g. runs [0,3)
    // and [3,5) with "ab" appended become [0,3) and [3,7).
    ranges.back().end = text.size();
  }
  // htmlText_ is left as it was, but with the flag off get_htmlText returns the escaped plain
  // text.
  isHTML_ = false;
  setContent(std::move(text), std::move(ranges));
}

String TextField::getLineText(std::int32_t lineIndex) {
  // An out-of-range line gives an empty string rather than failing.
  if (lineIndex < 0 || lineIndex >= engine_->numLines()) return String("");
  const auto m = engine_->lineMetrics(lineIndex);
  // The line metrics are byte offsets into the UTF-8 text, so the substring is cut in bytes.
  return String(engine_->text().substr(m.start, m.end - m.start));
}

// -------------------------------------------------------------- formats

/*
 * The format is merged into every run the range touches, runs being cut at
 * the range's ends. A range over the whole text (the default) also merges it
 * into the default format, so that text set later keeps it.
 */
void TextField::setTextFormat(const Ref<TextFormat>& format, std::optional<std::int32_t> beginIndex,
                              std::optional<std::int32_t> endIndex) {
  // A null format changes nothing.
  if (!format) return;
  const std::string& text = engine_->text();
  const std::size_t length = utf8::length(text);
  const auto [b, e] = characterRange(beginIndex, endIndex, length);
  if (e < b) return;
  if (b == 0 && e >= length) textFormat()->_merge(format);
  // The runs are kept in bytes, so the character range is converted before the runs are compared
  // with it.
  const std::size_t from = utf8::byteOffset(text, b);
  const std::size_t to = utf8::byteOffset(text, e);
  std::vector<TextFormatRange> ranges;
  for (const TextFormatRange& r : engine_->ranges()) {
    // Runs that do not overlap the range are kept as they are.
    if (r.end <= from || r.start >= to) {
      ranges.push_back(r);
      continue;
    }
    // e.g. a run [0,10) with from 2 and to 5 becomes [0,2) in the old format, [2,5) merged and
    // [5,10) in a copy of the old format.
    if (r.start < from) ranges.push_back({r.format, r.start, from});
    // The merge goes into a clone, so any other run or holder sharing the old format object keeps
    // its look.
    auto changed = r.format->clone();
    changed->_merge(format);
    ranges.push_back({changed, std::max(r.start, from), std::min(r.end, to)});
    if (r.end > to) ranges.push_back({r.format->clone(), to, r.end});
  }
  engine_->setContent(text, std::move(ranges));
  _setLayoutDirty();
}

Ref<TextFormat> TextField::getTextFormat(std::optional<std::int32_t> beginIndex, std::optional<std::int32_t> endIndex) {
  const std::string& text = engine_->text();
  const auto [b, e] = characterRange(beginIndex, endIndex, utf8::length(text));
  const std::size_t from = utf8::byteOffset(text, b);
  // to is at least one byte past from, so a one-point range still meets the run it falls in; on an
  // empty text or at the very end no run overlaps, and a copy of the default format is returned.
  const std::size_t to = std::max(utf8::byteOffset(text, e), from + 1);
  Ref<TextFormat> common;
  for (const TextFormatRange& r : engine_->ranges()) {
    if (r.end <= from || r.start >= to) continue;
    // The first overlapping run is cloned and each later one is folded in with keepCommon; the
    // engine's own formats are not changed.
    if (!common) {
      common = r.format->clone();
    } else {
      common->keepCommon(*r.format);
    }
  }
  return common ? common : textFormat()->clone();
}

Ref<TextFormat> TextField::get_defaultTextFormat() const {
  // A copy is returned, so changing it does not reach the field; with no default, a fresh one is
  // built.
  return _textFormat ? _textFormat->clone() : defaultFormat();
}

void TextField::set_defaultTextFormat(const Ref<TextFormat>& format) {
  if (!format) return;
  // Merged into the current default object rather than replacing it; the runs already held by the
  // engine are not touched here.
  textFormat()->_merge(format);
  _setLayoutDirty();
}

std::int32_t TextField::get_textColor() const {
  // 0 when there is no default format or it has no colour.
  return _textFormat && _textFormat->color ? *_textFormat->color : 0;
}

void TextField::set_textColor(std::int32_t value) {
  // The colour goes into the default and into a clone of every run's format, so both current and
  // later text take it while shared format objects stay unchanged.
  textFormat()->color = value;
  std::vector<TextFormatRange> ranges = engine_->ranges();
  for (TextFormatRange& r : ranges) {
    r.format = r.format->clone();
    r.format->color = value;
  }
  engine_->setContent(engine_->text(), std::move(ranges));
  _setLayoutDirty();
}

// ------------------------------------------------------------------ box

double TextField::get_width() { return engine_->width() * std::abs(get_scaleX()); }

void TextField::set_width(double value) {
  // Non-finite values are ignored and negative ones clamped to 0.
  if (!std::isfinite(value)) return;
  value = std::max(0.0, value);
  if (value == engine_->width()) return;
  // The engine stores the width unscaled while get_width multiplies by |scaleX|, so on a field
  // with scaleX 2, setting 100 reads back 200.
  engine_->setSize(value, engine_->height());
  // The box size changes the field's bounds as well as its layout.
  setTransformDirty();
  _setLayoutDirty();
}

double TextField::get_height() { return engine_->height() * std::abs(get_scaleY()); }

void TextField::set_height(double value) {
  if (!std::isfinite(value)) return;
  value = std::max(0.0, value);
  if (value == engine_->height()) return;
  // Same rules as set_width, with scaleY.
  engine_->setSize(engine_->width(), value);
  setTransformDirty();
  _setLayoutDirty();
}

// x includes _offsetX, so with _offsetX 5, setting x to 10 stores a matrix tx of 5 and reads back
// 10.
double TextField::get_x() const { return getLocalMatrix().tx + _offsetX; }
void TextField::set_x(double value) { DisplayObject::set_x(value - _offsetX); }
double TextField::get_y() const { return getLocalMatrix().ty + _offsetY; }
void TextField::set_y(double value) { DisplayObject::set_y(value - _offsetY); }

// ---------------------------------------------------------------- flags

void TextField::set_multiline(bool value) {
  if (value == multiline_) return;
  // The engine has no multiline setting; the flag is read by _textInput and _keyDown.
  multiline_ = value;
  _setLayoutDirty();
}

bool TextField::get_wordWrap() const { return engine_->wordWrap(); }

void TextField::set_wordWrap(bool value) {
  if (value == engine_->wordWrap()) return;
  // Wrapping changes the line breaks, so a new layout is needed.
  engine_->setWordWrap(value);
  _setLayoutDirty();
}

bool TextField::get_displayAsPassword() const { return engine_->displayAsPassword(); }

// The engine lays the mask out in place of the text, so the text and its
// formats stay as they are and only a new layout is needed.
void TextField::set_displayAsPassword(bool value) {
  if (value == engine_->displayAsPassword()) return;
  engine_->setDisplayAsPassword(value);
  _setLayoutDirty();
}

bool TextField::get_border() const { return engine_->border; }

void TextField::set_border(bool value) {
  // The border changes only the drawing, so a redraw is enough and no new layout is asked for.
  if (value == engine_->border) return;
  engine_->border = value;
  setRenderDirty();
}

std::int32_t TextField::get_borderColor() const { return static_cast<std::int32_t>(engine_->borderColor); }

void TextField::set_borderColor(std::int32_t value) {
  // Only the low 24 bits are kept; e.g. 0xFF00FF00 is stored as 0x00FF00.
  const auto color = static_cast<std::uint32_t>(value) & 0xFFFFFF;
  if (color == engine_->borderColor) return;
  engine_->borderColor = color;
  setRenderDirty();
}

bool TextField::get_background() const { return engine_->background; }

void TextField::set_background(bool value) {
  if (value == engine_->background) return;
  engine_->background = value;
  setRenderDirty();
}

std::int32_t TextField::get_backgroundColor() const { return static_cast<std::int32_t>(engine_->backgroundColor); }

void TextField::set_backgroundColor(std::int32_t value) {
  // Masked to 24 bits as in set_borderColor.
  const auto color = static_cast<std::uint32_t>(value) & 0xFFFFFF;
  if (color == engine_->backgroundColor) return;
  engine_->backgroundColor = color;
  setRenderDirty();
}

void TextField::set_selectable(bool value) {
  if (value == selectable_) return;
  // Selectability only affects the cursor here, along with a redraw.
  selectable_ = value;
  setRenderDirty();
}

bool TextField::isInput() const { return type_ == TextFieldType::INPUT; }

void TextField::set_type(String value) {
  // Any value other than INPUT is stored as DYNAMIC.
  const String type = value == TextFieldType::INPUT ? TextFieldType::INPUT : TextFieldType::DYNAMIC;
  if (type == type_) return;
  type_ = type;
  // A field that stops being input loses the focus, and setFocus hides its caret.
  if (!isInput() && focusedField.lock().get() == this) setFocus(nullptr);
  _setLayoutDirty();
}

bool TextField::get_embedFonts() const { return engine_->embedFonts; }

void TextField::set_embedFonts(bool value) {
  if (value == engine_->embedFonts) return;
  // Unlike border, this asks for a new layout.
  engine_->embedFonts = value;
  _setLayoutDirty();
}

// These sizes come from the engine's layout and, unlike get_width, are not scaled.
double TextField::get_textWidth() { return engine_->textWidth(); }
double TextField::get_textHeight() { return engine_->textHeight(); }
std::int32_t TextField::get_numLines() { return engine_->numLines(); }

void TextField::_fromSymbol(const runtime::Value& swf, const runtime::Value& symbol) {
  // Without an assigned implementation the call does nothing.
  if (fromSymbolImpl_) fromSymbolImpl_(*this, swf, symbol);
}

// ------------------------------------------------------------ typed text

Ref<TextField> TextField::getFocus() { return focusedField.lock(); }

void TextField::setFocus(const Ref<TextField>& field) {
  Ref<TextField> previous = focusedField.lock();
  // A null field or one that is not input clears the focus.
  Ref<TextField> next = field && field->isInput() ? field : nullptr;
  // Focusing the field that already has focus changes nothing.
  if (previous == next) return;
  if (previous) {
    // The old field's caret is hidden and the field redrawn.
    previous->engine_->caret = false;
    previous->setRenderDirty();
  }
  focusedField = next;
  if (next) {
    // The stage routes the window's keys and typed text to its focus.
    if (auto stage = next->get_stage()) stage->set_focus(next);
    // The new field's caret is shown and the field redrawn; with no stage, only the caret and the
    // focus reference change.
    next->engine_->caret = true;
    next->setRenderDirty();
  }
}

void TextField::onMouseDown(const Ref<events::Event>&) {
  // A click on a field that is not input leaves the focus where it was.
  if (isInput()) setFocus(self<TextField>());
}

// The second argument is not used.
void TextField::onKeyDown(std::int32_t keyCode, std::uint16_t) { _keyDown(keyCode); }

void TextField::onTextInput(const std::string& text) { _textInput(String(text)); }

// The change event bubbles and cannot be cancelled.
void TextField::changed() { dispatchEvent(events::Event::create(events::Event::CHANGE, true, false)); }

void TextField::_textInput(const String& value) {
  if (!isInput()) return;
  std::string text = utf8::makeValid(value.view());
  // Single-line fields drop CR and LF from typed text; e.g. "a\nb" becomes "ab".
  if (!multiline_) std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  if (text.empty()) return;
  // Typed text always goes to the end, through appendText, so it takes the last run's format.
  appendText(String(text));
  // A change is reported only when something was added.
  changed();
}

void TextField::_keyDown(std::int32_t keyCode) {
  constexpr std::int32_t kBackspace = 8;
  constexpr std::int32_t kReturn = 13;
  if (!isInput()) return;
  // Return in a single-line field does nothing.
  if (keyCode == kReturn && multiline_) {
    appendText(String("\n"));
    changed();
  } else if (keyCode == kBackspace && !engine_->text().empty()) {
    const std::string& text = engine_->text();
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::vector<TextFormatRange> ranges;
    for (TextFormatRange r : engine_->ranges()) {
      // Runs starting at or after the cut are dropped, and the others are trimmed to end at it.
      if (r.start >= end) continue;
      r.end = std::min(r.end, end);
      ranges.push_back(r);
    }
    // The edited text is plain text from now on, as after appendText.
    isHTML_ = false;
    setContent(text.substr(0, end), std::move(ranges));
    changed();
  }
}

// ----------------------------------------------------------------- hooks

Affine TextField::offsetInOwnSpace() const {
  // With no offset the identity is returned and no matrix work is done.
  if (_offsetX == 0 && _offsetY == 0) return Affine{};
  const Affine& m = getLocalMatrix();
  // When the local matrix is not usable as a cairo matrix, the bare translation is used.
  if (!_internal::renderer::cairo::cairoMatrix(m)) return Affine::translation(_offsetX, _offsetY);
  // The translation is conjugated by the local matrix, so that the offset, which get_x and get_y
  // add to the matrix's tx and ty, is expressed in the field's own coordinates.
  return m * Affine::translation(_offsetX, _offsetY) * m.inverted();
}

void TextField::collectBounds(Box& rect, const Affine& matrix) {
  // The bounds are the engine's unscaled box from (0,0), shifted by the offset and then mapped by
  // the given matrix.
  rect.addTransformed(Box::of(0, 0, engine_->width(), engine_->height()), offsetInOwnSpace() * matrix);
}

bool TextField::hitTestContent(double localX, double localY, bool) {
  // The local point is mapped back through the offset and tested against the same box.
  const Affine inverse = offsetInOwnSpace().inverted();
  return Box::of(0, 0, engine_->width(), engine_->height())
      .contains(inverse.mapX(localX, localY), inverse.mapY(localX, localY));
}

// The offsets can be written by name, which marks no field.
void TextField::collectHitBounds(Box& rect) { makeUnbounded(rect); }

bool TextField::hitTestMask(double x, double y) {
  // The point here is in world space, so it is inverted through both the offset and the world
  // transform.
  const Affine inverse = (offsetInOwnSpace() * getUpdatedWorldTransform()).inverted();
  return Box::of(0, 0, engine_->width(), engine_->height()).contains(inverse.mapX(x, y), inverse.mapY(x, y));
}

void TextField::renderCairoContent(display::RenderSession& session) {
  const std::optional<cairo_matrix_t> world =
      _internal::renderer::cairo::cairoMatrix(offsetInOwnSpace() * getUpdatedWorldTransform());
  // A world matrix unusable by cairo skips the drawing.
  if (!world) return;
  // The default format is sent again only when the engine holds another object, e.g. after a
  // script replaced __textFormat.
  if (engine_->defaultFormat() != _textFormat) engine_->setDefaultFormat(_textFormat);
  geom::ColorXform colors = getRenderColorTransform();
  // Alpha is split off and passed to the engine on its own, with the transform's alpha multiplier
  // set to 1.
  const double alpha = colors.alphaMultiplier;
  colors.alphaMultiplier = 1;
  {
    // The guard covers this block only, so the matrix set below does not carry over to later
    // drawing.
    _internal::renderer::cairo::SaveGuard saved(session.cr);
    cairo_set_matrix(session.cr, &*world);
    engine_->draw(session.cr, colors, alpha);
  }
}

void TextField::renderCairoMask(display::RenderSession& session) {
  // An empty box adds no mask shape.
  if (engine_->width() <= 0 || engine_->height() <= 0) return;
  // A matrix unusable by cairo adds nothing.
  if (!_internal::renderer::cairo::setMatrix(session.cr, offsetInOwnSpace() * getUpdatedWorldTransform())) return;
  cairo_rectangle(session.cr, 0, 0, engine_->width(), engine_->height());
  // Cairo keeps the path in device space, so resetting the matrix keeps the rectangle; maskShapes
  // counts the shapes added.
  cairo_identity_matrix(session.cr);
  ++session.maskShapes;
}

display::Cursor TextField::getCursor() {
  // The text cursor is shown for selectable or input fields.
  return selectable_ || isInput() ? display::Cursor::Text : display::Cursor::None;
}

void TextField::registerClass() {
  using T = TextField;
  // The x and y registered here are the offset-aware ones; length, textWidth, textHeight and
  // numLines have no setter, and names starting with __ give scripts internal state and hooks.
  runtime::ClassBuilder<T>("openfl.text.TextField")
      .base<display::InteractiveObject>()
      .constructor(&T::create)
      .property("text", &T::get_text, &T::set_text)
      .property("htmlText", &T::get_htmlText, &T::set_htmlText)
      .property("width", &T::get_width, &T::set_width)
      .property("height", &T::get_height, &T::set_height)
      .property("x", &T::get_x, &T::set_x)
      .property("y", &T::get_y, &T::set_y)
      .property("multiline", &T::get_multiline, &T::set_multiline)
      .property("wordWrap", &T::get_wordWrap, &T::set_wordWrap)
      .property("displayAsPassword", &T::get_displayAsPassword, &T::set_displayAsPassword)
      .property("border", &T::get_border, &T::set_border)
      .property("borderColor", &T::get_borderColor, &T::set_borderColor)
      .property("background", &T::get_background, &T::set_background)
      .property("backgroundColor", &T::get_backgroundColor, &T::set_backgroundColor)
      .property("selectable", &T::get_selectable, &T::set_selectable)
      .property("type", &T::get_type, &T::set_type)
      .property("defaultTextFormat", &T::get_defaultTextFormat, &T::set_defaultTextFormat)
      .property("embedFonts", &T::get_embedFonts, &T::set_embedFonts)
      .property("textColor", &T::get_textColor, &T::set_textColor)
      .property("length", &T::get_length, nullptr)
      .property("textWidth", &T::get_textWidth, nullptr)
      .property("textHeight", &T::get_textHeight, nullptr)
      .property("numLines", &T::get_numLines, nullptr)
      .field("__symbol", &T::_symbol)
      .field("__offsetX", &T::_offsetX)
      .field("__offsetY", &T::_offsetY)
      .field("__textFormat", &T::_textFormat)
      .method("setTextFormat", &T::setTextFormat)
      .method("getTextFormat", &T::getTextFormat)
      .method("appendText", &T::appendText)
      .method("getLineText", &T::getLineText)
      .method("__fromSymbol", &T::_fromSymbol)
      .method("__setLayoutDirty", &T::_setLayoutDirty)
      .method("__textInput", &T::_textInput)
      .method("__keyDown", &T::_keyDown)
      .staticVar("__missingFontWarning", &T::_missingFontWarning);
}

}  // namespace openfl::text
