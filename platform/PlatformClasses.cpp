/*
 * Registers the classes of every platform package once per process: the runtime's first, then the
 * lime and openfl packages in the fixed order listed below. Later calls return at once, so any
 * entry point may call it without knowing whether another already has.
 */
#include "PlatformClasses.h"

#include "lime/app/Application.h"
#include "lime/graphics/Image.h"
#include "lime/math/Rectangle.h"
#include "lime/media/AudioBuffer.h"
#include "lime/net/HTTPRequest.h"
#include "lime/text/Font.h"
#include "lime/system/System.h"
#include "lime/ui/Window.h"
#include "lime/utils/Bytes.h"
#include "openfl/display/DisplayPackage.h"
#include "openfl/events/EventsPackage.h"
#include "openfl/geom/GeomPackage.h"
#include "openfl/net/NetPackage.h"
#include "openfl/media/Sound.h"
#include "openfl/text/TextPackage.h"
#include "runtime/Runtime.h"

void registerPlatformClasses() {
  // The flag is set before any registration runs, so a call made again from inside one of the
  // package registrations returns at once instead of starting the whole sequence a second time.
  static bool done = false;
  if (done) return;
  done = true;
  runtime::registerClasses();
  lime::utils::registerPlatformClasses();
  lime::math::registerPlatformClasses();
  lime::graphics::registerPlatformClasses();
  lime::media::registerPlatformClasses();
  lime::text::registerPlatformClasses();
  lime::net::registerPlatformClasses();
  openfl::geom::registerPlatformClasses();
  openfl::events::registerPlatformClasses();
  openfl::net::registerPlatformClasses();
  lime::ui::registerPlatformClasses();
  lime::app::registerPlatformClasses();
  lime::system::registerPlatformClasses();
  openfl::display::registerPlatformClasses();
  openfl::text::registerPlatformClasses();
  openfl::media::registerPlatformClasses();
}
