#include "lime/graphics/Image.h"

#include <gtest/gtest.h>

#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/ScratchDir.h"
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lime/graphics/format/PNG.h"
#include "lime/math/Rectangle.h"
#include "lime/system/MainQueue.h"
#include "lime/system/ThreadPool.h"
#include "lime/math/Vector2.h"
#include "lime/utils/Bytes.h"

using lime::graphics::Image;
using lime::graphics::ImageBuffer;
using lime::graphics::ImageChannel;
using lime::utils::Bytes;
using runtime::Ref;
using runtime::Value;

namespace {

namespace fs = std::filesystem;

using support::ScratchDir;

// The fill goes in as a signed 32-bit Int, so colours with the top bit set, such as 0xFF102030,
// are passed as their two's-complement bit pattern; getPixel32 reads them back as the unsigned
// colour.
Ref<Image> blank(int w, int h, std::uint32_t argb) { return Image::create(nullptr, w, h, Value(static_cast<std::int32_t>(argb))); }

Ref<Bytes> bytesOf(std::vector<std::uint8_t> data) { return runtime::make<Bytes>(std::move(data)); }

// A PNG made by libpng's own writer, independent of Image::encodePNG.
std::vector<std::uint8_t> writePng(png_uint_32 format, int w, int h, const std::vector<std::uint8_t>& pixels,
                                   const std::vector<std::uint8_t>& colormap = {}, int colormapEntries = 0) {
  // libpng's simplified API needs the struct zeroed and carrying PNG_IMAGE_VERSION before it will
  // write.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  image.colormap_entries = colormapEntries;
  png_alloc_size_t size = 0;
  const void* cmap = colormap.empty() ? nullptr : colormap.data();
  // Checks lime.graphics.Image end to end: its buffer of premultiplied native-endian ARGB words,
  // PNG and JPEG encoding and decoding, finding the format by content, refusing corrupt, truncated
  // or implausibly large input, copyChannel's clipping and overlap handling, and loading in the
  // background. Inputs come from Image's own encoders or, to check decoding apart from them, from
  // libpng's simplified writer and libjpeg's compressor. Pixels are read back as straight ARGB
  // through getPixel32 and compared exactly, or per channel within a tolerance where
  // premultiplying or lossy compression shifts values. Background loads decode on ThreadPool
  // workers and settle only when the main queue is drained.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, cmap));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, cmap));
  // Trimmed to the size the second write reports.
  out.resize(size);
  return out;
}

// Four quadrants: red, green, blue, white; 16 x 16.
Ref<Image> quadrants() {
  auto image = blank(16, 16, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The index (y / 8) * 2 + x / 8 picks the quadrant: (12, 3) gives 1, green; (3, 12) gives 2,
      // blue; (12, 12) gives 3, white.
      static const std::uint32_t kColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
      image->setPixel32(x, y, kColours[(y / 8) * 2 + x / 8]);
    }
  }
  // Marked opaque, so a PNG encoded from it decodes as not transparent and has no chunk between
  // IHDR and IDAT.
  image->set_transparent(false);
  return image;
}

// The CRC-32 of PNG chunks.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  // CRC-32 without a table, using the reflected polynomial 0xEDB88320, starting from all ones and
  // inverted at the end; 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so
  // the polynomial is applied without a branch.
  std::uint32_t c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void expectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  // Each of the four bytes is compared on its own, so the tolerance holds per channel and alpha is
  // checked as well.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    EXPECT_NEAR(a, e, tolerance) << std::hex << "actual 0x" << actual << ", expected 0x" << expected;
  }
}

TEST(ImageBuffer, StoresPremultipliedNativeArgbWords) {
  // Red 0xFF at alpha 0x80 is stored as 0xFF * 0x80 / 0xFF = 0x80 and read back as 0xFF; two
  // pixels of 4 bytes give a stride of 8.
  auto image = blank(2, 1, 0x80FF0000);
  ASSERT_TRUE(image->buffer);
  EXPECT_TRUE(image->get_transparent());
  EXPECT_EQ(image->buffer->stride(), 8);
  EXPECT_EQ(image->buffer->getPixel(0, 0), 0x80800000u);  // half-transparent red, premultiplied
  EXPECT_EQ(image->getPixel32(1, 0), 0x80FF0000u);        // read back as straight colour
  image->setPixel32(1, 0, 0x00123456);
  EXPECT_EQ(image->buffer->getPixel(1, 0), 0u);  // no colour survives alpha 0
  std::uint32_t word = 0;
  // The first four bytes, read as one native word, equal the premultiplied ARGB value, so the
  // buffer holds words in the machine's byte order rather than a fixed byte sequence.
  std::memcpy(&word, image->buffer->data.data(), 4);
  EXPECT_EQ(word, 0x80800000u);
}

// A zero side, or a size as large as 100000 x 100000, gives an image without a buffer.
TEST(Image, ConstructorWithoutSizeHasNoBuffer) {
  EXPECT_FALSE(Image::create(nullptr, 0, 5, Value())->buffer);
  EXPECT_FALSE(Image::create(nullptr, 100000, 100000, Value())->buffer);
  // Built by name with a null fill: every pixel is 0 and rect spans the whole 3 x 2 image from the
  // origin.
  auto made = runtime::registry().findClass("lime.graphics.Image")->construct({Value(), Value(3), Value(2)});
  auto image = std::dynamic_pointer_cast<Image>(made);
  ASSERT_TRUE(image && image->buffer);
  EXPECT_EQ(image->getPixel32(2, 1), 0u);
  auto rect = runtime::getField(Value(made), "rect").as<lime::math::Rectangle>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, 0);
  EXPECT_EQ(rect->width, 3);
  EXPECT_EQ(rect->height, 2);
}

TEST(Image, PngRoundTripKeepsColourAndAlpha) {
  auto image = blank(4, 3, 0xFF102030);
  image->setPixel32(1, 0, 0x00000000);
  image->setPixel32(2, 1, 0x80FF0000);
  image->setPixel32(3, 2, 0xC0336699);
  auto png = image->encodePNG();
  ASSERT_TRUE(png);
  auto decoded = Image::fromBytes(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 4);
  EXPECT_EQ(decoded->height, 3);
  EXPECT_TRUE(decoded->get_transparent());
  EXPECT_EQ(decoded->getPixel32(0, 0), 0xFF102030u);
  EXPECT_EQ(decoded->getPixel32(1, 0), 0u);
  // At alpha 0x80, red 0xFF premultiplies to 0x80 and divides back to 0xFF.
  EXPECT_EQ(decoded->getPixel32(2, 1), 0x80FF0000u);
  // At alpha 0xC0 the premultiplied store rounds each channel, so the straight colour read back
  // may be one step off; the stored words themselves survive the round trip, as the next check
  // shows.
  expectNear(decoded->getPixel32(3, 2), 0xC0336699u, 1);
  EXPECT_EQ(decoded->buffer->data, image->buffer->data);
}

TEST(Image, DecodesPngsOfOtherColourTypes) {
  // Grey without alpha: opaque, not transparent.
  auto grey = Image::fromBytes(bytesOf(writePng(PNG_FORMAT_GRAY, 2, 1, {0x00, 0xFF})));
  ASSERT_TRUE(grey);
  EXPECT_FALSE(grey->get_transparent());
  // Grey 0x00 and 0xFF expand to black and white with full alpha.
  EXPECT_EQ(grey->getPixel32(0, 0), 0xFF000000u);
  EXPECT_EQ(grey->getPixel32(1, 0), 0xFFFFFFFFu);

  // A palette with a transparent entry (written as PLTE + tRNS).
  std::vector<std::uint8_t> colormap = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00};
  // Each colormap entry is four RGBA bytes: entry 0 is opaque red, entry 1 is blue at alpha 0. The
  // pixels use entries 0, 1, 0, and entry 1 reads back as 0 because no colour survives alpha 0.
  auto indexed = Image::fromBytes(bytesOf(writePng(PNG_FORMAT_RGBA_COLORMAP, 3, 1, {0, 1, 0}, colormap, 2)));
  ASSERT_TRUE(indexed);
  EXPECT_TRUE(indexed->get_transparent());
  EXPECT_EQ(indexed->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(indexed->getPixel32(1, 0), 0x00000000u);
  EXPECT_EQ(indexed->getPixel32(2, 0), 0xFFFF0000u);

  // Opaque RGB from the encoder: not transparent.
  auto rgb = Image::fromBytes(quadrants()->encodePNG());
  ASSERT_TRUE(rgb);
  EXPECT_FALSE(rgb->get_transparent());
  // (12, 12) lies in the white quadrant.
  EXPECT_EQ(rgb->getPixel32(12, 12), 0xFFFFFFFFu);
}

TEST(Image, JpegDecodesOpaqueColourBlocks) {
  // Lossy at quality 95, so samples sit in the middle of each quadrant, away from the borders at 8
  // where colours mix, and 12 per channel is allowed.
  auto jpeg = quadrants()->encodeJPEG(95);
  ASSERT_TRUE(jpeg);
  auto decoded = Image::fromBytes(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 16);
  EXPECT_EQ(decoded->height, 16);
  EXPECT_FALSE(decoded->get_transparent());
  expectNear(decoded->getPixel32(3, 3), 0xFFFF0000, 12);
  expectNear(decoded->getPixel32(12, 3), 0xFF00FF00, 12);
  expectNear(decoded->getPixel32(3, 12), 0xFF0000FF, 12);
  expectNear(decoded->getPixel32(12, 12), 0xFFFFFFFF, 12);
  // The anti-diagonal crosses all four quadrants, and every pixel on it must have full alpha.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded->getPixel32(i, 15 - i) >> 24, 0xFFu);
}

// A CMYK JPEG as Adobe software writes it (libjpeg adds the Adobe marker for CMYK).
std::vector<std::uint8_t> writeCmykJpeg(const std::vector<std::uint8_t>& cmyk, int w, int h) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr err{};
  // libjpeg's standard error manager ends the process on a fatal error instead of returning.
  codec.err = jpeg_std_error(&err);
  jpeg_create_compress(&codec);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  // With memory null, libjpeg allocates the output itself and updates memory and size as it grows;
  // the bytes are copied out and the buffer released with free once compression ends.
  jpeg_mem_dest(&codec, &memory, &size);
  codec.image_width = w;
  codec.image_height = h;
  // jpeg_set_defaults reads in_color_space, so the CMYK setting has to be made before that call.
  codec.input_components = 4;
  codec.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, 100, TRUE);
  jpeg_start_compress(&codec, TRUE);
  for (int y = 0; y < h; ++y) {
    // Each row is 4 * w bytes; libjpeg takes a non-const row pointer but only reads from it.
    JSAMPROW row = const_cast<JSAMPLE*>(cmyk.data() + 4 * w * y);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::vector<std::uint8_t> out(memory, memory + size);
  std::free(memory);
  return out;
}

TEST(Image, JpegInCmykBecomesRgb) {
  // Adobe CMYK holds inverted ink: 255 is no ink.
  std::vector<std::uint8_t> cmyk;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 8) cmyk.insert(cmyk.end(), {255, 0, 0, 255});  // full magenta and yellow: red
      else cmyk.insert(cmyk.end(), {255, 255, 255, 255});    // no ink: white
    }
  }
  // The decoder has to read the values as inverted ink; read as ordinary ink, 255 in every channel
  // would give black instead of white.
  auto decoded = Image::fromBytes(bytesOf(writeCmykJpeg(cmyk, 16, 8)));
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->get_transparent());
  expectNear(decoded->getPixel32(3, 4), 0xFFFF0000, 8);
  expectNear(decoded->getPixel32(12, 4), 0xFFFFFFFF, 8);
}

TEST(Image, FromFileDetectsTheFormatByContent) {
  ScratchDir dir;
  // Each file's extension names the other format, so only the content can lead to the right
  // decoder.
  auto png = dir.write("really-png.jpg", quadrants()->encodePNG()->data);
  auto jpeg = dir.write("really-jpeg.png", quadrants()->encodeJPEG(90)->data);
  auto text = dir.write("picture.png", std::string("hello"));
  auto empty = dir.write("empty.png", std::string());
  auto fromPng = Image::fromFile(png);
  ASSERT_TRUE(fromPng);
  EXPECT_EQ(fromPng->getPixel32(12, 3), 0xFF00FF00u);
  auto fromJpeg = Image::fromFile(jpeg);
  ASSERT_TRUE(fromJpeg);
  expectNear(fromJpeg->getPixel32(3, 12), 0xFF0000FF, 12);

  struct Case {
    const char* name;
    runtime::String path;
  };
  // A text file, an empty file, a missing path, a directory and a null path each give null.
  const Case cases[] = {{"text file", text}, {"empty file", empty},          {"missing file", dir.path("none.png")},
                        {"directory", dir.path("")}, {"null path", runtime::String()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Image::fromFile(c.path));
  }
}

TEST(Image, CorruptOrTruncatedDataGivesNull) {
  auto png = quadrants()->encodePNG()->data;
  auto jpeg = quadrants()->encodeJPEG(90)->data;
  ASSERT_TRUE(Image::fromBytes(bytesOf(png)));
  ASSERT_TRUE(Image::fromBytes(bytesOf(jpeg)));
  // Both helpers take the vector by value, so each case damages its own copy of png or jpeg.
  auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  auto flip = [](std::vector<std::uint8_t> v, std::size_t at) {
    v[at] ^= 0x5A;
    return v;
  };
  // The IDAT chunk of the encoder's output follows the 8-byte signature, the
  // 25-byte IHDR chunk and, for opaque output, nothing else before it.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
  };
  // 33 bytes are the signature plus the IHDR chunk; offset 18 lies in IHDR's width field, bytes 16
  // to 19.
  const Case cases[] = {
      {"no bytes", {}},
      {"PNG signature only", cut(png, 8)},
      {"PNG header only", cut(png, 33)},
      {"PNG cut in its pixel data", cut(png, png.size() / 2)},
      {"PNG without its last chunks", cut(png, png.size() - 20)},
      {"PNG with damaged pixel data", flip(png, png.size() - 20)},
      {"PNG with a damaged header", flip(png, 18)},
      {"JPEG start marker only", cut(jpeg, 3)},
      {"JPEG cut in its headers", cut(jpeg, 100)},
      {"JPEG cut in its scan", cut(jpeg, jpeg.size() - 40)},
      {"JPEG marker then text", {0xFF, 0xD8, 0xFF, 'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Image::fromBytes(bytesOf(c.data)));
  }
  EXPECT_FALSE(Image::fromBytes(nullptr));
}

TEST(Image, ForgedHugeHeaderIsRefusedWithoutDecoding) {
  // A valid IHDR for 16384 x 16384 followed by no pixel data at all.
  auto png = quadrants()->encodePNG()->data;
  std::vector<std::uint8_t> forged(png.begin(), png.begin() + 33);
  // Width at offsets 16 to 19 and height at 20 to 23, both big-endian 0x00004000 = 16384.
  forged[16] = 0x00, forged[17] = 0x00, forged[18] = 0x40, forged[19] = 0x00;
  forged[20] = 0x00, forged[21] = 0x00, forged[22] = 0x40, forged[23] = 0x00;
  // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is stored
  // big-endian at 29 to 32, so the header itself stays valid and only its size can get it refused.
  std::uint32_t crc = crc32(forged.data() + 12, 17);
  for (int i = 0; i < 4; ++i) forged[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(Image::fromBytes(bytesOf(forged)));
}

// The header's size is weighed at its bit depth and channels against what the
// file could hold compressed, before anything is allocated.
TEST(Image, DeclaredSizeIsWeighedAtItsBitDepthAndChannels) {
  // Writes the signature, IHDR length 13 and type, big-endian width and height, bit depth at 24
  // and colour type at 25; the rest is zeros with no CRC, so plausiblePNGSize is judged on these
  // fields alone. At least 26 bytes are written before the data is cut to size, so a size of 25
  // drops the colour type.
  auto header = [](std::uint32_t width, std::uint32_t height, int depth, int colour, std::size_t size) {
    std::vector<std::uint8_t> data(std::max<std::size_t>(size, 26), 0);
    const std::uint8_t start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::memcpy(data.data(), start, sizeof start);
    for (int i = 0; i < 4; ++i) {
      data[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
      data[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    data[24] = static_cast<std::uint8_t>(depth);
    data[25] = static_cast<std::uint8_t>(colour);
    data.resize(size);
    return data;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    bool plausible;
  };
  // 8192 x 4096 is 33554432 pixels: at one bit that is 4 MB raw, about 1000 times the 4 KB file,
  // and passes; a 2-bit palette doubles it to 8 MB and fails, as do 16-bit grey at 64 MB and RGBA
  // at 128 MB. 1024 x 1024 RGBA is 4 MB against 200 KB, about 20 times. Colour type 5 is not one
  // PNG defines.
  const Case cases[] = {
      {"4 KB declaring 8192x4096 RGBA", header(8192, 4096, 8, 6, 4096), false},
      {"4 KB declaring 8192x4096 16-bit grey", header(8192, 4096, 16, 0, 4096), false},
      {"4 KB declaring 8192x4096 at one bit", header(8192, 4096, 1, 0, 4096), true},
      {"4 KB declaring 8192x4096 at a 2-bit palette", header(8192, 4096, 2, 3, 4096), false},
      {"200 KB declaring 1024x1024 RGBA", header(1024, 1024, 8, 6, 200000), true},
      {"beyond the side limit", header(20000, 1, 1, 0, 1 << 20), false},
      {"zero width", header(0, 10, 8, 6, 4096), false},
      {"unknown colour type", header(10, 10, 8, 5, 4096), false},
      {"cut inside the header", header(10, 10, 8, 6, 25), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lime::graphics::format::plausiblePNGSize(c.data.data(), c.data.size()), c.plausible);
  }
}

// Every pixel of the source carries its own coordinates in its green channel
// (16 * x + y), so each destination pixel tells which source pixel reached it.
TEST(Image, CopyChannelClipsToBothImages) {
  auto source = blank(5, 4, 0);
  for (int y = 0; y < 4; ++y) {
    // Pixel (2, 3), for example, holds green 35.
    for (int x = 0; x < 5; ++x) source->setPixel32(x, y, 0xFF000000u | (16u * x + y) << 8);
  }
  struct Case {
    const char* name;
    double rx, ry, rw, rh;  // source rectangle
    double dx, dy;          // destination point
  };
  const Case cases[] = {
      {"whole source at the origin", 0, 0, 5, 4, 0, 0},
      {"inner rectangle moved", 1, 1, 2, 2, 3, 2},
      {"negative destination point", 0, 0, 3, 3, -1, -2},
      {"rectangle past the source's bottom right", 3, 2, 10, 10, 0, 0},
      {"rectangle above the source's top left", -2, -1, 4, 4, 1, 1},
      {"cut at the destination's bottom right", 0, 0, 5, 4, 4, 3},
      {"fractions cut toward zero", 0.9, 0.5, 2.7, 2.2, 1.6, 0.2},
      {"destination point outside", 0, 0, 5, 4, 6, 0},
      {"empty rectangle", 1, 1, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh destination; copying GREEN into BLUE puts the source value in
    // blue only, so a reached pixel reads 0xFF000000 plus that value, and source (0, 0) giving 0
    // still differs from an untouched 0xFF0000FF.
    auto dest = blank(6, 5, 0xFF0000FF);  // blue 0xFF everywhere
    dest->copyChannel(source, lime::math::Rectangle::create(c.rx, c.ry, c.rw, c.rh),
                      lime::math::Vector2::create(c.dx, c.dy), ImageChannel::GREEN, ImageChannel::BLUE);
    // Truncated with static_cast, as in the fractions case, where 0.9, 0.5, 2.7, 2.2, 1.6 and 0.2
    // become 0, 0, 2, 2, 1 and 0.
    const int rx = static_cast<int>(c.rx), ry = static_cast<int>(c.ry), rw = static_cast<int>(c.rw),
              rh = static_cast<int>(c.rh), dx = static_cast<int>(c.dx), dy = static_cast<int>(c.dy);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        // The copy keeps the rectangle's offset: with rx = -2, ry = -1, dx = 1, dy = 1, source (0,
        // 0) lands at (3, 2), and points outside the rectangle or the 5 x 4 source leave the
        // destination unchanged.
        int sx = x - dx + rx, sy = y - dy + ry;
        bool reached = sx >= rx && sx < rx + rw && sy >= ry && sy < ry + rh && sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
        std::uint32_t expected = reached ? 0xFF000000u | (16u * sx + sy) : 0xFF0000FFu;
        EXPECT_EQ(dest->getPixel32(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(Image, CopyChannelRedIntoAlphaOfASmallerMask) {
  auto image = quadrants();  // opaque, not transparent
  auto mask = blank(10, 6, 0);
  for (int y = 0; y < 6; ++y) {
    // Mask red is x * 25, so column 4 gives alpha 100 and column 9 gives 225 = 0xE1; the mask's
    // green and blue of 0x77 must not show up in the image.
    for (int x = 0; x < 10; ++x) mask->setPixel32(x, y, 0xFF000000u | (x * 25u) << 16 | 0x7777);
  }
  // The 10 x 6 mask covers only part of the 16 x 16 image, so only the mask's rect changes.
  image->copyChannel(mask, mask->get_rect(), lime::math::Vector2::create(0, 0), ImageChannel::RED, ImageChannel::ALPHA);
  EXPECT_EQ(image->getPixel32(0, 0), 0x00000000u);      // alpha 0 drops the colour
  EXPECT_EQ(image->getPixel32(4, 2) >> 24, 100u);       // the mask's red became alpha
  EXPECT_EQ(image->getPixel32(9, 5), 0xE100FF00u);      // colour kept under partial alpha
  EXPECT_EQ(image->buffer->getPixel(9, 5), 0xE100E100u);  // and stored premultiplied
  EXPECT_EQ(image->getPixel32(10, 5), 0xFF00FF00u);     // right of the mask: untouched
  EXPECT_EQ(image->getPixel32(7, 6), 0xFFFF0000u);      // below the mask: untouched
}

TEST(Image, CopyChannelByNameTakesEnumValuesAndWithinOneImage) {
  auto image = blank(3, 1, 0);
  image->setPixel32(0, 0, 0xFF0A0000);
  image->setPixel32(1, 0, 0xFF140000);
  image->setPixel32(2, 0, 0xFF1E0000);
  const auto* channels = runtime::registry().findEnum("lime.graphics.ImageChannel");
  ASSERT_TRUE(channels);
  // Red of pixels 0-1 into red of pixels 1-2: overlapping, so every value must be read first.
  runtime::callMethod(Value(image), "copyChannel",
                      {Value(image), Value(lime::math::Rectangle::create(0, 0, 2, 1)),
                       Value(lime::math::Vector2::create(1, 0)), Value(channels->create("RED")),
                       Value(channels->create("RED"))});
  // Had pixel 1 been written before it was read, pixel 2 would have received 0x0A instead of 0x14.
  EXPECT_EQ(image->getPixel32(1, 0), 0xFF0A0000u);
  EXPECT_EQ(image->getPixel32(2, 0), 0xFF140000u);
  // An Int channel works too; an unknown one does nothing.
  runtime::callMethod(Value(image), "copyChannel",
                      {Value(image), Value(image->get_rect()), Value(), Value(0), Value(2)});
  // A null point copies in place; channel 0 into channel 2 put pixel 2's red 0x14 into its blue.
  EXPECT_EQ(image->getPixel32(2, 0), 0xFF140014u);
  runtime::callMethod(Value(image), "copyChannel",
                      {Value(image), Value(image->get_rect()), Value(), Value(0), Value(7)});
  EXPECT_EQ(image->getPixel32(2, 0), 0xFF140014u);
}

TEST(Image, LoadFromFileDecodesOnAWorkerAndSettlesOnDrain) {
  ScratchDir dir;
  // Starts from an empty queue, so only what this test queues settles below.
  lime::system::drainUntilIdle();
  auto png = dir.write("quadrants.png", quadrants()->encodePNG()->data);
  auto text = dir.write("text.png", std::string("nope"));
  auto ok = Image::loadFromFile(png);
  auto missing = Image::loadFromFile(dir.path("missing.png"));
  auto undecodable = Image::loadFromFile(text);
  auto fromBytes = Image::loadFromBytes(quadrants()->encodeJPEG(90));
  // Blocks until every worker task has finished; their results then wait on the main queue.
  lime::system::ThreadPool::shared().waitIdle();
  // The work is done, but nothing settles before the main thread drains its queue.
  for (const auto& f : {ok, missing, undecodable, fromBytes}) EXPECT_TRUE(f->isPending());
  Ref<Image> heard;
  // A listener added after the worker finished, but before the drain, is still called with the
  // value.
  ok->onComplete([&](const Ref<Image>& image) { heard = image; });
  lime::system::drainUntilIdle();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard, ok->value());
  EXPECT_EQ(heard->getPixel32(3, 12), 0xFF0000FFu);
  ASSERT_TRUE(fromBytes->isComplete());
  EXPECT_EQ(fromBytes->value()->width, 16);
  // Read and decode failures carry different messages, and the read failure includes the system's
  // error text.
  EXPECT_EQ(missing->error().text(), "Cannot read file \"" + dir.path("missing.png") + "\": No such file or directory");
  EXPECT_EQ(undecodable->error().text(), "Cannot decode image \"" + text + "\"");

  // Only the PNG signature: the decode failure's message names no path.
  auto corruptBytes = Image::loadFromBytes(bytesOf({0x89, 'P', 'N', 'G'}));
  auto noPath = Image::loadFromFile(runtime::String());
  lime::system::drainUntilIdle();
  EXPECT_EQ(corruptBytes->error().text(), "Cannot decode image");
  // A null path appears as "null" in the message.
  EXPECT_EQ(noPath->error().text(), "Cannot read file \"null\": No path given");
  // Without bytes the future has already failed, with no drain needed.
  EXPECT_EQ(Image::loadFromBytes(nullptr)->error().text(), "No bytes given");
}

}  // namespace
