#pragma once
// Font files of the Debian font packages the set-up script installs, and
// pixel probes into offscreen cairo images for the text tests.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace testsupport {

inline const std::string kDotGothic16 = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
inline const std::string kMisakiGothic = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";
inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An ARGB32 image filled with one opaque colour, freed with its context.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t fill = 0xFFFFFF);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0xAARRGGBB as stored (premultiplied).
  std::uint32_t pixel(int x, int y) const;
  std::uint32_t rgb(int x, int y) const { return pixel(x, y) & 0xFFFFFF; }

  // The bounding box of pixels that differ from the fill, or an empty box.
  struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
  };
  Box ink() const { return inkIn(0, 0, width_, height_); }
  Box inkIn(int x, int y, int w, int h) const;
  int inkCount() const;
  // Number of distinct colours among the pixels.
  int colourCount() const;
  void save(const std::string& path) const { cairo_surface_write_to_png(surface_, path.c_str()); }

 private:
  int width_, height_;
  std::uint32_t fill_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace testsupport
