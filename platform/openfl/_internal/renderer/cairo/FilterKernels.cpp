#include "openfl/_internal/renderer/cairo/FilterKernels.h"

#include <algorithm>
#include <cmath>

namespace openfl::_internal::renderer::cairo::kernels {

namespace {

// The mean of a box of 2r+1 samples from their sum, rounded, in 16-bit fixed point.
struct BoxMean {
  explicit BoxMean(int r) : mul((1u << 16) / static_cast<std::uint32_t>(2 * r + 1)) {}
  std::uint8_t operator()(std::uint32_t sum) const {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum * mul + 32768) >> 16));
  }
  std::uint32_t mul;
};

// One box pass along each row, from `src` into `dst`: a running sum per
// channel over the samples i-r..i+r. The row is read through a copy with
// r+1 zero samples on each side, so samples outside count as 0 without a test.
void boxRows(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int rowBytes, int channels, int r,
             std::vector<std::uint8_t>& padded) {
  const BoxMean mean(r);
  const std::size_t pad = static_cast<std::size_t>(r + 1) * channels;
  const std::size_t rowLength = static_cast<std::size_t>(width) * channels;
  padded.assign(rowLength + 2 * pad, 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(src + static_cast<std::size_t>(y) * rowBytes, rowLength, padded.begin() + pad);
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * rowBytes;
    for (int c = 0; c < channels; ++c) {
      // p[k] is sample k - (r + 1) of this channel.
      const std::uint8_t* p = padded.data() + c;
      std::uint32_t sum = 0;
      for (int k = r + 1; k <= 2 * r + 1; ++k) sum += p[k * channels];
      for (int i = 0; i < width; ++i) {
        out[i * channels + c] = mean(sum);
        sum += p[(i + 2 * r + 2) * channels];
        sum -= p[(i + 1) * channels];
      }
    }
  }
}

// One box pass down each column, from `src` into `dst`, row by row: the
// running sums of all columns advance together over contiguous bytes.
void boxColumns(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int rowBytes, int channels,
                int r, std::vector<std::uint32_t>& sums) {
  const BoxMean mean(r);
  const int n = width * channels;
  auto row = [&](int y) { return src + static_cast<std::size_t>(y) * rowBytes; };
  sums.assign(static_cast<std::size_t>(n), 0);
  for (int y = 0; y <= r && y < height; ++y) {
    const std::uint8_t* in = row(y);
    for (int i = 0; i < n; ++i) sums[i] += in[i];
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * rowBytes;
    for (int i = 0; i < n; ++i) out[i] = mean(sums[i]);
    if (y + r + 1 < height) {
      const std::uint8_t* in = row(y + r + 1);
      for (int i = 0; i < n; ++i) sums[i] += in[i];
    }
    if (y - r >= 0) {
      const std::uint8_t* in = row(y - r);
      for (int i = 0; i < n; ++i) sums[i] -= in[i];
    }
  }
}

// The passes go back and forth between `data` and a scratch copy, so no
// line is copied before it is read; the result ends in `data`.
void boxBlur(std::uint8_t* data, int width, int height, int rowBytes, int channels, const BlurAmount& blur) {
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(height) * rowBytes);
  std::vector<std::uint32_t> sums;
  std::vector<std::uint8_t> padded;
  std::uint8_t* current = data;
  std::uint8_t* other = scratch.data();
  for (int pass = 0; pass < blur.passes; ++pass) {
    if (blur.radiusX > 0) {
      boxRows(current, other, width, height, rowBytes, channels, blur.radiusX, padded);
      std::swap(current, other);
    }
    if (blur.radiusY > 0) {
      boxColumns(current, other, width, height, rowBytes, channels, blur.radiusY, sums);
      std::swap(current, other);
    }
  }
  if (current == data) return;
  const std::size_t rowLength = static_cast<std::size_t>(width) * channels;
  for (int y = 0; y < height; ++y) {
    std::copy_n(current + static_cast<std::size_t>(y) * rowBytes, rowLength, data + static_cast<std::size_t>(y) * rowBytes);
  }
}

// Rounded to the nearest byte, halves up (all values here are 0 or more).
std::uint8_t clampByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v + 0.5);
}

}  // namespace

void blurPixels(PixelBuffer& p, const BlurAmount& blur) {
  boxBlur(reinterpret_cast<std::uint8_t*>(p.data), p.width, p.height, p.stride * 4, 4, blur);
}

void blurPlane(std::vector<std::uint8_t>& plane, int width, int height, const BlurAmount& blur) {
  boxBlur(plane.data(), width, height, width, 1, blur);
}

void colorMatrix(PixelBuffer& p, const std::array<double, 20>& m) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      std::uint32_t& px = p.at(x, y);
      double a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      if (a > 0) {
        r = r * 255 / a;
        g = g * 255 / a;
        b = b * 255 / a;
      }
      double nr = m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4];
      double ng = m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9];
      double nb = m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14];
      double na = m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19];
      std::uint8_t oa = clampByte(na);
      double f = oa / 255.0;
      px = (std::uint32_t(oa) << 24) | (std::uint32_t(clampByte(std::clamp(nr, 0.0, 255.0) * f)) << 16) |
           (std::uint32_t(clampByte(std::clamp(ng, 0.0, 255.0) * f)) << 8) |
           std::uint32_t(clampByte(std::clamp(nb, 0.0, 255.0) * f));
    }
  }
}

// Outer: the shadow lies under the object (or alone, for knockout and
// hideObject). Inner: the shadow of the object's inverse, kept inside the
// object and laid over it (or alone, for knockout and hideObject).
void shadow(PixelBuffer& p, const Shadow& s) {
  const int w = p.width, h = p.height;
  // The object's alpha, shifted; an inner shadow uses its inverse, taken
  // after the blur so that everything outside the layer counts as empty.
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    int sy = y - s.offsetY;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      int sx = x - s.offsetX;
      if (sx < 0 || sx >= w) continue;
      std::uint8_t a = p.at(sx, sy) >> 24;
      plane[y * w + x] = a;
    }
  }
  blurPlane(plane, w, h, s.blur);
  if (s.inner) {
    for (std::uint8_t& v : plane) v = static_cast<std::uint8_t>(255 - v);
  }
  const double cr = ((s.color >> 16) & 0xFF) / 255.0, cg = ((s.color >> 8) & 0xFF) / 255.0,
               cb = (s.color & 0xFF) / 255.0;
  // Per byte value: the byte as a fraction, and the shadow's coverage for a
  // blurred alpha; looked up, not divided, once per pixel.
  std::array<double, 256> unit{}, coverage{};
  for (int v = 0; v < 256; ++v) {
    unit[v] = v / 255.0;
    coverage[v] = std::min(1.0, v * s.strength / 255.0) * std::clamp(s.alpha, 0.0, 1.0);
  }
  // An outer shadow leaves the pixels it does not reach, and opaque ones, as they are.
  const bool outer = !s.inner && !s.knockout && !s.hideObject;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t& px = p.at(x, y);
      if (outer && (plane[y * w + x] == 0 || (px >> 24) == 0xFF)) continue;
      double sa = unit[px >> 24];
      double g = coverage[plane[y * w + x]];
      if (s.inner) g *= sa;
      double keep;  // how much of the object stays
      double ga = g;
      if (s.inner) {
        keep = (s.knockout || s.hideObject) ? 0 : 1 - ga;
      } else if (s.knockout) {
        ga = g * (1 - sa);
        keep = 0;
      } else if (s.hideObject) {
        keep = 0;
      } else {
        ga = g * (1 - sa);
        keep = 1;
      }
      double oa = ga + sa * keep;
      double orr = cr * ga + unit[(px >> 16) & 0xFF] * keep;
      double og = cg * ga + unit[(px >> 8) & 0xFF] * keep;
      double ob = cb * ga + unit[px & 0xFF] * keep;
      px = (std::uint32_t(clampByte(oa * 255)) << 24) | (std::uint32_t(clampByte(orr * 255)) << 16) |
           (std::uint32_t(clampByte(og * 255)) << 8) | std::uint32_t(clampByte(ob * 255));
    }
  }
}

}  // namespace openfl::_internal::renderer::cairo::kernels
