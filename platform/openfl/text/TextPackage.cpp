#include "openfl/text/TextPackage.h"

#include "openfl/text/Font.h"
#include "openfl/text/StaticText.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormat.h"
#include "openfl/text/TextFormatAlign.h"

namespace openfl::text {

void registerPlatformClasses() {
  registerFont();
  registerTextFormat();
  registerTextFormatAlign();
  registerTextFieldType();
  // After the display package: both are display objects.
  TextField::registerClass();
  StaticText::registerClass();
}

}  // namespace openfl::text
