#include "lime/media/AudioBuffer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "lime/_internal/FileData.h"
#include "lime/utils/Bytes.h"
#include "runtime/CHandle.h"
#include "runtime/ClassBuilder.h"

namespace lime::media {

using runtime::Ref;

namespace {

// libsndfile reads through these callbacks straight from the bytes in memory.
struct MemoryFile {
  const std::uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t memLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  sf_count_t target = base + offset;
  if (target < 0) return -1;
  f->pos = target;
  return f->pos;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  if (count <= 0 || f->pos >= f->size) return 0;
  sf_count_t n = std::min(count, f->size - f->pos);
  std::memcpy(out, f->data + f->pos, static_cast<std::size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// More decoded samples than this (256 MiB of PCM) are refused.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 27;
constexpr int kMaxChannels = 64;

std::uint32_t readLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// libsndfile plays a WAV file whose data was cut off up to the cut without
// complaint. The RIFF header says how long the file is meant to be; a file
// shorter than that (one byte of slack for a missing pad byte) is truncated.
// Streaming writers leave the size 0 or all ones: those are not checked.
bool truncatedRiff(const std::uint8_t* data, std::size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  std::uint32_t declared = readLE32(data + 4);
  if (declared == 0 || declared == 0xFFFFFFFF) return false;
  return std::uint64_t{declared} + 8 > std::uint64_t{size} + 1;
}

}  // namespace

// Samples are read in blocks until the decoder stops, so memory follows the
// data actually decoded, not what a header claims. A file that yields fewer
// frames than its header announces is truncated and refused; so is one that
// yields no frames at all.
Ref<AudioBuffer> AudioBuffer::decode(const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0 || truncatedRiff(data, size)) return nullptr;
  MemoryFile memory{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info{};
  runtime::CHandle<SNDFILE, sf_close> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
  if (!file) return nullptr;
  if (info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0) return nullptr;
  // Float samples map [-1, 1] onto the 16-bit range; louder ones are clipped
  // instead of wrapping around.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

  auto buffer = runtime::make<AudioBuffer>();
  buffer->channels = info.channels;
  buffer->sampleRate = info.samplerate;
  buffer->bitsPerSample = 16;
  constexpr sf_count_t kBlockFrames = 4096;
  std::vector<short> block(static_cast<std::size_t>(kBlockFrames * info.channels));
  std::int64_t frames = 0;
  for (;;) {
    sf_count_t n = sf_readf_short(file.get(), block.data(), kBlockFrames);
    if (n <= 0) break;
    frames += n;
    if (frames * info.channels > kMaxSamples) return nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
    buffer->data.insert(buffer->data.end(), bytes, bytes + n * info.channels * sizeof(short));
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) return nullptr;
  if (frames == 0) return nullptr;
  if (info.frames != SF_COUNT_MAX && frames < info.frames) return nullptr;
  return buffer;
}

Ref<AudioBuffer> AudioBuffer::fromBytes(const Ref<utils::Bytes>& bytes) {
  if (!bytes) return nullptr;
  return decode(bytes->data.data(), bytes->data.size());
}

Ref<AudioBuffer> AudioBuffer::fromFile(const runtime::String& path) {
  if (path.isNull()) return nullptr;
  std::vector<std::uint8_t> data;
  if (_internal::readFile(path.str(), _internal::FileKind::Audio, data) != _internal::ReadStatus::Ok) {
    return nullptr;
  }
  return decode(data.data(), data.size());
}

Ref<AudioBuffer> AudioBuffer::fromFiles(const Ref<runtime::Array>& paths) {
  if (!paths) return nullptr;
  for (const runtime::Value& path : paths->items) {
    if (auto buffer = fromFile(path.toString())) return buffer;
  }
  return nullptr;
}

namespace {

// Worker side of the loads: the buffer, or the reason it could not be made.
Ref<AudioBuffer> loadOne(const runtime::String& path, std::string& failure) {
  std::vector<std::uint8_t> data;
  std::string reason = "No path given";
  if (path.isNull() ||
      _internal::readFile(path.str(), _internal::FileKind::Audio, data, &reason) != _internal::ReadStatus::Ok) {
    failure = "Cannot read file \"" + path.text() + "\": " + reason;
    return nullptr;
  }
  auto buffer = AudioBuffer::decode(data.data(), data.size());
  if (!buffer) failure = "Cannot decode audio \"" + path.text() + "\"";
  return buffer;
}

}  // namespace

Ref<app::Future<Ref<AudioBuffer>>> AudioBuffer::loadFromFile(const runtime::String& path) {
  return app::Future<Ref<AudioBuffer>>::create(
      [path]() -> Ref<AudioBuffer> {
        std::string failure;
        auto buffer = loadOne(path, failure);
        if (!buffer) runtime::throwValue(runtime::Value(failure));
        return buffer;
      },
      true);
}

// The paths are taken as strings here, on the calling thread; the worker tries
// them in order and stops at the first that decodes.
Ref<app::Future<Ref<AudioBuffer>>> AudioBuffer::loadFromFiles(const Ref<runtime::Array>& paths) {
  std::vector<runtime::String> list;
  if (paths) {
    for (const runtime::Value& path : paths->items) list.push_back(path.toString());
  }
  return app::Future<Ref<AudioBuffer>>::create(
      [list = std::move(list)]() -> Ref<AudioBuffer> {
        if (list.empty()) runtime::throwValue(runtime::Value("No audio files given"));
        std::string failures;
        for (const runtime::String& path : list) {
          std::string failure;
          if (auto buffer = loadOne(path, failure)) return buffer;
          failures += (failures.empty() ? "" : "; ") + failure;
        }
        runtime::throwValue(runtime::Value(failures));
      },
      true);
}

std::int32_t AudioBuffer::frames() const {
  if (channels <= 0) return 0;
  return static_cast<std::int32_t>(data.size() / (static_cast<std::size_t>(channels) * 2));
}

void AudioBuffer::registerClass() {
  runtime::ClassBuilder<AudioBuffer>("lime.media.AudioBuffer")
      .field("channels", &AudioBuffer::channels)
      .field("sampleRate", &AudioBuffer::sampleRate)
      .field("bitsPerSample", &AudioBuffer::bitsPerSample)
      .property("frames", &AudioBuffer::frames, nullptr)
      .staticMethod("fromBytes", &AudioBuffer::fromBytes)
      .staticMethod("fromFile", &AudioBuffer::fromFile)
      .staticMethod("fromFiles", &AudioBuffer::fromFiles)
      .staticMethod("loadFromFile", &AudioBuffer::loadFromFile)
      .staticMethod("loadFromFiles", &AudioBuffer::loadFromFiles);
}

}  // namespace lime::media
