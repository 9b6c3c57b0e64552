#include "openfl/_internal/renderer/cairo/CairoMatrix.h"

#include <cmath>

namespace openfl::_internal::renderer::cairo {

namespace {

// Finite coefficients and a finite, non-zero determinant.
bool placeable(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.yx * m.xy;
  return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
         std::isfinite(m.x0) && std::isfinite(m.y0) && std::isfinite(det) && det != 0;
}

}  // namespace

// The inverse is checked too: a nearly flat matrix inverts to one whose
// coefficients overflow, which cairo refuses as well.
std::optional<cairo_matrix_t> cairoMatrix(const geom::Affine& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  if (!placeable(cm)) return std::nullopt;
  cairo_matrix_t inverse = cm;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || !placeable(inverse)) return std::nullopt;
  return cm;
}

bool setMatrix(cairo_t* cr, const geom::Affine& m) {
  const std::optional<cairo_matrix_t> cm = cairoMatrix(m);
  if (!cm) return false;
  cairo_set_matrix(cr, &*cm);
  return true;
}

bool setPatternPlacement(cairo_pattern_t* pattern, const geom::Affine& m) {
  std::optional<cairo_matrix_t> cm = cairoMatrix(m);
  if (!cm) return false;
  cairo_matrix_invert(&*cm);
  cairo_pattern_set_matrix(pattern, &*cm);
  return true;
}

}  // namespace openfl::_internal::renderer::cairo
