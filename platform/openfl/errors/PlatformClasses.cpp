/*
 * Registers the four error classes with the runtime, the base Error before its three subclasses.
 */
#include "openfl/errors/PlatformClasses.h"

#include "openfl/errors/Error.h"

namespace openfl::errors {

void registerPlatformClasses() {
  Error::registerClass();
  ArgumentError::registerClass();
  RangeError::registerClass();
  TypeError::registerClass();
}

}  // namespace openfl::errors
