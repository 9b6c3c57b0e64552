/*
 * Registers the lime layer's classes first, then Lib, which sits directly in the openfl package.
 * It then calls each openfl package's registration function, so one call covers both layers.
 */
#include "openfl/OpenflClasses.h"

#include "lime/LimeClasses.h"
#include "openfl/Lib.h"
#include "openfl/display/PlatformClasses.h"
#include "openfl/errors/PlatformClasses.h"
#include "openfl/events/PlatformClasses.h"
#include "openfl/filters/PlatformClasses.h"
#include "openfl/geom/PlatformClasses.h"
#include "openfl/media/PlatformClasses.h"
#include "openfl/net/PlatformClasses.h"
#include "openfl/text/PlatformClasses.h"
#include "openfl/utils/PlatformClasses.h"

namespace openfl {

// One line per package; the order does not matter.
void registerLayerClasses() {
  // The layer beneath is registered from here as well, so callers need only this function.
  lime::registerLayerClasses();
  Lib::registerClass();
  display::registerPlatformClasses();
  errors::registerPlatformClasses();
  events::registerPlatformClasses();
  filters::registerPlatformClasses();
  geom::registerPlatformClasses();
  media::registerPlatformClasses();
  net::registerPlatformClasses();
  text::registerPlatformClasses();
  utils::registerPlatformClasses();
}

}  // namespace openfl
