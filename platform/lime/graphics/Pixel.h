#pragma once
// The one pixel layout of image buffers: a native-endian 32-bit word 0xAARRGGBB
// whose colour is premultiplied by its alpha (cairo's CAIRO_FORMAT_ARGB32,
// SDL_PIXELFORMAT_ARGB8888). These helpers convert to and from straight colour.
#include <cstdint>
#include <cstring>

namespace lime::graphics::pixel {

// Largest image the decoders accept: 16384 on a side and 32 Mi pixels in all
// (128 MiB of pixels). Anything bigger in a file header is treated as corrupt.
inline constexpr std::int32_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

struct Straight {
  std::uint8_t r, g, b, a;
};

// c * a / 255, rounded to nearest, exact for every 8-bit pair.
inline std::uint8_t mulDiv255(std::uint32_t c, std::uint32_t a) {
  std::uint32_t t = c * a + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

inline std::uint32_t premultiply(Straight s) {
  return (std::uint32_t{s.a} << 24) | (std::uint32_t{mulDiv255(s.r, s.a)} << 16) |
         (std::uint32_t{mulDiv255(s.g, s.a)} << 8) | mulDiv255(s.b, s.a);
}

// A fully transparent pixel has no colour left: it reads as transparent black.
inline Straight unpremultiply(std::uint32_t word) {
  std::uint32_t a = word >> 24;
  auto channel = [&](int shift) -> std::uint8_t {
    std::uint32_t c = (word >> shift) & 0xFF;
    if (a == 0) return 0;
    if (a == 255) return static_cast<std::uint8_t>(c);
    std::uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
  };
  return Straight{channel(16), channel(8), channel(0), static_cast<std::uint8_t>(a)};
}

inline std::uint32_t load(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

inline void store(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

}  // namespace lime::graphics::pixel
