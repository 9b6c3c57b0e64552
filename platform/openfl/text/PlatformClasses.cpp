/*
 * Registers the eight openfl.text classes with the runtime's class registry. Font, FontStyle and
 * FontType come first, then TextFormat and the TextFormatAlign and TextFieldType constants, and
 * last the display classes TextField and StaticText.
 */
#include "openfl/text/PlatformClasses.h"

#include "openfl/text/Font.h"
#include "openfl/text/FontStyle.h"
#include "openfl/text/StaticText.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormat.h"
#include "openfl/text/TextFormatAlign.h"

namespace openfl::text {

void registerPlatformClasses() {
  Font::registerClass();
  FontStyle::registerClass();
  FontType::registerClass();
  TextFormat::registerClass();
  TextFormatAlign::registerClass();
  TextFieldType::registerClass();
  TextField::registerClass();
  StaticText::registerClass();
}

}  // namespace openfl::text
