#include "lime/_internal/FileData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/net/HTTPRequest.h"
#include "lime/system/MainQueue.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "openfl/_internal/text/FontConfig.h"
#include "support/Fonts.h"
#include "support/ScratchDir.h"

using lime::_internal::FileKind;
using lime::_internal::ReadStatus;
using runtime::String;

namespace {

struct Place {
  const char* name;
  std::string path;
  ReadStatus status;
  const char* reason;
};

// Paths that name no regular file. Opening the FIFO (no writer) would wait
// forever, reading /dev/zero would never end: both must be refused unopened.
std::vector<Place> placesOf(const support::ScratchDir& dir) {
  const std::string fifo = dir.path("font.ttf");
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.path("loop-b"), dir.path("loop-a"));
  std::filesystem::create_symlink(dir.path("loop-a"), dir.path("loop-b"));
  std::filesystem::create_symlink(dir.path("nothing"), dir.path("dangling"));
  std::filesystem::create_symlink(fifo, dir.path("to-fifo"));
  return {
      {"FIFO", fifo, ReadStatus::Unreadable, "Invalid argument"},
      {"link to a FIFO", dir.path("to-fifo"), ReadStatus::Unreadable, "Invalid argument"},
      {"endless device", "/dev/zero", ReadStatus::Unreadable, "Invalid argument"},
      {"directory", dir.root(), ReadStatus::Unreadable, "Is a directory"},
      {"symlink loop", dir.path("loop-a"), ReadStatus::Unreadable, "Too many levels of symbolic links"},
      {"dangling link", dir.path("dangling"), ReadStatus::Missing, "No such file or directory"},
      {"missing", dir.path("missing"), ReadStatus::Missing, "No such file or directory"},
  };
}

// A ceiling of one kind lowered for one test.
class CeilingFor {
 public:
  CeilingFor(FileKind kind, std::uint64_t bytes) : kind_(kind), saved_(lime::_internal::fileCeiling(kind)) {
    lime::_internal::setFileCeiling(kind, bytes);
  }
  ~CeilingFor() { lime::_internal::setFileCeiling(kind_, saved_); }
  CeilingFor(const CeilingFor&) = delete;
  CeilingFor& operator=(const CeilingFor&) = delete;

 private:
  FileKind kind_;
  std::uint64_t saved_;
};

// Every reader by path that reports why it failed, with the kind whose
// ceiling it reads under. Each gives the error value of its load (null when
// it loaded).
struct Reader {
  const char* name;
  FileKind kind;
  std::function<runtime::Value(const String& path)> load;
};

template <typename FutureRef>
runtime::Value errorOf(const FutureRef& future) {
  lime::system::drainUntilIdle();
  return future->error();
}

std::vector<Reader> readers() {
  return {
      {"bytes", FileKind::Bytes, [](const String& p) { return errorOf(lime::utils::Bytes::loadFromFile(p)); }},
      {"manifest", FileKind::Manifest,
       [](const String& p) { return errorOf(lime::utils::AssetManifest::loadFromFile(p, String())); }},
      {"text", FileKind::Text,
       [](const String& p) { return errorOf(lime::net::HTTPRequest::create(p)->load(String())); }},
      {"image", FileKind::Image, [](const String& p) { return errorOf(lime::graphics::Image::loadFromFile(p)); }},
      {"audio", FileKind::Audio, [](const String& p) { return errorOf(lime::media::AudioBuffer::loadFromFile(p)); }},
      {"font", FileKind::Font, [](const String& p) { return errorOf(lime::text::Font::loadFromFile(p)); }},
  };
}

std::string tooLarge(const std::string& path, std::uint64_t ceiling) {
  return "Cannot read file \"" + path + "\": File too large (more than " + std::to_string(ceiling) + " bytes)";
}

}  // namespace

TEST(FileData, OnlyRegularFilesAreOpened) {
  support::ScratchDir dir;
  const std::string file = dir.write("data.bin", std::string("abc"));
  std::vector<std::uint8_t> data;
  EXPECT_EQ(lime::_internal::checkFile(file, FileKind::Bytes), ReadStatus::Ok);
  ASSERT_EQ(lime::_internal::readFile(file, FileKind::Bytes, data), ReadStatus::Ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), "abc");
  for (const Place& place : placesOf(dir)) {
    SCOPED_TRACE(place.name);
    std::string checked, read;
    EXPECT_EQ(lime::_internal::checkFile(place.path, FileKind::Bytes, &checked), place.status);
    EXPECT_EQ(checked, place.reason);
    data.assign(3, 1);
    EXPECT_EQ(lime::_internal::readFile(place.path, FileKind::Bytes, data, &read), place.status);
    EXPECT_EQ(read, place.reason);
    EXPECT_TRUE(data.empty());
  }
}

// Every reader by path answers a FIFO or a device as it answers an unreadable
// file, synchronously and on a worker, instead of waiting in open().
TEST(FileData, EveryReaderByPathRefusesWhatIsNoRegularFile) {
  support::ScratchDir dir;
  for (const Place& place : placesOf(dir)) {
    SCOPED_TRACE(place.name);
    const String path(place.path);
    EXPECT_FALSE(lime::utils::Bytes::fromFile(path));
    EXPECT_FALSE(lime::graphics::Image::fromFile(path));
    EXPECT_FALSE(lime::text::Font::fromFile(path));
    EXPECT_FALSE(lime::media::AudioBuffer::fromFile(path));
    auto font = runtime::make<lime::text::Font>();
    font->_fontPath = path;
    font->construct(String());
    EXPECT_FALSE(font->hasGlyphData());

    const std::string message = "Cannot read file \"" + place.path + "\": " + place.reason;
    auto bytes = lime::utils::Bytes::loadFromFile(path);
    auto image = lime::graphics::Image::loadFromFile(path);
    auto loadedFont = lime::text::Font::loadFromFile(path);
    auto audio = lime::media::AudioBuffer::loadFromFile(path);
    auto text = lime::net::HTTPRequest::create(path)->load(String());
    lime::system::drainUntilIdle();
    for (const runtime::Value& error :
         {bytes->error(), image->error(), loadedFont->error(), audio->error(), text->error()}) {
      EXPECT_EQ(error.text(), message);
    }
  }
}

// A file of exactly its kind's ceiling is read (whatever its decoder then
// makes of it); one byte more is refused unread, naming the file.
TEST(FileData, EachKindReadsUpToItsCeiling) {
  support::ScratchDir dir;
  const std::string file = dir.write("asset", std::string(100, 'x'));
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    {
      CeilingFor ceiling(reader.kind, 100);
      EXPECT_NE(reader.load(String(file)).text(), tooLarge(file, 100));
      EXPECT_FALSE(reader.load(String(file)).text().starts_with("Cannot read file"));
    }
    CeilingFor ceiling(reader.kind, 99);
    EXPECT_EQ(reader.load(String(file)).text(), tooLarge(file, 99));
    // Another kind's ceiling is not this reader's.
    for (const Reader& other : readers()) {
      if (other.kind == reader.kind) continue;
      EXPECT_NE(other.load(String(file)).text(), tooLarge(file, 99)) << other.name;
    }
  }
  std::vector<std::uint8_t> data;
  std::string reason;
  CeilingFor ceiling(FileKind::Bytes, 100);
  EXPECT_EQ(lime::_internal::readFile(file, FileKind::Bytes, data, &reason), ReadStatus::Ok);
  EXPECT_EQ(data.size(), 100u);
  EXPECT_TRUE(lime::utils::Bytes::fromFile(String(file)));
  CeilingFor lower(FileKind::Bytes, 99);
  EXPECT_EQ(lime::_internal::checkFile(file, FileKind::Bytes, &reason), ReadStatus::Unreadable);
  EXPECT_EQ(reason, "File too large (more than 99 bytes)");
  EXPECT_FALSE(lime::utils::Bytes::fromFile(String(file)));
  EXPECT_TRUE(lime::utils::Bytes::fromFileOf(String(file), FileKind::Text)) << "the text ceiling is its own";
  CeilingFor manifest(FileKind::Manifest, 99);
  EXPECT_FALSE(lime::utils::AssetManifest::fromFile(String(file), String()));
}

// The synchronous font reads and the text engine's registration of a real font.
TEST(FileData, FontsAreReadAndRegisteredUpToTheirCeiling) {
  const std::string font = testsupport::kDejaVuSans;
  const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(font));
  auto& engine = openfl::_internal::text::FontConfig::instance();
  {
    CeilingFor ceiling(FileKind::Font, size - 1);
    EXPECT_FALSE(lime::text::Font::fromFile(String(font)));
    EXPECT_FALSE(engine.registerFile(font, "CeilingTestFontRefused"));
  }
  CeilingFor ceiling(FileKind::Font, size);
  EXPECT_TRUE(lime::text::Font::fromFile(String(font)));
  EXPECT_TRUE(engine.registerFile(font, "CeilingTestFontRead"));
}

// A sparse file of 6 GiB takes no room on disk; reading it would take 6 GiB
// of memory. Every reader refuses it from its size alone.
TEST(FileData, AHugeSparseFileIsRefusedUnread) {
  support::ScratchDir dir;
  const std::string file = dir.write("huge", std::string("\x89PNG\r\n\x1a\n"));
  std::filesystem::resize_file(file, std::uint64_t{6} << 30);
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(reader.load(String(file)).text(), tooLarge(file, lime::_internal::fileCeiling(reader.kind)));
  }
  EXPECT_FALSE(lime::utils::Bytes::fromFile(String(file)));
  EXPECT_FALSE(lime::graphics::Image::fromFile(String(file)));
  EXPECT_FALSE(lime::text::Font::fromFile(String(file)));
  EXPECT_FALSE(lime::media::AudioBuffer::fromFile(String(file)));
  EXPECT_FALSE(openfl::_internal::text::FontConfig::instance().registerFile(file, "CeilingTestHuge"));
}

// A file whose size stat() does not tell (the kernel's files say 0) is
// still stopped at the ceiling while it is read.
TEST(FileData, AFileLongerThanItsStatedSizeStopsAtTheCeiling) {
  std::vector<std::uint8_t> data;
  std::string reason;
  CeilingFor ceiling(FileKind::Text, 16);
  EXPECT_EQ(lime::_internal::readFile("/proc/self/maps", FileKind::Text, data, &reason), ReadStatus::Unreadable);
  EXPECT_EQ(reason, "File too large (more than 16 bytes)");
  EXPECT_TRUE(data.empty());
}
