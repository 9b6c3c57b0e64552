#include "Outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <vector>

#include "lime/text/FreeTypeHandles.h"
#include "runtime/Error.h"
#include "runtime/Value.h"

namespace demopack {

using runtime::Value;

struct Outlines::Face {
  lime::text::FreeTypeLibrary library;
  lime::text::FreeTypeFace face;
};

namespace {

// The symbol library's outline unit is 1/1024 em.
constexpr double kEmUnits = 1024;

// Font units to outline units, snapping to a pixel grid when one is given.
struct Snap {
  double scale = 1;    // outline units per font unit
  double step = 0;     // grid step in font units; 0 for none
  double offsetX = 0;  // where the glyph's own grid lies, in font units
  double offsetY = 0;
  double axis(double v, double offset) const {
    if (step <= 0) return v * scale;
    // Onto the glyph's grid, then moved by whole cells onto the em's grid.
    return (std::round((v - offset) / step) + std::round(offset / step)) * step * scale;
  }
};

// The offset of the grid of cells `step` wide that the coordinates fit best.
double bestOffset(const std::vector<double>& values, double step) {
  double best = 0, bestError = 1e300;
  for (int i = 0; i < 64; ++i) {
    const double offset = step * i / 64;
    double error = 0;
    for (double v : values) {
      const double d = std::remainder(v - offset, step);
      error += d * d;
    }
    if (error < bestError) {
      bestError = error;
      best = offset;
    }
  }
  return best;
}

struct Walk {
  Drawing* drawing;
  Snap snap;
  FT_Vector pen{};
  double x(const FT_Vector* v) const { return snap.axis(static_cast<double>(v->x), snap.offsetX); }
  double y(const FT_Vector* v) const { return -snap.axis(static_cast<double>(v->y), snap.offsetY); }
  double x(double v) const { return snap.axis(v, snap.offsetX); }
  double y(double v) const { return -snap.axis(v, snap.offsetY); }
};

int moveTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->drawing->moveTo(w->x(to), w->y(to));
  w->pen = *to;
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->drawing->lineTo(w->x(to), w->y(to));
  w->pen = *to;
  return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->drawing->curveTo(w->x(control), w->y(control), w->x(to), w->y(to));
  w->pen = *to;
  return 0;
}

// The format has quadratic segments only: a cubic (from a CFF font) is split
// at its middle and each half becomes the quadratic whose control point is
// (3 c1 - p0 + 3 c2 - p3) / 4, close enough at text sizes.
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  struct P {
    double x, y;
  };
  auto mid = [](P a, P b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const P p0{double(w->pen.x), double(w->pen.y)}, p1{double(c1->x), double(c1->y)}, p2{double(c2->x), double(c2->y)},
      p3{double(to->x), double(to->y)};
  const P a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
  auto quad = [&](P s, P k1, P k2, P e) {
    const P q{(3 * k1.x - s.x + 3 * k2.x - e.x) / 4, (3 * k1.y - s.y + 3 * k2.y - e.y) / 4};
    w->drawing->curveTo(w->x(q.x), w->y(q.y), w->x(e.x), w->y(e.y));
  };
  quad(p0, a, ab, m);
  quad(m, bc, c, p3);
  w->pen = *to;
  return 0;
}

}  // namespace

Outlines::Outlines(const std::string& path, int pixelsPerEm) : face_(std::make_unique<Face>()), pixelsPerEm_(pixelsPerEm) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) runtime::throwValue(Value("FreeType does not start"));
  face_->library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  face_->face.reset(face);
  if (!face || !FT_IS_SCALABLE(face)) {
    runtime::throwValue(Value("Not a scalable font: " + path));
  }
}

Outlines::~Outlines() = default;

bool Outlines::has(char32_t code) const { return FT_Get_Char_Index(face_->face.get(), code) != 0; }

const Glyph& Outlines::glyph(char32_t code) {
  auto found = glyphs_.find(code);
  if (found != glyphs_.end()) return found->second;
  FT_Face face = face_->face.get();
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    runtime::throwValue(Value("The font has no outline for U+" + std::to_string(static_cast<unsigned>(code))));
  }
  Glyph g;
  g.advance = static_cast<double>(face->glyph->metrics.horiAdvance) / face->units_per_EM;
  FT_Outline& outline = face->glyph->outline;
  if (outline.n_contours > 0) {
    Walk walk{&g.outline, {kEmUnits / face->units_per_EM}};
    if (pixelsPerEm_ > 0) {
      walk.snap.step = static_cast<double>(face->units_per_EM) / pixelsPerEm_;
      std::vector<double> xs, ys;
      for (int i = 0; i < outline.n_points; ++i) {
        xs.push_back(static_cast<double>(outline.points[i].x));
        ys.push_back(static_cast<double>(outline.points[i].y));
      }
      walk.snap.offsetX = bestOffset(xs, walk.snap.step);
      walk.snap.offsetY = bestOffset(ys, walk.snap.step);
    }
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    g.outline.fill(0);
    FT_Outline_Decompose(&outline, &funcs, &walk);
    g.outline.endFill();
  }
  return glyphs_.emplace(code, std::move(g)).first->second;
}

double Outlines::ascent() const {
  return static_cast<double>(face_->face->ascender) / face_->face->units_per_EM;
}

double Outlines::descent() const {
  return -static_cast<double>(face_->face->descender) / face_->face->units_per_EM;
}

std::string Outlines::familyName() const { return face_->face->family_name ? face_->face->family_name : ""; }

}  // namespace demopack
