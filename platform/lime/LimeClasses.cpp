/*
 * Registers the runtime layer's classes and then the platform classes of each lime package, one
 * call per package.
 */
#include "lime/LimeClasses.h"

#include "lime/app/PlatformClasses.h"
#include "lime/graphics/PlatformClasses.h"
#include "lime/math/PlatformClasses.h"
#include "lime/media/PlatformClasses.h"
#include "lime/net/PlatformClasses.h"
#include "lime/system/PlatformClasses.h"
#include "lime/text/PlatformClasses.h"
#include "lime/ui/PlatformClasses.h"
#include "lime/utils/PlatformClasses.h"
#include "runtime/RuntimeClasses.h"

namespace lime {

// One line per package; the order does not matter.
void registerLayerClasses() {
  // Unlike the platform-wide registration, this keeps no done flag of its own, so each call runs
  // every registration below again.
  runtime::registerLayerClasses();
  app::registerPlatformClasses();
  graphics::registerPlatformClasses();
  math::registerPlatformClasses();
  media::registerPlatformClasses();
  net::registerPlatformClasses();
  system::registerPlatformClasses();
  text::registerPlatformClasses();
  ui::registerPlatformClasses();
  utils::registerPlatformClasses();
}

}  // namespace lime
