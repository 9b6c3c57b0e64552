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

// Deflate expands at most about 1032:1, and no PNG pixel takes less than one
// bit, so a header promising more pixels than this cannot be backed by the
// data that follows. Checking it first keeps a forged header from costing a
// large allocation before libpng finds the data missing.
bool plausibleSize(png_uint_32 width, png_uint_32 height, std::size_t fileSize) {
  if (width == 0 || height == 0) return false;
  if (width > static_cast<png_uint_32>(pixel::kMaxSide) || height > static_cast<png_uint_32>(pixel::kMaxSide)) {
    return false;
  }
  std::int64_t pixels = std::int64_t{width} * height;
  if (pixels > pixel::kMaxPixels) return false;
  return pixels <= 8 * (1100 * static_cast<std::int64_t>(fileSize) + 65536);
}

}  // namespace

bool isPNG(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

// The simplified libpng interface keeps libpng's setjmp/longjmp error handling
// inside libpng (png_safe_execute) and reports failures as return values, so no
// jump ever crosses these C++ frames. Rows are read as straight RGBA bytes and
// premultiplied in place into the buffer's native words.
runtime::Ref<ImageBuffer> decodePNG(const std::uint8_t* data, std::size_t size) {
  if (!isPNG(data, size)) return nullptr;
  ImageGuard guard;
  png_image& image = guard.image;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  if (!plausibleSize(image.width, image.height, size)) return nullptr;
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
