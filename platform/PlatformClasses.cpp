#include "PlatformClasses.h"

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/utils/Bytes.h"
#include "openfl/text/Package.h"
#include "runtime/Runtime.h"

void registerPlatformClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  runtime::registerClasses();
  lime::utils::registerPlatformClasses();
  lime::graphics::registerPlatformClasses();
  lime::media::registerPlatformClasses();
  openfl::text::registerPlatformClasses();
}
