#include "openfl/_internal/renderer/cairo/FilterKernels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lime/system/EndRequest.h"
#include "lime/utils/Log.h"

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

// Pixels [x0, x1) x [y0, y1) of a plane; outside it every sample is 0.
struct Region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  // Grown by (dx, dy) on each side, within [0, width) x [0, height).
  Region grown(int dx, int dy, int width, int height) const {
    return {std::max(0, x0 - dx), std::max(0, y0 - dy), std::min(width, x1 + dx), std::min(height, y1 + dy)};
  }
};

// The smallest region holding every sample that is not 0.
Region nonZero(const std::uint8_t* data, int width, int height, int rowBytes, int channels) {
  Region r{width, height, 0, 0};
  const int n = width * channels;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * rowBytes;
    int first = 0;
    while (first < n && row[first] == 0) ++first;
    if (first == n) continue;
    int last = n - 1;
    while (row[last] == 0) --last;
    r.x0 = std::min(r.x0, first / channels);
    r.x1 = std::max(r.x1, last / channels + 1);
    r.y0 = std::min(r.y0, y);
    r.y1 = y + 1;
  }
  return r.empty() ? Region{} : r;
}

// The planes a blur goes back and forth between, their layout, and whether
// the last pass changed any sample.
struct Planes {
  int width, height, rowBytes, channels;
  bool changed = false;
};

// One box pass along the rows of `region`, from `src` into `dst`: a running
// sum per channel over the samples i-r..i+r. Each row is read through a copy
// with r+1 zero samples beyond each end of the region, so samples outside
// count as 0 without a test.
// The channel count is a constant, so that the channels' steps unroll.
template <int channels>
void boxRows(const std::uint8_t* src, std::uint8_t* dst, Planes& planes, const Region& region, int r,
             std::vector<std::uint8_t>& padded) {
  const BoxMean mean(r);
  const int n = region.x1 - region.x0;
  padded.assign(static_cast<std::size_t>(n + 2 * r + 2) * channels, 0);
  // padded sample k is sample region.x0 + k - (r + 1) of the row.
  const int from = std::max(0, region.x0 - r - 1), to = std::min(planes.width, region.x1 + r + 1);
  const std::size_t offset = static_cast<std::size_t>(from - (region.x0 - r - 1)) * channels;
  for (int y = region.y0; y < region.y1; ++y) {
    lime::system::EndRequest::checkpoint();
    const std::uint8_t* in = src + static_cast<std::size_t>(y) * planes.rowBytes;
    std::copy(in + static_cast<std::size_t>(from) * channels, in + static_cast<std::size_t>(to) * channels,
              padded.begin() + static_cast<std::ptrdiff_t>(offset));
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * planes.rowBytes + static_cast<std::size_t>(region.x0) * channels;
    const std::uint8_t* before = in + static_cast<std::size_t>(region.x0) * channels;
    // All channels advance together: one sum per channel, side by side.
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 2 * r + 1; ++k) {
      for (int c = 0; c < channels; ++c) sum[c] += padded[k * channels + c];
    }
    std::uint8_t diff = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* enter = padded.data() + (i + 2 * r + 2) * channels;
      const std::uint8_t* leave = padded.data() + (i + 1) * channels;
      for (int c = 0; c < channels; ++c) {
        const std::uint8_t v = mean(sum[c]);
        diff |= static_cast<std::uint8_t>(v ^ before[i * channels + c]);
        out[i * channels + c] = v;
        sum[c] += enter[c];
        sum[c] -= leave[c];
      }
    }
    planes.changed = planes.changed || diff != 0;
  }
}

// One box pass down the columns of `region`, from `src` into `dst`, row by
// row: the running sums of all columns advance together over contiguous bytes.
void boxColumns(const std::uint8_t* src, std::uint8_t* dst, Planes& planes, const Region& region, int r,
                std::vector<std::uint32_t>& sums) {
  const BoxMean mean(r);
  const int n = (region.x1 - region.x0) * planes.channels;
  const std::size_t left = static_cast<std::size_t>(region.x0) * planes.channels;
  auto row = [&](int y) { return src + static_cast<std::size_t>(y) * planes.rowBytes + left; };
  sums.assign(static_cast<std::size_t>(n), 0);
  for (int y = std::max(0, region.y0 - r); y <= region.y0 + r && y < planes.height; ++y) {
    const std::uint8_t* in = row(y);
    for (int i = 0; i < n; ++i) sums[i] += in[i];
  }
  for (int y = region.y0; y < region.y1; ++y) {
    lime::system::EndRequest::checkpoint();
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * planes.rowBytes + left;
    const std::uint8_t* before = row(y);
    std::uint8_t diff = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t v = mean(sums[i]);
      diff |= static_cast<std::uint8_t>(v ^ before[i]);
      out[i] = v;
    }
    planes.changed = planes.changed || diff != 0;
    if (y + r + 1 < planes.height) {
      const std::uint8_t* in = row(y + r + 1);
      for (int i = 0; i < n; ++i) sums[i] += in[i];
    }
    if (y - r >= 0) {
      const std::uint8_t* in = row(y - r);
      for (int i = 0; i < n; ++i) sums[i] -= in[i];
    }
  }
}

// Takes the pixels one pass over `region` costs from the budget; false, with
// one warning in the process's life, when they are not left.
bool spend(FilterBudget* budget, const Region& region) {
  if (!budget) return true;
  if (budget->pixelsLeft >= region.area()) {
    budget->pixelsLeft -= region.area();
    return true;
  }
  budget->pixelsLeft = 0;
  static bool warned = false;
  if (!warned) {
    warned = true;
    lime::utils::Log::warn("Filters stopped after " + std::to_string(FilterBudget::kPassesPerPixel) +
                               " blur passes over their layer; the rest are skipped",
                           "openfl.filters.BitmapFilter");
  }
  return false;
}

// The passes go back and forth between `data` and a scratch copy, so no
// line is copied before it is read; the result ends in `data`. Only what the
// blur can reach is worked on: the samples that are not 0, grown by the
// radius on each pass (every other sample stays 0). The passes stop at the
// first that changes nothing, since every later one would repeat it; true
// then. A wide blur of a big layer takes long: an end asked for meanwhile
// is answered at the next row of a pass.
bool boxBlur(std::uint8_t* data, int width, int height, int rowBytes, int channels, const BlurAmount& blur,
             FilterBudget* budget) {
  if (width <= 0 || height <= 0 || blur.passes <= 0 || (blur.radiusX <= 0 && blur.radiusY <= 0)) return true;
  Region reach = nonZero(data, width, height, rowBytes, channels);
  if (reach.empty()) return true;
  Planes planes{width, height, rowBytes, channels};
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(height) * rowBytes);
  std::vector<std::uint32_t> sums;
  std::vector<std::uint8_t> padded;
  std::uint8_t* current = data;
  std::uint8_t* other = scratch.data();
  bool settled = false;
  for (int pass = 0; pass < blur.passes && !settled; ++pass) {
    planes.changed = false;
    bool stopped = false;
    if (blur.radiusX > 0) {
      const Region rows = reach.grown(blur.radiusX, 0, width, height);
      stopped = !spend(budget, rows);
      if (!stopped) {
        if (channels == 4) boxRows<4>(current, other, planes, rows, blur.radiusX, padded);
        else boxRows<1>(current, other, planes, rows, blur.radiusX, padded);
        std::swap(current, other);
        reach = rows;
      }
    }
    if (blur.radiusY > 0 && !stopped) {
      const Region columns = reach.grown(0, blur.radiusY, width, height);
      stopped = !spend(budget, columns);
      if (!stopped) {
        boxColumns(current, other, planes, columns, blur.radiusY, sums);
        std::swap(current, other);
        reach = columns;
      }
    }
    if (stopped) break;
    settled = !planes.changed;
  }
  if (current != data) {
    const std::size_t left = static_cast<std::size_t>(reach.x0) * channels;
    const std::size_t length = static_cast<std::size_t>(reach.x1 - reach.x0) * channels;
    for (int y = reach.y0; y < reach.y1; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * rowBytes + left;
      std::copy_n(current + at, length, data + at);
    }
  }
  return settled;
}

// Rounded to the nearest byte, halves up (all values here are 0 or more).
std::uint8_t clampByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v + 0.5);
}

}  // namespace

// Pixels that a blur of these radii left as they were are left alone by it.
void blurPixels(PixelBuffer& p, const BlurAmount& blur) {
  const bool again = p.settled.passes > 0 && p.settled.radiusX == blur.radiusX && p.settled.radiusY == blur.radiusY;
  if (again) return;
  if (boxBlur(reinterpret_cast<std::uint8_t*>(p.data), p.width, p.height, p.stride * 4, 4, blur, p.budget)) {
    p.settled = {blur.radiusX, blur.radiusY, 1};
  } else {
    p.settled = {};
  }
}

void blurPlane(std::vector<std::uint8_t>& plane, int width, int height, const BlurAmount& blur,
               FilterBudget* budget) {
  boxBlur(plane.data(), width, height, width, 1, blur, budget);
}

void colorMatrix(PixelBuffer& p, const std::array<double, 20>& m) {
  p.settled = {};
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
  p.settled = {};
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
  blurPlane(plane, w, h, s.blur, p.budget);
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
