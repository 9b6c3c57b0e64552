#pragma once
// The compiled form of a Graphics: one cairo path per fill and per stroke, in
// drawing order, with the gradient patterns made from them. Built once per
// change of the drawing and reused by every frame and hit test.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/display/Graphics.h"
#include "openfl/geom/GeomValues.h"

namespace openfl::_internal::renderer::cairo {

// A gradient's pattern without its placement, for the colour transform it
// was made with. Fills of one drawing with the same stops and kind share
// one, each setting its own matrix just before it draws.
struct GradientPattern {
  PatternPtr pattern;
  geom::ColorXform color;
  bool made = false;
};

struct GraphicsOp {
  bool stroke = false;
  std::shared_ptr<const display::FillStyle> fill;
  std::shared_ptr<const display::LineStyle> line;
  std::vector<cairo_path_data_t> data;
  // The hull of the path's points, control points included (a curve stays
  // inside it), in the drawing's own coordinates.
  geom::Box bounds;
  cairo_path_t path() { return cairo_path_t{CAIRO_STATUS_SUCCESS, data.data(), static_cast<int>(data.size())}; }
  // A gradient fill's pattern.
  std::shared_ptr<GradientPattern> gradient;
};

class GraphicsCache {
 public:
  // The cache of `graphics`' command list (shared by the drawings that share
  // the list), rebuilt when the list changed since it was made.
  static GraphicsCache& of(display::Graphics& graphics);

  std::uint64_t version = ~std::uint64_t{0};
  std::vector<GraphicsOp> ops;
};

}  // namespace openfl::_internal::renderer::cairo
