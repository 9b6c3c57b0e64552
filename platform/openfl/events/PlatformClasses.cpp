/*
 * Registers the event classes of openfl.events with the runtime in one call.
 */
#include "openfl/events/PlatformClasses.h"

#include "openfl/events/ErrorEvent.h"
#include "openfl/events/Event.h"
#include "openfl/events/EventDispatcher.h"
#include "openfl/events/FullScreenEvent.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/events/ProgressEvent.h"
#include "openfl/events/TimerEvent.h"

namespace openfl::events {

void registerPlatformClasses() {
  // Event comes first, ahead of the classes that name it as their base in their registerClass.
  Event::registerClass();
  EventDispatcher::registerClass();
  MouseEvent::registerClass();
  ProgressEvent::registerClass();
  TimerEvent::registerClass();
  FullScreenEvent::registerClass();
  ErrorEvent::registerClass();
  IOErrorEvent::registerClass();
  UncaughtErrorEvent::registerClass();
}

}  // namespace openfl::events
