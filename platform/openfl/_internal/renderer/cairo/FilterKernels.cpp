#include "openfl/_internal/renderer/cairo/FilterKernels.h"

#include <algorithm>
#include <cmath>

namespace openfl::_internal::renderer::cairo::kernels {

namespace {

// One box pass along a line of `n` samples of `channels` interleaved bytes,
// `step` bytes apart; `tmp` holds a copy of the line.
void boxLine(std::uint8_t* line, int n, int step, int channels, int r, std::vector<std::uint8_t>& tmp) {
  tmp.resize(static_cast<std::size_t>(n) * channels);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < channels; ++c) tmp[i * channels + c] = line[i * step + c];
  }
  const std::uint32_t mul = (1u << 16) / static_cast<std::uint32_t>(2 * r + 1);
  for (int c = 0; c < channels; ++c) {
    std::uint32_t sum = 0;
    for (int i = 0; i <= r && i < n; ++i) sum += tmp[i * channels + c];
    for (int i = 0; i < n; ++i) {
      line[i * step + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum * mul + 32768) >> 16));
      int add = i + r + 1, drop = i - r;
      if (add < n) sum += tmp[add * channels + c];
      if (drop >= 0) sum -= tmp[drop * channels + c];
    }
  }
}

void boxBlur(std::uint8_t* data, int width, int height, int rowBytes, int channels, const BlurAmount& blur) {
  std::vector<std::uint8_t> tmp;
  for (int pass = 0; pass < blur.passes; ++pass) {
    if (blur.radiusX > 0) {
      for (int y = 0; y < height; ++y) boxLine(data + y * rowBytes, width, channels, channels, blur.radiusX, tmp);
    }
    if (blur.radiusY > 0) {
      for (int x = 0; x < width; ++x) boxLine(data + x * channels, height, rowBytes, channels, blur.radiusY, tmp);
    }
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
  // An outer shadow leaves the pixels it does not reach, and opaque ones, as they are.
  const bool outer = !s.inner && !s.knockout && !s.hideObject;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t& px = p.at(x, y);
      if (outer && (plane[y * w + x] == 0 || (px >> 24) == 0xFF)) continue;
      double sa = (px >> 24) / 255.0;
      double g = std::min(1.0, plane[y * w + x] * s.strength / 255.0) * std::clamp(s.alpha, 0.0, 1.0);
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
      double orr = cr * ga + ((px >> 16) & 0xFF) / 255.0 * keep;
      double og = cg * ga + ((px >> 8) & 0xFF) / 255.0 * keep;
      double ob = cb * ga + (px & 0xFF) / 255.0 * keep;
      px = (std::uint32_t(clampByte(oa * 255)) << 24) | (std::uint32_t(clampByte(orr * 255)) << 16) |
           (std::uint32_t(clampByte(og * 255)) << 8) | std::uint32_t(clampByte(ob * 255));
    }
  }
}

}  // namespace openfl::_internal::renderer::cairo::kernels
