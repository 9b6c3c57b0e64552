#pragma once
// A box of text on the display list, laid out and drawn by its text engine.
//
// Text and formats: `text` replaces the text with one run in the default
// format (`__textFormat`); `htmlText` takes the markup of HTMLParser (and
// reads back the markup last given, or the text as markup); setTextFormat
// changes runs of characters (indices count code points). Every change marks
// the field for new layout and redraw.
//
// Offsets: `__offsetX`/`__offsetY` (a text field made from a library symbol
// keeps the symbol's position there) are added to the field's position: `x`
// and `y` report them, the field is drawn, hit and measured there, while its
// transform stays as it is.
//
// Typed text, for the window layer: an input field takes the focus when it is
// pressed (or by setFocus); the stage hands typed text to
// its focus (the field sets itself as the stage focus) through `onTextInput`
// and `onKeyDown`, which reach `__textInput(text)` and `__keyDown(code)`
// (Backspace removes the last character, Enter starts a line in a multiline
// field). Text goes in at the end, where the caret is drawn; each change
// dispatches a bubbling "change" event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "openfl/_internal/text/TextEngine.h"
#include "openfl/display/InteractiveObject.h"
#include "openfl/text/TextFormat.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace openfl::text {

class TextField : public display::InteractiveObject {
 public:
  TextField();
  ~TextField() override;
  // The scripted constructor: an empty dynamic field of 100 x 100 pixels in
  // the default format (Times New Roman, 12 pixels, black, left-aligned).
  static runtime::Ref<TextField> create();
  static void registerClass();

  // ------------------------------------------------------------- properties
  runtime::String get_text() const;
  void set_text(runtime::String value);
  runtime::String get_htmlText() const;
  void set_htmlText(runtime::String value);
  // The box (scaled by scaleX / scaleY when read).
  double get_width();
  void set_width(double value);
  double get_height();
  void set_height(double value);
  double get_x() const;
  void set_x(double value);
  double get_y() const;
  void set_y(double value);
  bool get_multiline() const { return multiline_; }
  void set_multiline(bool value);
  bool get_wordWrap() const;
  void set_wordWrap(bool value);
  bool get_displayAsPassword() const;
  void set_displayAsPassword(bool value);
  bool get_border() const;
  void set_border(bool value);
  std::int32_t get_borderColor() const;
  void set_borderColor(std::int32_t value);
  bool get_background() const;
  void set_background(bool value);
  std::int32_t get_backgroundColor() const;
  void set_backgroundColor(std::int32_t value);
  bool get_selectable() const { return selectable_; }
  void set_selectable(bool value);
  // A TextFieldType value; anything but "input" is dynamic.
  runtime::String get_type() const { return type_; }
  void set_type(runtime::String value);
  // A copy of the default format; setting merges the set properties into it.
  runtime::Ref<TextFormat> get_defaultTextFormat() const;
  void set_defaultTextFormat(const runtime::Ref<TextFormat>& format);
  bool get_embedFonts() const;
  void set_embedFonts(bool value);
  std::int32_t get_textColor() const;
  void set_textColor(std::int32_t value);
  // Characters of the text.
  std::int32_t get_length() const;
  double get_textWidth();
  double get_textHeight();
  std::int32_t get_numLines();

  // ---------------------------------------------------------------- methods
  // The format applies to characters [beginIndex, endIndex); endIndex 0 means
  // one character, and both 0 (the default) the whole text, in which case the
  // format also becomes part of the default format for text set later.
  void setTextFormat(const runtime::Ref<TextFormat>& format, std::optional<std::int32_t> beginIndex = {},
                     std::optional<std::int32_t> endIndex = {});
  // The properties the characters of the range share (same defaults).
  runtime::Ref<TextFormat> getTextFormat(std::optional<std::int32_t> beginIndex = {},
                                         std::optional<std::int32_t> endIndex = {});
  void appendText(runtime::String text);
  // The text of one line, its line break excluded; "" out of range.
  runtime::String getLineText(std::int32_t lineIndex);

  // ------------------------------------------------------- internal state
  // Fills the field from a library symbol; the symbol layer installs the body.
  void _fromSymbol(const runtime::Value& swf, const runtime::Value& symbol);
  static std::function<void(TextField&, const runtime::Value& swf, const runtime::Value& symbol)> fromSymbolImpl_;

  // Marks the field for new layout and redraw (after __textFormat or a run's
  // format was changed in place). The field keeps no marks of its own: the
  // text engine lays out again when next asked, and setRenderDirty takes the
  // field into the next frame.
  void _setLayoutDirty();

  runtime::Ref<runtime::Object> _symbol;
  // Bytes of text that fields were given by the library, over every field
  // alive: the library's budget of text counts them.
  static std::size_t symbolTextHeld();
  // Counts `bytes` of text from the library for the rest of this field's life.
  void holdSymbolText(std::size_t bytes);
  double _offsetX = 0;
  double _offsetY = 0;
  runtime::Ref<TextFormat> _textFormat;
  _internal::text::TextEngine& textEngine() { return *engine_; }
  // Font names already reported missing, for the whole process.
  static runtime::Ref<runtime::StringMap> _missingFontWarning;

  // ------------------------------------------------------------ typed text
  void _textInput(const runtime::String& text);
  void _keyDown(std::int32_t keyCode);
  // The stage hands the focused object its keys and typed text.
  void onKeyDown(std::int32_t keyCode, std::uint16_t modifiers) override;
  void onTextInput(const std::string& text) override;
  // The input field that receives typed text, if any.
  static runtime::Ref<TextField> getFocus();
  static void setFocus(const runtime::Ref<TextField>& field);

  // ------------------------------------------------------------------ hooks
  void collectBounds(geom::Box& rect, const geom::Affine& matrix) override;
  bool hitTestContent(double localX, double localY, bool shapeFlag) override;
  void collectHitBounds(geom::Box& rect) override;
  bool hitTestMask(double x, double y) override;
  void renderCairoContent(display::RenderSession& session) override;
  void renderCairoMask(display::RenderSession& session) override;
  display::Cursor getCursor() override;

 private:
  void initTextField();
  runtime::Ref<TextFormat> textFormat();
  void setContent(std::string text, std::vector<_internal::text::TextFormatRange> ranges);
  void onMouseDown(const runtime::Ref<events::Event>& event);
  void changed();
  // The offsets as a move in the field's own space (they are a move in its parent's).
  geom::Affine offsetInOwnSpace() const;
  bool isInput() const;

  std::unique_ptr<_internal::text::TextEngine> engine_;
  bool multiline_ = false;
  bool selectable_ = true;
  runtime::String type_;
  bool isHTML_ = false;
  runtime::String htmlText_;
  std::size_t symbolText_ = 0;
};

}  // namespace openfl::text
