#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace demopack {

using lime::graphics::Image;

namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb rgb(std::uint32_t c) { return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)}; }

std::uint32_t pack(Rgb c) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

runtime::Ref<Image> blank(int width, int height) {
  auto image = Image::create(nullptr, width, height, runtime::Value());
  image->set_transparent(false);
  return image;
}

// The dome: the upper part of an ellipse standing on a flat base line.
struct Dome {
  double cx = ShellSize::width / 2.0, cy = 146, rx = 116, ry = 136, base = 147;
  // Distance inside the outline in pixels (negative outside), roughly.
  double inside(double x, double y) const {
    const double q = std::hypot((x - cx) / rx, (y - cy) / ry);
    return std::min((1 - q) * std::min(rx, ry), base - y);
  }
};

// Centres of the scutes: three along the ridge, four on the flanks, and the
// small marginal plates along the rim.
std::vector<std::array<double, 2>> scuteCentres() {
  std::vector<std::array<double, 2>> centres{{120, 30}, {68, 54}, {172, 54}, {30, 104}, {88, 90}, {152, 90}, {210, 104}};
  for (double x = 10; x <= 232; x += 24) centres.push_back({x, 137});
  return centres;
}

// A small deterministic noise in -1..1.
double noise(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1;
}

}  // namespace

// Honey-coloured scutes with darker grooves and growth rings, lit from the
// upper left as if the dome were round.
runtime::Ref<Image> shellPicture() {
  const Dome dome;
  const auto centres = scuteCentres();
  const Rgb light = rgb(0xF2C76A), deep = rgb(0xC0822F), groove = rgb(0x6E4321), rim = rgb(0x9A6428);
  auto image = blank(ShellSize::width, ShellSize::height);
  for (int y = 0; y < ShellSize::height; ++y) {
    for (int x = 0; x < ShellSize::width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double d1 = 1e9, d2 = 1e9;
      for (const auto& c : centres) {
        // Scutes are wider than tall on the flanks of the dome.
        const double d = std::hypot((px - c[0]) * 0.85, py - c[1]);
        if (d < d1) {
          d2 = d1;
          d1 = d;
        } else if (d < d2) {
          d2 = d;
        }
      }
      const double edge = d2 - d1;  // 0 on the boundary between two scutes
      Rgb c = mix(light, deep, std::clamp(d1 / 34, 0.0, 1.0));
      const double ring = 0.5 + 0.5 * std::cos(d1 * 0.55);
      c = mix(c, deep, 0.18 * ring * std::clamp(d1 / 12, 0.0, 1.0));
      c = mix(groove, c, std::clamp((edge - 1.5) / 2.5, 0.0, 1.0));
      // Light: the normal of an ellipsoid over the dome.
      const double nx = (px - dome.cx) / dome.rx, ny = (py - dome.cy) / dome.ry;
      const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      const double lit = std::clamp(-0.45 * nx - 0.6 * ny + 0.66 * nz, 0.0, 1.0);
      c = mix(mix(rim, c, 0.35 + 0.65 * lit), rgb(0xFFF1C8), 0.25 * std::pow(lit, 6));
      const double grain = 3 * noise(x, y);
      image->setPixel32(x, y, pack({c.r + grain, c.g + grain, c.b + grain}));
    }
  }
  return image;
}

// White inside the dome, black outside, with a one-pixel soft edge.
runtime::Ref<Image> shellMask() {
  const Dome dome;
  auto image = blank(ShellSize::width, ShellSize::height);
  for (int y = 0; y < ShellSize::height; ++y) {
    for (int x = 0; x < ShellSize::width; ++x) {
      const double a = std::clamp(dome.inside(x + 0.5, y + 0.5) + 0.5, 0.0, 1.0) * 255;
      image->setPixel32(x, y, pack({a, a, a}));
    }
  }
  return image;
}

// Warm paper with a faint fibre; it repeats without a seam.
runtime::Ref<Image> paperTile() {
  constexpr int size = 32;
  auto image = blank(size, size);
  const Rgb paper = rgb(0xFFF9EC);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double n = 4 * noise(x, y) + 2 * std::sin((x + y) * 2 * std::numbers::pi / size);
      image->setPixel32(x, y, pack({paper.r + n, paper.g + n, paper.b + n * 1.4}));
    }
  }
  return image;
}

}  // namespace demopack
