/*
 * Builds Sound objects and describes them to the script runtime, where the class extends
 * EventDispatcher and its decoded buffer is the field __buffer.
 */
#include "openfl/media/Sound.h"

#include "runtime/ClassBuilder.h"

namespace openfl::media {

using runtime::Ref;

Ref<Sound> Sound::create() { return runtime::make<Sound>(); }

Ref<Sound> Sound::fromAudioBuffer(const Ref<lime::media::AudioBuffer>& buffer) {
  // A null buffer yields no sound rather than one without audio.
  if (!buffer) return nullptr;
  auto sound = create();
  sound->_buffer = buffer;
  return sound;
}

void Sound::registerClass() {
  runtime::ClassBuilder<Sound>("openfl.media.Sound")
      .base<events::EventDispatcher>()
      .constructor(&Sound::create)
      .field("__buffer", &Sound::_buffer)
      .staticMethod("fromAudioBuffer", &Sound::fromAudioBuffer);
}

}  // namespace openfl::media
