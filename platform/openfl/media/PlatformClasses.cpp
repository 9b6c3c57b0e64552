/*
 * Registers Sound and then SoundTransform with the runtime's class registry.
 */
#include "openfl/media/PlatformClasses.h"

#include "openfl/media/Sound.h"
#include "openfl/media/SoundTransform.h"

namespace openfl::media {

void registerPlatformClasses() {
  Sound::registerClass();
  SoundTransform::registerClass();
}

}  // namespace openfl::media
