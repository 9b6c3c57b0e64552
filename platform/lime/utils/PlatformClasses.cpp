/*
 * Registers the Bytes and Log classes when the lime.utils package is set up.
 */
#include "lime/utils/PlatformClasses.h"

#include "lime/utils/Bytes.h"
#include "lime/utils/Log.h"

namespace lime::utils {

void registerPlatformClasses() {
  Bytes::registerClass();
  Log::registerClass();
}

}  // namespace lime::utils
