#include "lime/_internal/FileData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/net/HTTPRequest.h"
#include "lime/system/MainQueue.h"
#include "lime/text/Font.h"
#include "lime/utils/Bytes.h"
#include "support/ScratchDir.h"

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

}  // namespace

TEST(FileData, OnlyRegularFilesAreOpened) {
  support::ScratchDir dir;
  const std::string file = dir.write("data.bin", std::string("abc"));
  std::vector<std::uint8_t> data;
  EXPECT_EQ(lime::_internal::checkRegularFile(file), ReadStatus::Ok);
  ASSERT_EQ(lime::_internal::readFile(file, data), ReadStatus::Ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), "abc");
  for (const Place& place : placesOf(dir)) {
    SCOPED_TRACE(place.name);
    std::string checked, read;
    EXPECT_EQ(lime::_internal::checkRegularFile(place.path, &checked), place.status);
    EXPECT_EQ(checked, place.reason);
    data.assign(3, 1);
    EXPECT_EQ(lime::_internal::readFile(place.path, data, &read), place.status);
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
