#pragma once
// Fixtures for the asset layer's tests: a scratch directory, files made at
// test time (PNG, JPEG, WAV, manifests written with the project's own
// writer), a captured log and a registry put back to its start-up state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "lime/app/Application.h"
#include "lime/graphics/Image.h"
#include "lime/system/MainQueue.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Bytes.h"
#include "lime/utils/Log.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/ScratchDir.h"

namespace support {

inline const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An opaque width x height image of one colour (straight 0xAARRGGBB).
inline runtime::Ref<lime::graphics::Image> solidImage(int width, int height, std::uint32_t argb) {
  return lime::graphics::Image::create(nullptr, width, height, runtime::Value(static_cast<std::int32_t>(argb)));
}
inline std::vector<std::uint8_t> pngFile(int width, int height, std::uint32_t argb) {
  return solidImage(width, height, argb)->encodePNG()->data;
}
inline std::vector<std::uint8_t> jpegFile(int width, int height, std::uint32_t argb) {
  return solidImage(width, height, argb)->encodeJPEG(90)->data;
}

// A mono 16-bit PCM WAV of `frames` samples of a square wave.
inline std::vector<std::uint8_t> wavFile(int frames, int rate = 8000) {
  std::vector<std::uint8_t> out;
  out.reserve(44 + static_cast<std::size_t>(frames) * 2);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 2;
  tag("RIFF");
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataSize);
  for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 20) % 2 ? 8000 : -8000));
  return out;
}

// One asset entry: an anonymous object with the given fields in order.
inline runtime::Value entry(std::initializer_list<std::pair<const char*, runtime::Value>> fields) {
  auto anon = runtime::make<runtime::Anon>();
  for (const auto& [name, value] : fields) anon->setField(name, value);
  return runtime::Value(anon);
}

// A manifest made in memory.
inline runtime::Ref<lime::utils::AssetManifest> manifest(std::vector<runtime::Value> entries,
                                                         const runtime::String& rootPath = {},
                                                         const runtime::String& libraryType = {},
                                                         std::vector<runtime::Value> libraryArgs = {}) {
  auto m = lime::utils::AssetManifest::create();
  m->assets = runtime::make<runtime::Array>(std::move(entries));
  m->rootPath = rootPath;
  m->libraryType = libraryType;
  m->libraryArgs = runtime::make<runtime::Array>(std::move(libraryArgs));
  return m;
}

// The JSON text of a manifest, written with the project's own writer.
inline std::string manifestText(std::vector<runtime::Value> entries, const runtime::String& name = {},
                                const runtime::String& libraryType = {}, std::vector<runtime::Value> libraryArgs = {}) {
  auto m = manifest(std::move(entries), {}, libraryType, std::move(libraryArgs));
  m->name = name;
  return m->serialize().str();
}

// The error value of what `f` raises, as text; "<nothing raised>" otherwise.
inline std::string raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const runtime::Error& e) {
    return e.value().text();
  }
  return "<nothing raised>";
}

// The error value of a failed future, "<pending>" or "<complete>" otherwise.
template <class F>
std::string failure(const F& future) {
  if (!future) return "<no future>";
  if (future->isPending()) return "<pending>";
  if (future->isComplete()) return "<complete>";
  return future->error().text();
}

// Settles everything the worker pool and the main queue have in hand.
inline void settle() { lime::system::drainUntilIdle(); }

// Registry, application and log as at start-up; the log's printed lines are
// collected in `lines` and the level is verbose.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lime::utils::Assets::reset();
    lime::app::Application::current = nullptr;
    savedLevel_ = lime::utils::Log::level;
    savedThrow_ = lime::utils::Log::throwErrors;
    lime::utils::Log::level = lime::utils::LogLevel::VERBOSE;
    lime::utils::Log::throwErrors = true;
    lime::utils::Log::setSink([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    try {
      settle();
    } catch (...) {
    }
    lime::utils::Log::setSink(nullptr);
    lime::utils::Log::level = savedLevel_;
    lime::utils::Log::throwErrors = savedThrow_;
    lime::app::Application::current = nullptr;
    lime::utils::Assets::reset();
  }

  // The collected lines that begin with `prefix`.
  std::vector<std::string> linesFrom(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.starts_with(prefix)) out.push_back(l);
    }
    return out;
  }

  std::vector<std::string> lines;

 private:
  std::int32_t savedLevel_ = 0;
  bool savedThrow_ = true;
};

}  // namespace support
