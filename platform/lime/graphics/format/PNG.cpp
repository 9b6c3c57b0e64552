#include "lime/graphics/format/PNG.h"

#include <png.h>

#include <cstring>

#include "lime/graphics/Pixel.h"

namespace lime::graphics::format {

namespace {

// Frees what libpng allocated for the image on every way out.
struct ImageGuard {
  png_image image{};
  ImageGuard() { image.version = PNG_IMAGE_VERSION; }
  ~ImageGuard() { png_image_free(&image); }
  ImageGuard(const ImageGuard&) = delete;
  ImageGuard& operator=(const ImageGuard&) = delete;
};

std::uint32_t bigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool isPNG(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

// Deflate expands at most about 1032:1, so the rows a header promises (a
// filter byte plus the row's pixels at the header's bit depth and channel
// count) cannot be backed by less data than that. The header is the IHDR
// chunk, which must come first: width, height, bit depth, colour type.
bool plausiblePNGSize(const std::uint8_t* data, std::size_t size) {
  if (!isPNG(data, size) || size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  std::uint32_t width = bigEndian(data + 16);
  std::uint32_t height = bigEndian(data + 20);
  if (width == 0 || height == 0) return false;
  if (width > static_cast<std::uint32_t>(pixel::kMaxSide) || height > static_cast<std::uint32_t>(pixel::kMaxSide)) {
    return false;
  }
  if (std::int64_t{width} * height > pixel::kMaxPixels) return false;
  int channels = 0;
  switch (data[25]) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette index
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: return false;
  }
  std::int64_t rowBits = std::int64_t{width} * data[24] * channels;
  std::int64_t rows = std::int64_t{height} * (1 + (rowBits + 7) / 8);
  return rows <= 1100 * static_cast<std::int64_t>(size) + 65536;
}

// The simplified libpng interface keeps libpng's setjmp/longjmp error handling
// inside libpng (png_safe_execute) and reports failures as return values, so no
// jump ever crosses these C++ frames. Rows are read as straight RGBA bytes and
// premultiplied in place into the buffer's native words.
runtime::Ref<ImageBuffer> decodePNG(const std::uint8_t* data, std::size_t size) {
  if (!isPNG(data, size)) return nullptr;
  ImageGuard guard;
  png_image& image = guard.image;
  // Checked first, so that a forged header costs neither a large allocation
  // nor a long decode before libpng finds the data missing.
  if (!plausiblePNGSize(data, size)) return nullptr;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;

  auto buffer = ImageBuffer::create(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  if (!buffer) return nullptr;
  if (!png_image_finish_read(&image, nullptr, buffer->data.data(), buffer->stride(), nullptr)) return nullptr;

  std::uint8_t* p = buffer->data.data();
  std::uint8_t* end = p + buffer->data.size();
  for (; p < end; p += 4) pixel::store(p, pixel::premultiply(pixel::Straight{p[0], p[1], p[2], p[3]}));
  buffer->transparent = hasAlpha;
  return buffer;
}

std::vector<std::uint8_t> encodePNG(const ImageBuffer& buffer) {
  if (buffer.width <= 0 || buffer.height <= 0) return {};
  const bool alpha = buffer.transparent;
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<std::uint8_t> straight(static_cast<std::size_t>(buffer.width) * buffer.height * channels);
  const std::uint8_t* src = buffer.data.data();
  std::uint8_t* dst = straight.data();
  for (std::size_t i = 0, n = static_cast<std::size_t>(buffer.width) * buffer.height; i < n; ++i, src += 4) {
    pixel::Straight s = pixel::unpremultiply(pixel::load(src));
    *dst++ = s.r;
    *dst++ = s.g;
    *dst++ = s.b;
    if (alpha) *dst++ = s.a;
  }

  ImageGuard guard;
  png_image& image = guard.image;
  image.width = static_cast<png_uint_32>(buffer.width);
  image.height = static_cast<png_uint_32>(buffer.height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(buffer.width * channels);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), stride, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), stride, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace lime::graphics::format
