/*
 * Registers the Font class when the lime.text package is set up.
 */
#include "lime/text/PlatformClasses.h"

#include "lime/text/Font.h"

namespace lime::text {

void registerPlatformClasses() {
  Font::registerClass();
}

}  // namespace lime::text
