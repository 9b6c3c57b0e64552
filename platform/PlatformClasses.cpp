#include "PlatformClasses.h"

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/utils/Bytes.h"
#include "openfl/display/DisplayPackage.h"
#include "openfl/events/EventsPackage.h"
#include "openfl/geom/GeomPackage.h"
#include "runtime/Runtime.h"

void registerPlatformClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  runtime::registerClasses();
  lime::utils::registerPlatformClasses();
  lime::graphics::registerPlatformClasses();
  lime::media::registerPlatformClasses();
  openfl::geom::registerPlatformClasses();
  openfl::events::registerPlatformClasses();
  openfl::display::registerPlatformClasses();
}
