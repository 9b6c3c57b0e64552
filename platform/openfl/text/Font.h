#pragma once
// A font of the display platform: a lime font with a display name, style and
// type, and the process-wide list of the program's registered fonts. A
// registered font whose file decoded can be named in text formats.
#include <optional>

#include "lime/text/Font.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace openfl::text {

class Font : public lime::text::Font {
 public:
  static void registerClass();
  // The scripted constructor (the lime font's constructor with an optional name).
  static runtime::Ref<Font> create(const runtime::String& name);

  runtime::String get_fontName() const { return name; }
  void set_fontName(runtime::String value) { name = std::move(value); }
  runtime::String fontStyle;  // a FontStyle value
  runtime::String fontType;   // a FontType value

  // Registers a font given its class (an instance is made through the class
  // registry, with no arguments) or given an instance; raises "Invalid Cast"
  // when that is not an openfl.text.Font.
  static void registerFont(const runtime::Value& font);
  // The registered fonts in order of registration; with `enumerateDeviceFonts`
  // also one font per family the system offers.
  static runtime::Ref<runtime::Array> enumerateFonts(std::optional<bool> enumerateDeviceFonts = {});
  // A display font for a lime font (sharing its decoded face); null for null.
  static runtime::Ref<Font> _fromLimeFont(const runtime::Ref<lime::text::Font>& font);

  // In order of registration, and by name (the latest of a name).
  static runtime::Ref<runtime::Array> _registeredFonts;
  static runtime::Ref<runtime::StringMap> _fontByName;
};

}  // namespace openfl::text
