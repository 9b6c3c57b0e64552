/*
 * Registers the lime.media classes with the runtime, here only AudioBuffer.
 */
#include "lime/media/PlatformClasses.h"

#include "lime/media/AudioBuffer.h"

namespace lime::media {

void registerPlatformClasses() {
  AudioBuffer::registerClass();
}

}  // namespace lime::media
