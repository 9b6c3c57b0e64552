/*
 * Registers SoundTransform with the runtime's class registry, and no other class.
 */
#include "openfl/media/MediaPackage.h"

#include "openfl/media/SoundTransform.h"

namespace openfl::media {

void registerPlatformClasses() { SoundTransform::registerClass(); }

}  // namespace openfl::media
