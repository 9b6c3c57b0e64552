#pragma once
// Decoded audio: WAV, Ogg Vorbis and FLAC (and whatever else libsndfile reads,
// told apart by content), always as 16-bit PCM. No playback.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lime/app/Future.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace lime::utils {
class Bytes;
}

namespace lime::media {

class AudioBuffer : public runtime::Object {
 public:
  static void registerClass();
  // Null for a missing, unreadable, truncated or undecodable file.
  static runtime::Ref<AudioBuffer> fromBytes(const runtime::Ref<utils::Bytes>& bytes);
  static runtime::Ref<AudioBuffer> fromFile(const runtime::String& path);
  // The first path of the array whose file decodes; null when none does.
  static runtime::Ref<AudioBuffer> fromFiles(const runtime::Ref<runtime::Array>& paths);
  // The decoder behind them, for raw memory.
  static runtime::Ref<AudioBuffer> decode(const std::uint8_t* data, std::size_t size);
  // fromFile and fromFiles on a worker thread; the future settles on the main
  // thread in a later MainQueue drain. A file fails with "Cannot read file \""
  // + path + "\": " + the reason, or "Cannot decode audio \"" + path + "\"";
  // a list in which no file loads fails with those messages joined by "; "
  // ("No audio files given" for an empty or null list).
  static runtime::Ref<app::Future<runtime::Ref<AudioBuffer>>> loadFromFile(const runtime::String& path);
  static runtime::Ref<app::Future<runtime::Ref<AudioBuffer>>> loadFromFiles(const runtime::Ref<runtime::Array>& paths);

  // Sample frames (one sample per channel each).
  std::int32_t frames() const;

  std::int32_t channels = 0;
  std::int32_t sampleRate = 0;
  std::int32_t bitsPerSample = 0;
  // Interleaved signed 16-bit samples in native byte order, channels per frame.
  std::vector<std::uint8_t> data;
};

}  // namespace lime::media
