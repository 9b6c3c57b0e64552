/*
 * Checks how AudioBuffer turns sound files and byte blocks into interleaved 16-bit samples. Each
 * test writes its input with libsndfile into a ScratchDir and decodes it through fromFile,
 * fromBytes or fromFiles, or through the worker-based loadFromFile and loadFromFiles. It then
 * compares the result with what was written. The worker test first drains the shared main queue so
 * that work left by other tests cannot complete its futures, and it drains again before reading
 * any result.
 */
#include "lime/media/AudioBuffer.h"

#include <gtest/gtest.h>

#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/ScratchDir.h"
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lime/system/MainQueue.h"
#include "lime/utils/Bytes.h"

using lime::media::AudioBuffer;
using runtime::Value;

namespace {

namespace fs = std::filesystem;

using support::ScratchDir;

// Returns the file's bytes unchanged; a file that cannot be opened yields an empty vector, because
// the unopened stream reports end of input at once.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stereo tone: a 440 Hz sine at 44.1 kHz on the left, its negation on the right.
std::vector<short> tone(int frames) {
  std::vector<short> samples;
  for (int i = 0; i < frames; ++i) {
    // Frames are interleaved left then right, so the vector holds 2 × frames shorts; for i = 25
    // the phase is 2π·440·25/44100 ≈ 1.567 rad and sin ≈ 1, so that pair is 12000 and -12000, well
    // inside the 16-bit range.
    auto v = static_cast<short>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
    samples.push_back(v);
    samples.push_back(static_cast<short>(-v));
  }
  return samples;
}

// Writes `samples` (interleaved) with libsndfile; false when this libsndfile lacks the format.
bool writeSound(const std::string& path, int format, int channels, int rate, const std::vector<short>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  // sf_format_check turns down an unsupported format, channel count or rate before any file is
  // created.
  if (!sf_format_check(&info)) return false;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // The frame count is the sample count divided by channels, so {1, 2, 3} in mono is three frames
  // and {1, 2, 3, 4} in stereo is two; how many frames were actually written is not checked.
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
  return true;
}

// Reads the buffer's bytes as host-order 16-bit samples; 300 stereo frames hold 1200 bytes and
// give 600 shorts, and an odd trailing byte would be dropped.
std::vector<short> samplesOf(const AudioBuffer& buffer) {
  std::vector<short> out(buffer.data.size() / 2);
  std::memcpy(out.data(), buffer.data.data(), out.size() * 2);
  return out;
}

// The header's rate of 22050 must come back unchanged, and the sample values must match bit for
// bit.
TEST(AudioBuffer, WavDecodesToExact16BitSamples) {
  ScratchDir dir;
  auto samples = tone(300);
  ASSERT_TRUE(writeSound(dir.path("ramp.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, samples));
  auto buffer = AudioBuffer::fromFile(dir.path("ramp.wav"));
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->channels, 2);
  EXPECT_EQ(buffer->sampleRate, 22050);
  EXPECT_EQ(buffer->bitsPerSample, 16);
  EXPECT_EQ(buffer->frames(), 300);
  EXPECT_EQ(samplesOf(*buffer), samples);
  // The same bytes from memory, and the fields by name.
  auto fromBytes = AudioBuffer::fromBytes(runtime::make<lime::utils::Bytes>(readAll(dir.path("ramp.wav"))));
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->data, buffer->data);
  // Reading sampleRate through reflection checks that the field can be reached by name, not only
  // as a C++ member.
  EXPECT_EQ(runtime::getField(Value(fromBytes), "sampleRate").intValue(), 22050);
}

TEST(AudioBuffer, OtherFormatsBecome16BitToo) {
  ScratchDir dir;
  auto samples = tone(2000);
  struct Case {
    const char* name;
    int format;
    int tolerance;  // largest sample difference allowed
  };
  // The 16- and 24-bit integer cases must match exactly, the float case may be off by one after
  // scaling, and Vorbis is lossy, so only a broad bound applies.
  const Case cases[] = {
      {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0},
      {"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0},
      {"wavf", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},  // 1/32768 in, 32767 out
      {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1500},  // lossy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Named .bin: the decoder goes by content.
    std::string path = dir.path(std::string(c.name) + ".bin");
    ASSERT_TRUE(writeSound(path, c.format, 2, 44100, samples));
    auto buffer = AudioBuffer::fromFile(path);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->channels, 2);
    EXPECT_EQ(buffer->sampleRate, 44100);
    EXPECT_EQ(buffer->bitsPerSample, 16);
    EXPECT_EQ(buffer->frames(), 2000);
    auto decoded = samplesOf(*buffer);
    // An ASSERT here keeps the loop below from indexing past a short result.
    ASSERT_EQ(decoded.size(), samples.size());
    int worst = 0;
    // worst is the largest absolute difference over all 4000 interleaved samples (2000 frames × 2
    // channels).
    for (std::size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::abs(decoded[i] - samples[i]));
    EXPECT_LE(worst, c.tolerance);
  }
}

// Every malformed input must make fromFile return null rather than a partial buffer.
TEST(AudioBuffer, BadFilesGiveNull) {
  ScratchDir dir;
  ASSERT_TRUE(writeSound(dir.path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, tone(300)));
  // At 3000 frames, cutting the FLAC file in half lands inside its audio frames, as the case name
  // requires.
  ASSERT_TRUE(writeSound(dir.path("good.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, tone(3000)));
  auto wav = readAll(dir.path("good.wav"));
  auto flac = readAll(dir.path("good.flac"));
  // Takes the vector by value and truncates the copy, so wav and flac stay whole for the later
  // cases.
  auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", dir.path("none.wav")},
      {"empty file", dir.write("empty.wav", std::string())},
      {"text", dir.write("text.wav", std::string("RIFFnope"))},
      {"WAV cut in its header", dir.write("head.wav", cut(wav, 30))},
      {"WAV cut in its samples", dir.write("half.wav", cut(wav, wav.size() / 2))},
      {"WAV header without samples", dir.write("nodata.wav", cut(wav, 44))},
      {"FLAC cut in its frames", dir.write("half.flac", cut(flac, flac.size() / 2))},
      {"directory", dir.path("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(AudioBuffer::fromFile(c.path));
  }
  // A null path string and a null Bytes reference are turned down too.
  EXPECT_FALSE(AudioBuffer::fromFile(runtime::String()));
  EXPECT_FALSE(AudioBuffer::fromBytes(nullptr));
}

// The stereo file comes before the mono one, so channels == 2 shows that the first loadable entry
// wins, after a missing path, a bare RIFF/WAVE header and a null Value are skipped.
TEST(AudioBuffer, FromFilesTakesTheFirstThatLoads) {
  ScratchDir dir;
  ASSERT_TRUE(writeSound(dir.path("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, {1, 2, 3}));
  ASSERT_TRUE(writeSound(dir.path("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, {1, 2, 3, 4}));
  // Only the RIFF tag, a zero size and the WAVE tag: the file exists but holds nothing decodable.
  auto broken = dir.write("broken.wav", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  auto paths = [](std::vector<Value> items) { return runtime::make<runtime::Array>(std::move(items)); };
  auto first = AudioBuffer::fromFiles(
      paths({Value(dir.path("none.ogg")), Value(broken), Value(), Value(dir.path("stereo.wav")), Value(dir.path("mono.wav"))}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->channels, 2);
  // When no entry loads, and for an empty or null array, the result is null.
  EXPECT_FALSE(AudioBuffer::fromFiles(paths({Value(broken), Value(dir.path("none.ogg"))})));
  EXPECT_FALSE(AudioBuffer::fromFiles(paths({})));
  EXPECT_FALSE(AudioBuffer::fromFiles(nullptr));
}

TEST(AudioBuffer, LoadsDecodeOnAWorker) {
  ScratchDir dir;
  // Drains leftovers first, so callbacks posted by earlier tests cannot run inside this test's
  // later drain.
  lime::system::drainUntilIdle();
  ASSERT_TRUE(writeSound(dir.path("tone.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, tone(500)));
  // Begins with the Ogg page tag and stops two bytes later, so reading succeeds and decoding
  // fails.
  auto junk = dir.write("junk.ogg", std::vector<std::uint8_t>{'O', 'g', 'g', 'S', 0, 0});
  auto paths = [](std::vector<Value> items) { return runtime::make<runtime::Array>(std::move(items)); };
  auto one = AudioBuffer::loadFromFile(dir.path("tone.flac"));
  auto firstThatLoads =
      AudioBuffer::loadFromFiles(paths({Value(dir.path("none.wav")), Value(junk), Value(dir.path("tone.flac"))}));
  auto noneLoads = AudioBuffer::loadFromFiles(paths({Value(dir.path("none.wav")), Value(junk)}));
  auto empty = AudioBuffer::loadFromFiles(nullptr);
  auto undecodable = AudioBuffer::loadFromFile(junk);
  // Still pending, because nothing has drained the main queue since the load began.
  EXPECT_TRUE(one->isPending());
  lime::system::drainUntilIdle();
  ASSERT_TRUE(one->isComplete());
  EXPECT_EQ(samplesOf(*one->value()), tone(500));
  ASSERT_TRUE(firstThatLoads->isComplete());
  EXPECT_EQ(firstThatLoads->value()->frames(), 500);
  // When every path fails, the error joins each failure's message with "; " in the order given,
  // and a read failure reads differently from a decode failure.
  EXPECT_EQ(noneLoads->error().text(), "Cannot read file \"" + dir.path("none.wav") +
                                           "\": No such file or directory; Cannot decode audio \"" + junk + "\"");
  // A null array fails with its own message rather than an empty join.
  EXPECT_EQ(empty->error().text(), "No audio files given");
  EXPECT_EQ(undecodable->error().text(), "Cannot decode audio \"" + junk + "\"");
}

}  // namespace
