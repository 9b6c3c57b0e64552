#include "lime/media/AudioBuffer.h"

namespace lime::media {

void registerPlatformClasses() {
  runtime::ClassBuilder<AudioBuffer>("lime.media.AudioBuffer")
      .field("channels", &AudioBuffer::channels)
      .field("sampleRate", &AudioBuffer::sampleRate)
      .field("bitsPerSample", &AudioBuffer::bitsPerSample);
}

}  // namespace lime::media
