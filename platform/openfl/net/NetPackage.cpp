/*
 * Registers URLRequest and then URLLoader with the runtime's class registry.
 */
#include "openfl/net/NetPackage.h"

#include "openfl/net/URLLoader.h"
#include "openfl/net/URLRequest.h"

namespace openfl::net {

void registerPlatformClasses() {
  URLRequest::registerClass();
  URLLoader::registerClass();
}

}  // namespace openfl::net
