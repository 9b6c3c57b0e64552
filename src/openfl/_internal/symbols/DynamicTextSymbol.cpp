/*
 * Turns dynamic text symbols into TextFields. _createObject charges the creation's budget and
 * hands the field to TextField::_fromSymbol, which runs fillTextField as installed by
 * registerClass. fillTextField copies geometry and flags, builds a TextFormat from twips and
 * resolves the font against the registered fonts. It sets the text only when a process-wide byte
 * budget for symbol text has room. The text budget and the missing-font warnings last for the
 * whole run, not for one creation.
 */
#include "openfl/_internal/symbols/DynamicTextSymbol.h"

#include <cmath>
#include <string>

#include "lime/utils/Log.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/text/Font.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormat.h"
#include "openfl/text/TextFormatAlign.h"
#include "runtime/ClassBuilder.h"
#include "runtime/EReg.h"

namespace openfl::_internal::symbols {

using openfl::text::TextField;
using openfl::text::TextFormat;
using openfl::text::TextFormatAlign;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace {

// Twips to whole pixels, truncated toward zero; null counts as 0.
std::int32_t twipsToPixels(const Value& twips) { return runtime::truncateToInt(twips.toFloat() / 20); }

// Only these three strings map to a constant; any other string, "left" included, yields null.
String alignmentOf(const String& align) {
  if (align == "center") return TextFormatAlign::CENTER;
  if (align == "right") return TextFormatAlign::RIGHT;
  if (align == "justify") return TextFormatAlign::JUSTIFY;
  return String();
}

bool isGenericFontName(const String& name) {
  return name.isNull() || name.empty() || name == "_sans" || name == "_serif" || name == "_typewriter";
}

// The registered font for a symbol's font name: an exact name first, then a
// font whose name, without its digits and punctuation, starts with it (the
// authoring tool drops those characters from the names it stores).
String registeredFontFor(const String& name) {
  // An exact name wins over a prefix match, even when a prefix-matching font comes earlier in the
  // list.
  auto fonts = openfl::text::Font::enumerateFonts();
  for (const Value& v : fonts->items) {
    if (auto font = v.as<openfl::text::Font>(); font && font->get_fontName() == name) return name;
  }
  static const Ref<runtime::EReg> nonLetters = runtime::EReg::create("[^a-zA-Z]+", "g");
  for (const Value& v : fonts->items) {
    auto font = v.as<openfl::text::Font>();
    if (!font) continue;
    String cleaned = nonLetters->replace(font->get_fontName(), "");
    // For example, a registered "Arial Bold 2" cleans to "ArialBold" and matches the name "Arial".
    // The first matching font in the list is returned under its full name.
    if (cleaned.view().substr(0, name.size()) == name.view()) return font->get_fontName();
  }
  return String();
}

// Sets the format's font and the engine's embedFonts; a font that cannot be
// found is reported once per name for the whole run and left as named.
void resolveFont(TextField& field, TextFormat& format, const String& name) {
  format.font = name;
  if (isGenericFontName(name)) {
    // Generic and empty names keep the name as given and turn embedding on without any lookup.
    field.textEngine().embedFonts = true;
    return;
  }
  String found = registeredFontFor(name);
  if (!found.isNull()) {
    format.font = found;
    field.textEngine().embedFonts = true;
    return;
  }
  // The warned-names map belongs to TextField, so a name already warned about stays silent here.
  // embedFonts is left untouched for a missing font.
  if (!TextField::_missingFontWarning->exists(name.view())) {
    TextField::_missingFontWarning->set(name.view(), Value(true));
    lime::utils::Log::warn("Could not find required font \"" + name + "\", it has not been embedded",
                           "openfl.text.TextField");
  }
}

// Main thread only, like every creation.
struct TextBudget {
  std::size_t bytes = DynamicTextSymbol::kMaxSceneTextBytes;
  bool warned = false;
};

TextBudget& textBudget() {
  static TextBudget budget;
  return budget;
}

// Whether the symbol's text fits in what the library's fields may hold; the
// field then counts it for its life.
bool roomForText(TextField& field, const DynamicTextSymbol& symbol) {
  const std::size_t bytes = symbol.text.view().size();
  TextBudget& budget = textBudget();
  // The budget covers all symbol text held by all fields at once. With 100 bytes allowed and 90
  // held, a 20-byte text is refused and its field stays empty, while a 10-byte text fits.
  if (TextField::symbolTextHeld() + bytes <= budget.bytes) {
    field.holdSymbolText(bytes);
    return true;
  }
  // Only the first refusal warns, until setSceneTextBudget resets the flag.
  if (!budget.warned) {
    budget.warned = true;
    lime::utils::Log::warn("Symbol " + std::to_string(symbol.id) + " has " + std::to_string(bytes) +
                               " bytes of text, past the " + std::to_string(budget.bytes) +
                               " that text fields of the library may hold; its field is left empty",
                           "openfl.text.TextField");
  }
  return false;
}

}  // namespace

Ref<DynamicTextSymbol> DynamicTextSymbol::create() { return runtime::make<DynamicTextSymbol>(); }

std::size_t DynamicTextSymbol::sceneTextBudget() { return textBudget().bytes; }

void DynamicTextSymbol::setSceneTextBudget(std::size_t bytes) {
  textBudget().bytes = bytes;
  textBudget().warned = false;
}

Ref<display::DisplayObject> DynamicTextSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  CreationContext::Scope creation(*this);
  // Past the budget no field is made at all, and the caller gets null.
  if (!creation->takeObject()) return nullptr;
  auto field = TextField::create();
  field->_fromSymbol(Value(swf), Value(self<DynamicTextSymbol>()));
  return field;
}

void DynamicTextSymbol::fillTextField(TextField& field, const Ref<swf::SWFLite>& swf,
                                      const Ref<DynamicTextSymbol>& source) {
  const DynamicTextSymbol& symbol = *source;
  field._symbol = source;
  field.set_width(symbol.width);
  field.set_height(symbol.height);
  field._offsetX = symbol.x;
  field._offsetY = symbol.y;
  field.set_multiline(symbol.multiline);
  field.set_wordWrap(symbol.wordWrap);
  field.set_displayAsPassword(symbol.password);
  if (symbol.border) {
    field.set_border(true);
    field.set_background(true);
  }
  field.set_selectable(symbol.selectable);
  if (symbol.input) field.set_type(openfl::text::TextFieldType::INPUT);

  auto format = runtime::make<TextFormat>();
  // The top byte is dropped: 0xFF112233 becomes 0x112233.
  if (!symbol.color.isNull()) format->color = symbol.color.toInt() & 0xFFFFFF;
  // Rounds half up from twips: 240 gives 12 and 250 gives 13.
  format->size = static_cast<std::int32_t>(std::floor(symbol.fontHeight / 20.0 + 0.5));
  // A missing symbol table, an unknown fontID or a symbol that is not a font leaves ascent and
  // descent unset.
  auto font = swf && swf->symbols ? swf->symbols->get(symbol.fontID).as<FontSymbol>() : nullptr;
  if (font) {
    // Converts twips to pixels, then scales by 1/1024: an ascent of 20480 gives 1.0.
    format->_ascent = font->ascent / 20.0 * 0.0009765625;
    format->_descent = font->descent / 20.0 * 0.0009765625;
  }
  resolveFont(field, *format, symbol.fontName);
  // Margins, indent and leading are taken only when an align is given; otherwise they stay unset
  // in this format.
  if (!symbol.align.isNull()) {
    format->align = alignmentOf(symbol.align);
    format->leftMargin = twipsToPixels(symbol.leftMargin);
    format->rightMargin = twipsToPixels(symbol.rightMargin);
    format->indent = twipsToPixels(symbol.indent);
    format->leading = twipsToPixels(symbol.leading);
  }
  // The new format is merged into the field's existing one. The layout is then marked dirty so the
  // changed size and font are laid out again.
  field._textFormat->_merge(format);
  field._setLayoutDirty();

  // A null text skips the budget check and leaves the field's text as it was.
  if (!symbol.text.isNull() && roomForText(field, symbol)) {
    if (symbol.html) {
      field.set_htmlText(symbol.text);
    } else {
      field.set_text(symbol.text);
    }
  }
}

void DynamicTextSymbol::registerClass() {
  using T = DynamicTextSymbol;
  runtime::ClassBuilder<T>("openfl._internal.symbols.DynamicTextSymbol")
      .base<SWFSymbol>()
      .constructor(&T::create)
      .field("align", &T::align)
      .field("border", &T::border)
      .field("color", &T::color)
      .field("fontHeight", &T::fontHeight)
      .field("fontID", &T::fontID)
      .field("fontName", &T::fontName)
      .field("height", &T::height)
      .field("html", &T::html)
      .field("indent", &T::indent)
      .field("input", &T::input)
      .field("leading", &T::leading)
      .field("leftMargin", &T::leftMargin)
      .field("multiline", &T::multiline)
      .field("password", &T::password)
      .field("rightMargin", &T::rightMargin)
      .field("selectable", &T::selectable)
      .field("text", &T::text)
      .field("width", &T::width)
      .field("wordWrap", &T::wordWrap)
      .field("x", &T::x)
      .field("y", &T::y);
  // TextField.__fromSymbol, reached by name on every text field, runs this body.
  TextField::fromSymbolImpl_ = [](TextField& field, const Value& swf, const Value& symbol) {
    // Symbols of other classes are ignored. A swf value that is not a SWFLite arrives as null,
    // which only skips the font metrics.
    if (auto s = symbol.as<DynamicTextSymbol>()) fillTextField(field, swf.as<swf::SWFLite>(), s);
  };
}

}  // namespace openfl::_internal::symbols
