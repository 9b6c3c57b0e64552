/*
 * Makes pixel buffers of four bytes per pixel, wraps them in Image objects, and converts between
 * the straight ARGB that callers pass and the premultiplied words the buffer stores. Images come
 * from a size and fill colour, from decoded PNG or JPEG data read now, or later through a Future
 * whose work runs on the thread pool. An Image shares its buffer by Ref and keeps its own width
 * and height, copied from the buffer whenever one is given. copyChannel clips a rectangle against
 * both images before moving one channel. The registration functions expose these members to the
 * runtime under their lime.graphics names.
 */
#include "lime/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lime/_internal/FileData.h"
#include "lime/graphics/Pixel.h"
#include "lime/graphics/format/JPEG.h"
#include "lime/graphics/format/PNG.h"
#include "lime/math/Rectangle.h"
#include "lime/math/Vector2.h"
#include "lime/utils/Bytes.h"
#include "runtime/ClassBuilder.h"

namespace lime::graphics {

using runtime::Ref;

// ---------------------------------------------------------------- ImageBuffer

Ref<ImageBuffer> ImageBuffer::create(std::int32_t width, std::int32_t height) {
  // The area is taken in 64 bits so two large sides cannot wrap before being compared with
  // pixel::kMaxPixels. A zero side passes and gives an empty data vector.
  if (width < 0 || height < 0 || width > pixel::kMaxSide || height > pixel::kMaxSide ||
      std::int64_t{width} * height > pixel::kMaxPixels) {
    return nullptr;
  }
  auto buffer = runtime::make<ImageBuffer>();
  buffer->width = width;
  buffer->height = height;
  // Every byte starts at zero; a 3 by 2 buffer holds 24 bytes.
  buffer->data.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return buffer;
}

// There is no bounds check here: callers keep x and y inside. Rows are reached through stride():
// with a stride of 12, pixel (2, 1) starts at byte 12 + 8 = 20.
std::uint32_t ImageBuffer::getPixel(std::int32_t x, std::int32_t y) const {
  return pixel::load(data.data() + static_cast<std::size_t>(y) * stride() + 4 * static_cast<std::size_t>(x));
}

void ImageBuffer::setPixel(std::int32_t x, std::int32_t y, std::uint32_t premultipliedArgb) {
  pixel::store(data.data() + static_cast<std::size_t>(y) * stride() + 4 * static_cast<std::size_t>(x),
               premultipliedArgb);
}

// ---------------------------------------------------------------------- Image

Ref<Image> Image::create(const Ref<ImageBuffer>& buffer, std::int32_t width, std::int32_t height,
                         const runtime::Value& color) {
  // For a non-positive size, or a size ImageBuffer::create rejects, this stays an Image with no
  // buffer and its default sizes.
  auto image = runtime::make<Image>();
  if (buffer) {
    // A given buffer is shared, not copied. The width, height and colour arguments are then
    // ignored.
    image->buffer = buffer;
    image->width = buffer->width;
    image->height = buffer->height;
    return image;
  }
  if (width <= 0 || height <= 0) return image;
  auto fresh = ImageBuffer::create(width, height);
  if (!fresh) return image;
  // A fresh image is marked transparent whether or not a colour fills it.
  fresh->transparent = true;
  if (!color.isNull()) {
    // The colour is straight ARGB: 0x80FF0000 gives r 255, g 0, b 0 and a 128. premultiply turns
    // that into the one word stored in every pixel. Without a colour the zeroed bytes stay.
    auto argb = static_cast<std::uint32_t>(color.toInt());
    std::uint32_t word = pixel::premultiply(pixel::Straight{static_cast<std::uint8_t>(argb >> 16),
                                                            static_cast<std::uint8_t>(argb >> 8),
                                                            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
    for (std::size_t i = 0; i < fresh->data.size(); i += 4) pixel::store(fresh->data.data() + i, word);
  }
  image->buffer = fresh;
  image->width = width;
  image->height = height;
  return image;
}

// The format is told by the data's first bytes, never by a file name.
Ref<ImageBuffer> Image::decode(const std::uint8_t* data, std::size_t size) {
  // PNG is tried first. Data that neither check accepts gives null.
  if (format::isPNG(data, size)) return format::decodePNG(data, size);
  if (format::isJPEG(data, size)) return format::decodeJPEG(data, size);
  return nullptr;
}

Ref<Image> Image::fromBytes(const Ref<utils::Bytes>& bytes) {
  if (!bytes) return nullptr;
  auto buffer = decode(bytes->data.data(), bytes->data.size());
  // Undecodable bytes give null, not an empty image.
  return buffer ? create(buffer, 0, 0, runtime::Value()) : nullptr;
}

Ref<Image> Image::fromFile(const runtime::String& path) {
  if (path.isNull()) return nullptr;
  std::vector<std::uint8_t> data;
  // Any status but Ok gives null, and the reason is dropped, unlike in loadFromFile.
  if (_internal::readFile(path.str(), _internal::FileKind::Image, data) != _internal::ReadStatus::Ok) {
    return nullptr;
  }
  auto buffer = decode(data.data(), data.size());
  return buffer ? create(buffer, 0, 0, runtime::Value()) : nullptr;
}

// The worker reads and decodes into objects no other thread knows yet; the
// future hands them to the main thread.
Ref<app::Future<Ref<Image>>> Image::loadFromFile(const runtime::String& path) {
  return app::Future<Ref<Image>>::create(
      [path]() -> Ref<Image> {
        std::vector<std::uint8_t> data;
        // This text is used only when the path is null, because the || then skips readFile.
        std::string reason = "No path given";
        if (path.isNull() ||
            _internal::readFile(path.str(), _internal::FileKind::Image, data, &reason) != _internal::ReadStatus::Ok) {
          // A thrown value inside the work becomes the future's error value in Future::create, so
          // the caller receives this text.
          runtime::throwValue(runtime::Value("Cannot read file \"" + path.text() + "\": " + reason));
        }
        auto buffer = decode(data.data(), data.size());
        if (!buffer) runtime::throwValue(runtime::Value("Cannot decode image \"" + path.text() + "\""));
        return create(buffer, 0, 0, runtime::Value());
      },
      true);
}

// The bytes are copied here, on the calling thread, so that the worker never
// reads an object the main thread may change meanwhile.
Ref<app::Future<Ref<Image>>> Image::loadFromBytes(const Ref<utils::Bytes>& bytes) {
  // Null bytes give an already failed future, and no work is queued.
  if (!bytes) return app::Future<Ref<Image>>::withError(runtime::Value("No bytes given"));
  return app::Future<Ref<Image>>::create(
      [data = bytes->data]() -> Ref<Image> {
        auto buffer = decode(data.data(), data.size());
        if (!buffer) runtime::throwValue(runtime::Value("Cannot decode image"));
        return create(buffer, 0, 0, runtime::Value());
      },
      true);
}

Ref<math::Rectangle> Image::get_rect() const { return math::Rectangle::create(0, 0, width, height); }

bool Image::get_transparent() const { return buffer && buffer->transparent; }

void Image::set_transparent(bool value) {
  if (buffer) buffer->transparent = value;
}

namespace {

// A rectangle coordinate as a whole pixel: fractions are cut toward zero and
// values far out of range are held where they cannot overflow the sums below.
std::int64_t toPixel(double v) {
  // Example: 2.9 gives 2, -2.9 gives -2, and 1e20 is held at 2^30.
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 1 << 30;
  return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

bool validChannel(ImageChannel c) {
  // Convert can yield any integer, including -1 for unknown values. This check keeps such values
  // away from the default branches, which would treat them as alpha.
  return c == ImageChannel::RED || c == ImageChannel::GREEN || c == ImageChannel::BLUE || c == ImageChannel::ALPHA;
}

std::uint8_t readChannel(pixel::Straight s, ImageChannel c) {
  switch (c) {
    case ImageChannel::RED: return s.r;
    case ImageChannel::GREEN: return s.g;
    case ImageChannel::BLUE: return s.b;
    default: return s.a;
  }
}

void writeChannel(pixel::Straight& s, ImageChannel c, std::uint8_t v) {
  switch (c) {
    case ImageChannel::RED: s.r = v; break;
    case ImageChannel::GREEN: s.g = v; break;
    case ImageChannel::BLUE: s.b = v; break;
    default: s.a = v; break;
  }
}

}  // namespace

// The source rectangle is first cut to the source image, then placed at
// destPoint (shifted by whatever was cut from its top-left side) and cut to
// this image. Channel values are taken as straight colour: each pixel written
// is un-premultiplied, given its new channel and premultiplied again, so a new
// alpha scales the pixel's colour. Colour under alpha 0 is not kept (it reads
// back as 0). The values are gathered before any is written, so a copy within
// one image reads only original pixels. A missing image or rectangle, or an
// unknown channel, leaves the image as it is.
void Image::copyChannel(const Ref<Image>& sourceImage, const Ref<math::Rectangle>& sourceRect,
                        const Ref<math::Vector2>& destPoint, ImageChannel sourceChannel, ImageChannel destChannel) {
  if (!buffer || !sourceImage || !sourceImage->buffer || !sourceRect) return;
  if (!validChannel(sourceChannel) || !validChannel(destChannel)) return;
  const ImageBuffer& src = *sourceImage->buffer;

  // Example: with a rect at x -3 of width 8 on a 10-wide source, and destPoint x 0 into an 8-wide
  // image, dx becomes 3 and sx0 becomes 0. sx1 is min(5, 10) = 5, then min(5, 0 + 8 - 3) = 5.
  // Columns 0 to 4 land on 3 to 7.
  std::int64_t sx0 = toPixel(sourceRect->x), sy0 = toPixel(sourceRect->y);
  // A negative width or height counts as zero, so the copy is empty.
  std::int64_t sx1 = sx0 + std::max<std::int64_t>(0, toPixel(sourceRect->width));
  std::int64_t sy1 = sy0 + std::max<std::int64_t>(0, toPixel(sourceRect->height));
  std::int64_t dx = destPoint ? toPixel(destPoint->x) : 0, dy = destPoint ? toPixel(destPoint->y) : 0;
  // Cut to the source, moving the destination along.
  if (sx0 < 0) dx -= sx0, sx0 = 0;
  if (sy0 < 0) dy -= sy0, sy0 = 0;
  sx1 = std::min<std::int64_t>(sx1, src.width);
  sy1 = std::min<std::int64_t>(sy1, src.height);
  // Cut to the destination, moving the source along.
  if (dx < 0) sx0 -= dx, dx = 0;
  if (dy < 0) sy0 -= dy, dy = 0;
  // The cut is against what remains of this image to the right of dx and below dy, measured from
  // sx0 and sy0.
  sx1 = std::min<std::int64_t>(sx1, sx0 + (buffer->width - dx));
  sy1 = std::min<std::int64_t>(sy1, sy0 + (buffer->height - dy));
  // Nothing is written when clipping leaves no area, for example when destPoint lies past this
  // image.
  if (sx1 <= sx0 || sy1 <= sy0) return;

  // After clipping, w and h are at most the source's sides, so they fit in 32 bits.
  const auto w = static_cast<std::int32_t>(sx1 - sx0), h = static_cast<std::int32_t>(sy1 - sy0);
  // One byte per clipped pixel holds the gathered values. When sourceImage is this image, the
  // second loop writes only after every read has finished.
  std::vector<std::uint8_t> values(static_cast<std::size_t>(w) * h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint32_t word = src.getPixel(static_cast<std::int32_t>(sx0) + x, static_cast<std::int32_t>(sy0) + y);
      values[static_cast<std::size_t>(y) * w + x] = readChannel(pixel::unpremultiply(word), sourceChannel);
    }
  }
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const auto px = static_cast<std::int32_t>(dx) + x, py = static_cast<std::int32_t>(dy) + y;
      // Alpha 0 loses colour on this round trip, and writing ALPHA rescales the colour already
      // stored.
      pixel::Straight s = pixel::unpremultiply(buffer->getPixel(px, py));
      writeChannel(s, destChannel, values[static_cast<std::size_t>(y) * w + x]);
      buffer->setPixel(px, py, pixel::premultiply(s));
    }
  }
}

std::uint32_t Image::getPixel32(std::int32_t x, std::int32_t y) const {
  // A missing buffer or an out-of-range coordinate returns 0.
  if (!buffer || x < 0 || y < 0 || x >= buffer->width || y >= buffer->height) return 0;
  pixel::Straight s = pixel::unpremultiply(buffer->getPixel(x, y));
  // The straight channels are packed as 0xAARRGGBB, the same layout setPixel32 and create read.
  return (std::uint32_t{s.a} << 24) | (std::uint32_t{s.r} << 16) | (std::uint32_t{s.g} << 8) | s.b;
}

void Image::setPixel32(std::int32_t x, std::int32_t y, std::uint32_t argb) {
  // Writes outside the image or on an image without a buffer are ignored.
  if (!buffer || x < 0 || y < 0 || x >= buffer->width || y >= buffer->height) return;
  buffer->setPixel(x, y,
                   pixel::premultiply(pixel::Straight{static_cast<std::uint8_t>(argb >> 16),
                                                      static_cast<std::uint8_t>(argb >> 8),
                                                      static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)}));
}

// This is a deep copy: the new buffer gets its own data, and the Image sizes are copied as they
// stand.
Ref<Image> Image::clone() const {
  auto copy = runtime::make<Image>();
  copy->width = width;
  copy->height = height;
  if (buffer) {
    copy->buffer = runtime::make<ImageBuffer>();
    copy->buffer->width = buffer->width;
    copy->buffer->height = buffer->height;
    copy->buffer->transparent = buffer->transparent;
    copy->buffer->data = buffer->data;
  }
  return copy;
}

Ref<utils::Bytes> Image::encodePNG() const {
  if (!buffer) return nullptr;
  auto data = format::encodePNG(*buffer);
  // Empty encoder output is taken as failure and gives null.
  return data.empty() ? nullptr : runtime::make<utils::Bytes>(std::move(data));
}

Ref<utils::Bytes> Image::encodeJPEG(std::int32_t quality) const {
  if (!buffer) return nullptr;
  auto data = format::encodeJPEG(*buffer, quality);
  return data.empty() ? nullptr : runtime::make<utils::Bytes>(std::move(data));
}

// ------------------------------------------------------------- registration

void ImageBuffer::registerClass() {
  // stride is read-only: the setter is null.
  runtime::ClassBuilder<ImageBuffer>("lime.graphics.ImageBuffer")
      .field("width", &ImageBuffer::width)
      .field("height", &ImageBuffer::height)
      .field("transparent", &ImageBuffer::transparent)
      .property("stride", &ImageBuffer::stride, nullptr);
}

// With the enum its channel arguments take by name.
void Image::registerClass() {
  // Convert casts an enum value's index to ImageChannel, so the order of these constructors must
  // stay in step with the enum's values.
  runtime::EnumBuilder("lime.graphics.ImageChannel")
      .constructor("RED")
      .constructor("GREEN")
      .constructor("BLUE")
      .constructor("ALPHA");
  // The runtime constructor is Image::create, taking buffer, width, height and colour in that
  // order.
  runtime::ClassBuilder<Image>("lime.graphics.Image")
      .constructor(&Image::create)
      .field("buffer", &Image::buffer)
      .field("width", &Image::width)
      .field("height", &Image::height)
      .property("rect", &Image::get_rect, nullptr)
      .property("transparent", &Image::get_transparent, &Image::set_transparent)
      .method("copyChannel", &Image::copyChannel)
      .method("getPixel32", &Image::getPixel32)
      .method("setPixel32", &Image::setPixel32)
      .method("clone", &Image::clone)
      .method("encodePNG", &Image::encodePNG)
      .method("encodeJPEG", &Image::encodeJPEG)
      .staticMethod("fromBytes", &Image::fromBytes)
      .staticMethod("fromFile", &Image::fromFile)
      .staticMethod("loadFromBytes", &Image::loadFromBytes)
      .staticMethod("loadFromFile", &Image::loadFromFile);
}

}  // namespace lime::graphics

lime::graphics::ImageChannel runtime::Convert<lime::graphics::ImageChannel>::from(const runtime::Value& v) {
  using lime::graphics::ImageChannel;
  // Integers are cast without a check. copyChannel rejects anything that is not a known channel.
  if (v.isInt()) return static_cast<ImageChannel>(v.intValue());
  if (auto e = v.as<runtime::EnumValue>()) {
    // Only values of this exact enum are accepted. A value of any other enum falls through to -1.
    if (e->enumInfo->name() == "lime.graphics.ImageChannel") return static_cast<ImageChannel>(e->index);
  }
  // -1 matches no channel, so copyChannel leaves the image unchanged.
  return static_cast<ImageChannel>(-1);
}
