#include "openfl/text/Font.h"

#include <pango/pangocairo.h>

#include "openfl/_internal/text/FontConfig.h"
#include "openfl/text/FontStyle.h"
#include "runtime/ClassBuilder.h"

namespace openfl::text {

using runtime::Ref;
using runtime::String;
using runtime::Value;

Ref<runtime::Array> Font::_registeredFonts = runtime::make<runtime::Array>();
Ref<runtime::StringMap> Font::_fontByName = runtime::make<runtime::StringMap>();

Ref<Font> Font::create(const String& name) {
  auto font = runtime::make<Font>();
  font->construct(name);
  return font;
}

/*
 * Registration also hands the font to the text engine: a font whose file
 * decoded is added to the engine's fonts under the font's `name` (not the
 * family the file calls itself), so that a text format naming it draws with
 * its glyphs. A font without glyph data is registered all the same; text in it
 * falls back to another font.
 */
void Font::registerFont(const Value& font) {
  Ref<Font> instance;
  if (auto cls = font.as<runtime::ClassObject>()) {
    instance = runtime::cast<Font>(cls->info->construct({}));
  } else {
    instance = runtime::cast<Font>(font);
  }
  if (!instance) runtime::throwInvalidCast();
  if (instance->fontType.isNull()) instance->fontType = FontType::EMBEDDED;
  if (instance->fontStyle.isNull()) instance->fontStyle = FontStyle::REGULAR;
  _registeredFonts->push(Value(instance));
  if (!instance->name.isNull()) _fontByName->set(instance->name.str(), Value(instance));

  if (instance->hasGlyphData() && !instance->name.isNull() && !instance->name.empty()) {
    auto& fonts = _internal::text::FontConfig::instance();
    const bool fromFile =
        !instance->_fontPath.isNull() && fonts.registerFile(instance->_fontPath.str(), instance->name.str());
    if (!fromFile) fonts.registerData(instance->fontData(), instance->name.str());
  }
}

Ref<runtime::Array> Font::enumerateFonts(std::optional<bool> enumerateDeviceFonts) {
  auto list = runtime::make<runtime::Array>(_registeredFonts->items);
  if (enumerateDeviceFonts.value_or(false)) {
    PangoFontFamily** found = nullptr;
    int count = 0;
    pango_font_map_list_families(_internal::text::FontConfig::instance().fontMap(), &found, &count);
    _internal::text::GMemoryPtr<PangoFontFamily*> families(found);
    for (int i = 0; i < count; ++i) {
      const char* family = pango_font_family_get_name(families.get()[i]);
      if (_internal::text::FontConfig::instance().find(family)) continue;  // a program font
      auto device = runtime::make<Font>();
      device->name = family;
      device->fontType = FontType::DEVICE;
      device->fontStyle = FontStyle::REGULAR;
      list->push(Value(device));
    }
  }
  return list;
}

Ref<Font> Font::_fromLimeFont(const Ref<lime::text::Font>& font) {
  if (!font) return nullptr;
  auto result = runtime::make<Font>();
  result->copyFrom(*font);
  return result;
}

void Font::registerClass() {
  runtime::ClassBuilder<Font>("openfl.text.Font")
      .base<lime::text::Font>()
      .constructor(&Font::create)
      .property("fontName", &Font::get_fontName, &Font::set_fontName)
      .field("fontStyle", &Font::fontStyle)
      .field("fontType", &Font::fontType)
      .staticMethod("registerFont", &Font::registerFont)
      .staticMethod("enumerateFonts", &Font::enumerateFonts)
      .staticMethod("__fromLimeFont", &Font::_fromLimeFont)
      .staticVar("__registeredFonts", &Font::_registeredFonts)
      .staticVar("__fontByName", &Font::_fontByName);
}

}  // namespace openfl::text
