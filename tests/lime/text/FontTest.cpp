/*
 * Checks how Font reads a TrueType file or byte block through FreeType and fills in its name,
 * metrics and glyph face. The tests rely on two system font files at fixed paths. They cover
 * fromFile and fromBytes, and construct() on a Font whose path, id or name was set beforehand.
 * They also cover the local asset hook, the sharing of one face among fonts with identical bytes,
 * and loadFromFile, whose future completes on a main-queue drain.
 */
#include "lime/text/Font.h"

#include <gtest/gtest.h>

#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/ScratchDir.h"
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lime/system/MainQueue.h"
#include "lime/utils/Bytes.h"

using lime::text::Font;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace {

namespace fs = std::filesystem;

// Absolute paths to installed fonts; the tests fail if these files are absent.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDotGothic = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";

// A file that cannot be opened yields an empty vector.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using support::ScratchDir;

TEST(Font, FromFileGivesFamilyNameAndMetrics) {
  struct Case {
    const char* path;
    const char* family;
    std::int32_t unitsPerEM;
  };
  const Case cases[] = {{kDejaVu, "DejaVu Sans", 2048}, {kDotGothic, "DotGothic16", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto font = Font::fromFile(c.path);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, c.family);
    EXPECT_EQ(font->unitsPerEM, c.unitsPerEM);
    ASSERT_TRUE(font->face());
    // The ascender is copied from the FreeType face, in font units.
    EXPECT_EQ(font->ascender, font->face()->ascender);
    EXPECT_GT(font->ascender, 0);
    EXPECT_LT(font->descender, 0);
    // The descender is negative, so ascender - descender is the full extent, and the line height
    // must not be below it.
    EXPECT_GE(font->height, font->ascender - font->descender);
    EXPECT_GT(font->numGlyphs, 100);
    EXPECT_EQ(font->_fontPath, c.path);
    // fontData holds the whole file: its size equals the file's size.
    EXPECT_EQ(font->fontData().size(), fs::file_size(c.path));
  }
  // The Japanese pixel font has the kana the mascot shows.
  auto gothic = Font::fromFile(kDotGothic);
  EXPECT_NE(FT_Get_Char_Index(gothic->face(), 0x3042), 0u);  // あ
}

TEST(Font, ConstructorKeepsAGivenNameAndThePathAsGiven) {
  ScratchDir dir;
  // Writes a copy under a name unlike its family name, so a name kept from before construct can be
  // told apart from one read from the file.
  dir.write("k8x12L.ttf", readAll(kDotGothic));
  fs::path cwd = fs::current_path();
  // The relative path resolves only while the scratch directory is the working directory; the old
  // one is restored before any expectation runs.
  fs::current_path(dir.root());
  auto font = runtime::make<Font>();
  font->_fontPath = "k8x12L.ttf";
  font->name = "k8x12L";
  font->construct(String());
  fs::current_path(cwd);
  EXPECT_TRUE(font->hasGlyphData());
  // A name set before construct is kept instead of being replaced by the file's family name.
  EXPECT_EQ(font->name, "k8x12L");
  EXPECT_EQ(font->_fontPath, "k8x12L.ttf");
  EXPECT_EQ(font->_fontPathWithoutDirectory, "k8x12L.ttf");
  EXPECT_EQ(font->unitsPerEM, 1000);

  // By name: the constructor with a name and nothing to load.
  auto named = runtime::registry().findClass("lime.text.Font")->construct({Value("Plain")});
  EXPECT_EQ(runtime::getField(Value(named), "name").text(), "Plain");
  EXPECT_FALSE(std::dynamic_pointer_cast<Font>(named)->hasGlyphData());
}

TEST(Font, UnreadableFilesLeaveTheFontWithoutGlyphs) {
  ScratchDir dir;
  auto dejavu = readAll(kDejaVu);
  ASSERT_GT(dejavu.size(), 100000u);
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", dir.path("missing.ttf")},
      {"empty file", dir.write("empty.ttf", std::string())},
      {"text file", dir.write("text.ttf", std::string("not a font"))},
      {"cut after its header", dir.write("head.ttf", std::vector<std::uint8_t>(dejavu.begin(), dejavu.begin() + 300))},
      {"cut near its end", dir.write("tail.ttf", std::vector<std::uint8_t>(dejavu.begin(), dejavu.end() - 100))},
      {"directory", dir.root()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Font::fromFile(c.path));
    auto font = runtime::make<Font>();
    font->_fontPath = c.path;
    // construct on an unreadable file must not throw, and it leaves the name, units per em and
    // face at their defaults.
    EXPECT_NO_THROW(font->construct(String()));
    EXPECT_FALSE(font->hasGlyphData());
    EXPECT_TRUE(font->name.isNull());
    EXPECT_EQ(font->unitsPerEM, 0);
    EXPECT_FALSE(font->face());
  }
  EXPECT_FALSE(Font::fromFile(String()));
}

TEST(Font, FromBytesDecodesWithoutAPath) {
  auto font = Font::fromBytes(runtime::make<lime::utils::Bytes>(readAll(kDejaVu)));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "DejaVu Sans");
  // Decoded from memory, the font has no path.
  EXPECT_TRUE(font->_fontPath.isNull());
  // Three arbitrary bytes are not a font.
  EXPECT_FALSE(Font::fromBytes(runtime::make<lime::utils::Bytes>(std::vector<std::uint8_t>{1, 2, 3})));
  EXPECT_FALSE(Font::fromBytes(nullptr));
}

// One file read under two paths is held once; another file gets its own face.
TEST(Font, FontsOfTheSameBytesShareOneFace) {
  ScratchDir dir;
  auto dejavu = readAll(kDejaVu);
  std::string copy = dir.write("copy.ttf", std::string(dejavu.begin(), dejavu.end()));
  auto original = Font::fromFile(kDejaVu);
  auto copied = Font::fromFile(copy);
  auto fromBytes = Font::fromBytes(runtime::make<lime::utils::Bytes>(dejavu));
  auto other = Font::fromFile(kDotGothic);
  ASSERT_TRUE(original && copied && fromBytes && other);
  // The copy and the in-memory bytes share the original's face, so faces are matched by content
  // rather than by path, while each Font keeps its own path.
  EXPECT_EQ(copied->face(), original->face());
  EXPECT_EQ(fromBytes->face(), original->face());
  EXPECT_EQ(copied->_fontPath.str(), copy);
  EXPECT_NE(other->face(), original->face());
  EXPECT_EQ(other->name, "DotGothic16");
}

TEST(Font, FontIdIsDecodedFromTheLocalAsset) {
  // The hook is global; it is saved here and restored before the expectations run.
  auto saved = Font::localAssetBytes;
  Font::localAssetBytes = [](const String& id) -> Ref<lime::utils::Bytes> {
    if (id == "fonts/dejavu") return runtime::make<lime::utils::Bytes>(readAll(kDejaVu));
    return nullptr;
  };
  auto font = runtime::make<Font>();
  font->_fontID = "fonts/dejavu";
  font->_fontPath = kDotGothic;  // not used: the asset wins
  font->construct(String());
  auto fallback = runtime::make<Font>();
  fallback->_fontID = "fonts/none";
  fallback->_fontPath = kDotGothic;  // no such asset: the file is read
  fallback->construct(String());
  Font::localAssetBytes = saved;
  EXPECT_EQ(font->name, "DejaVu Sans");
  EXPECT_EQ(fallback->name, "DotGothic16");
}

TEST(Font, LoadFromFileDecodesOnAWorker) {
  ScratchDir dir;
  lime::system::drainUntilIdle();
  auto dejavu = readAll(kDejaVu);
  // The first half of the file, so reading succeeds and decoding fails.
  auto cut = dir.write("cut.ttf", std::vector<std::uint8_t>(dejavu.begin(), dejavu.begin() + dejavu.size() / 2));
  auto ok = Font::loadFromFile(kDotGothic);
  auto missing = Font::loadFromFile(dir.path("missing.ttf"));
  auto truncated = Font::loadFromFile(cut);
  // Pending until the main queue is drained.
  EXPECT_TRUE(ok->isPending());
  lime::system::drainUntilIdle();
  ASSERT_TRUE(ok->isComplete());
  auto font = ok->value();
  EXPECT_EQ(font->name, "DotGothic16");
  EXPECT_EQ(font->unitsPerEM, 1000);
  EXPECT_EQ(font->_fontPath, kDotGothic);
  EXPECT_EQ(font->_fontPathWithoutDirectory, "DotGothic16-Regular.ttf");
  EXPECT_NE(FT_Get_Char_Index(font->face(), 0x3042), 0u);
  // A read failure carries the system's reason; a file that reads but does not parse gives the
  // decode message instead.
  EXPECT_EQ(missing->error().text(), "Cannot read file \"" + dir.path("missing.ttf") + "\": No such file or directory");
  EXPECT_EQ(truncated->error().text(), "Cannot decode font \"" + cut + "\"");
}

}  // namespace
