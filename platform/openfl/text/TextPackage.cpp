#include "openfl/text/TextPackage.h"

#include "openfl/text/Font.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormat.h"
#include "openfl/text/TextFormatAlign.h"

namespace openfl::text {

void registerPlatformClasses() {
  registerFont();
  registerTextFormat();
  registerTextFormatAlign();
  registerTextFieldType();
}

}  // namespace openfl::text
