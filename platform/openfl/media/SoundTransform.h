#pragma once
#include <optional>

#include "runtime/Object.h"
#include "runtime/Ref.h"


namespace openfl::media {

// Volume (0 silent, 1 full) and pan (-1 left, 0 centre, 1 right) of a sound;
// nothing in this program plays sound, so the values are only carried.
class SoundTransform : public runtime::Object {
 public:
  static runtime::Ref<SoundTransform> create(std::optional<double> volume = {}, std::optional<double> pan = {});
  static void registerClass();

  double volume = 1;
  double pan = 0;
};

}  // namespace openfl::media
