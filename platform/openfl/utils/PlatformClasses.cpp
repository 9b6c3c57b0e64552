/*
 * Registers ByteArray and Timer with the class registry; repeating a registration keeps the first.
 */
#include "openfl/utils/PlatformClasses.h"

#include "openfl/utils/ByteArray.h"
#include "openfl/utils/Timer.h"

namespace openfl::utils {

void registerPlatformClasses() {
  ByteArray::registerClass();
  Timer::registerClass();
}

}  // namespace openfl::utils
