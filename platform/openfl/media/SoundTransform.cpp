/*
 * Builds SoundTransform objects and exposes volume and pan to scripts as plain read-write fields.
 */
#include "openfl/media/SoundTransform.h"

#include "runtime/ClassBuilder.h"

namespace openfl::media {

runtime::Ref<SoundTransform> SoundTransform::create(std::optional<double> volume, std::optional<double> pan) {
  auto t = runtime::make<SoundTransform>();
  // An absent volume gives 1 and an absent pan 0, the same as the member defaults; given values
  // are stored as they come, unclamped.
  t->volume = volume.value_or(1);
  t->pan = pan.value_or(0);
  return t;
}

void SoundTransform::registerClass() {
  runtime::ClassBuilder<SoundTransform>("openfl.media.SoundTransform")
      .constructor(&SoundTransform::create)
      .field("volume", &SoundTransform::volume)
      .field("pan", &SoundTransform::pan);
}

}  // namespace openfl::media
