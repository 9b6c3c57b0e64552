#pragma once
// The one way a transform reaches cairo. Matrices come from library files,
// whose format has tokens for NaN and infinity; cairo takes a matrix it
// cannot invert as an error that stops every later drawing on the context.
// So a matrix places something only when all its coefficients are finite
// and it has a finite inverse; otherwise the object it places is not drawn.
#include <cairo.h>

#include <optional>

#include "openfl/geom/GeomValues.h"

namespace openfl::_internal::renderer::cairo {

// `m` as a cairo matrix, or none when it places nothing (see above).
std::optional<cairo_matrix_t> cairoMatrix(const geom::Affine& m);
// Sets `m` as the user-space matrix of `cr`; false, with `cr` left as it
// was, when it places nothing.
[[nodiscard]] bool setMatrix(cairo_t* cr, const geom::Affine& m);
// Places `pattern` by `m` (pattern space to user space; cairo keeps the
// inverse); false, with the pattern left as it was, when `m` places nothing.
[[nodiscard]] bool setPatternPlacement(cairo_pattern_t* pattern, const geom::Affine& m);

}  // namespace openfl::_internal::renderer::cairo
