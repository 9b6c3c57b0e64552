#pragma once
// A sound of the display platform over decoded audio. Nothing plays it: the
// platform decodes audio but has no output.
#include "lime/media/AudioBuffer.h"
#include "openfl/events/EventDispatcher.h"

namespace openfl::media {

class Sound : public events::EventDispatcher {
 public:
  static runtime::Ref<Sound> create();
  // A sound over the buffer (shared, not copied); null for a null buffer.
  static runtime::Ref<Sound> fromAudioBuffer(const runtime::Ref<lime::media::AudioBuffer>& buffer);
  static void registerClass();

  runtime::Ref<lime::media::AudioBuffer> _buffer;
};

}  // namespace openfl::media
