#pragma once
// Glyph outlines of a TrueType font, read with FreeType in font units and
// turned into the symbol library's units: 1/1024 em, y pointing down.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Drawing.h"

namespace demopack {

struct Glyph {
  Drawing outline;        // one fill: the glyph's contours
  double advance = 0;     // in em
};

class Outlines {
 public:
  // Raises with a message naming the file when it cannot be read as a font.
  // A pixel font drawn at its design size stays crisp when `pixelsPerEm` is
  // that size: each glyph's outline is then snapped to the pixel grid.
  explicit Outlines(const std::string& path, int pixelsPerEm = 0);
  ~Outlines();
  Outlines(const Outlines&) = delete;
  Outlines& operator=(const Outlines&) = delete;

  bool has(char32_t code) const;
  // The glyph of a character, read on first use; raises for a character the
  // font does not have.
  const Glyph& glyph(char32_t code);

  // In em, both positive.
  double ascent() const;
  double descent() const;
  std::string familyName() const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
  int pixelsPerEm_;
  std::map<char32_t, Glyph> glyphs_;
};

}  // namespace demopack
