#include "openfl/utils/PlatformClasses.h"

#include "openfl/utils/Timer.h"

namespace openfl::utils {

void registerPlatformClasses() {
  Timer::registerClass();
}

}  // namespace openfl::utils
