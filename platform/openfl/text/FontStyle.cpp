/*
 * Defines the string values of FontStyle and FontType and publishes each one to scripts as a
 * static constant under the same name. Font uses REGULAR and EMBEDDED when a registered font has
 * no style or type, and DEVICE for the system families it lists.
 */
#include "openfl/text/FontStyle.h"

#include "runtime/ClassBuilder.h"

namespace openfl::text {

const runtime::String FontStyle::BOLD = "bold";
const runtime::String FontStyle::BOLD_ITALIC = "boldItalic";
const runtime::String FontStyle::ITALIC = "italic";
const runtime::String FontStyle::REGULAR = "regular";

// FontType has no instance state either; only these three constants are registered.
const runtime::String FontType::DEVICE = "device";
const runtime::String FontType::EMBEDDED = "embedded";
const runtime::String FontType::EMBEDDED_CFF = "embeddedCFF";

void FontStyle::registerClass() {
  runtime::ClassBuilder<FontStyle>("openfl.text.FontStyle")
      .staticConst("BOLD", &FontStyle::BOLD)
      .staticConst("BOLD_ITALIC", &FontStyle::BOLD_ITALIC)
      .staticConst("ITALIC", &FontStyle::ITALIC)
      .staticConst("REGULAR", &FontStyle::REGULAR);
}

void FontType::registerClass() {
  runtime::ClassBuilder<FontType>("openfl.text.FontType")
      .staticConst("DEVICE", &FontType::DEVICE)
      .staticConst("EMBEDDED", &FontType::EMBEDDED)
      .staticConst("EMBEDDED_CFF", &FontType::EMBEDDED_CFF);
}

}  // namespace openfl::text
