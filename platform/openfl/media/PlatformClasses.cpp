#include "openfl/media/PlatformClasses.h"

#include "openfl/media/Sound.h"

namespace openfl::media {

void registerPlatformClasses() {
  Sound::registerClass();
}

}  // namespace openfl::media
