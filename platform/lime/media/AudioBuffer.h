#pragma once
// Decoded audio samples.
#include <cstdint>
#include <vector>

#include "runtime/Runtime.h"

namespace lime::media {

class AudioBuffer : public runtime::Object {
 public:
  std::int32_t channels = 0;
  std::int32_t sampleRate = 0;
  std::int32_t bitsPerSample = 0;
  std::vector<std::uint8_t> data;
};

void registerPlatformClasses();

}  // namespace lime::media
