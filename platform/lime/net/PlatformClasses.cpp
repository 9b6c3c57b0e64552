/*
 * Registers the lime.net classes with the runtime, here only HTTPRequest.
 */
#include "lime/net/PlatformClasses.h"

#include "lime/net/HTTPRequest.h"

namespace lime::net {

void registerPlatformClasses() {
  HTTPRequest::registerClass();
}

}  // namespace lime::net
