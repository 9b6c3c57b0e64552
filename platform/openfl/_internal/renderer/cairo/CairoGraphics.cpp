#include "openfl/_internal/renderer/cairo/CairoGraphics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "openfl/_internal/renderer/cairo/CairoBitmap.h"
#include "openfl/_internal/renderer/cairo/CairoMatrix.h"
#include "openfl/_internal/renderer/cairo/GraphicsCache.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/BitmapData.h"

namespace openfl::_internal::renderer::cairo {

using display::FillStyle;
using display::GraphicsCommand;
using display::LineStyle;
using geom::Affine;
using geom::ColorXform;

// ------------------------------------------------------------------ compile

namespace {

struct PathBuilder {
  std::vector<cairo_path_data_t> data;
  bool hasPoint = false;     // a current point exists
  bool hasSegments = false;  // something was drawn

  void point(double x, double y) {
    cairo_path_data_t p;
    p.point.x = x;
    p.point.y = y;
    data.push_back(p);
  }
  void header(cairo_path_data_type_t type, int length) {
    cairo_path_data_t h;
    h.header.type = type;
    h.header.length = length;
    data.push_back(h);
  }
  void moveTo(double x, double y) {
    if (hasPoint && !data.empty() && data[data.size() - 2].header.type == CAIRO_PATH_MOVE_TO) {
      data.back().point.x = x;  // a move after a move replaces it
      data.back().point.y = y;
      return;
    }
    header(CAIRO_PATH_MOVE_TO, 2);
    point(x, y);
    hasPoint = true;
  }
  void lineTo(double fromX, double fromY, double x, double y) {
    if (!hasPoint) moveTo(fromX, fromY);
    header(CAIRO_PATH_LINE_TO, 2);
    point(x, y);
    hasSegments = true;
  }
  void curveTo(double fromX, double fromY, double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!hasPoint) moveTo(fromX, fromY);
    header(CAIRO_PATH_CURVE_TO, 4);
    point(c1x, c1y);
    point(c2x, c2y);
    point(x, y);
    hasSegments = true;
  }
  void clear() {
    data.clear();
    hasPoint = hasSegments = false;
  }
  // Moves the path into `op`, with the hull of its points.
  void moveInto(GraphicsOp& op) {
    for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(data[i].header.length)) {
      for (int k = 1; k < data[i].header.length; ++k) op.bounds.add(data[i + k].point.x, data[i + k].point.y);
    }
    op.data = std::move(data);
  }
};

class Compiler {
 public:
  explicit Compiler(std::vector<GraphicsOp>& ops) : ops_(ops) {}

  void run(const std::vector<GraphicsCommand>& commands) {
    for (const GraphicsCommand& c : commands) {
      const auto& a = c.args;
      switch (c.kind) {
        case GraphicsCommand::Kind::BeginFill:
          closeFill();
          fill_ = c.fill;
          fillStartX_ = penX_;
          fillStartY_ = penY_;
          fillPath_.moveTo(penX_, penY_);
          break;
        case GraphicsCommand::Kind::EndFill:
          closeFill();
          fill_ = nullptr;
          break;
        case GraphicsCommand::Kind::LineStyle:
          flushStroke();
          line_ = c.line;
          break;
        case GraphicsCommand::Kind::NoLineStyle:
          flushStroke();
          line_ = nullptr;
          break;
        case GraphicsCommand::Kind::MoveTo:
          penX_ = a[0];
          penY_ = a[1];
          if (fill_) {
            fillPath_.moveTo(penX_, penY_);
            fillStartX_ = penX_;
            fillStartY_ = penY_;
          }
          if (line_) strokePath_.moveTo(penX_, penY_);
          break;
        case GraphicsCommand::Kind::LineTo:
          if (fill_) fillPath_.lineTo(penX_, penY_, a[0], a[1]);
          if (line_) strokePath_.lineTo(penX_, penY_, a[0], a[1]);
          penX_ = a[0];
          penY_ = a[1];
          break;
        case GraphicsCommand::Kind::CurveTo: {
          // The quadratic through control Q as a cubic: P0 + 2/3 (Q - P0), P + 2/3 (Q - P).
          double c1x = penX_ + 2.0 / 3 * (a[0] - penX_), c1y = penY_ + 2.0 / 3 * (a[1] - penY_);
          double c2x = a[2] + 2.0 / 3 * (a[0] - a[2]), c2y = a[3] + 2.0 / 3 * (a[1] - a[3]);
          curve(c1x, c1y, c2x, c2y, a[2], a[3]);
          break;
        }
        case GraphicsCommand::Kind::CubicCurveTo:
          curve(a[0], a[1], a[2], a[3], a[4], a[5]);
          break;
      }
    }
    closeFill();
    flushStroke();
  }

 private:
  void curve(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (fill_) fillPath_.curveTo(penX_, penY_, c1x, c1y, c2x, c2y, x, y);
    if (line_) strokePath_.curveTo(penX_, penY_, c1x, c1y, c2x, c2y, x, y);
    penX_ = x;
    penY_ = y;
  }

  // A fill closes back to its last move, and that closing edge is stroked too.
  void closeFill() {
    if (fill_ && fillPath_.hasSegments) {
      if (line_ && (penX_ != fillStartX_ || penY_ != fillStartY_)) {
        strokePath_.lineTo(penX_, penY_, fillStartX_, fillStartY_);
        strokePath_.moveTo(penX_, penY_);
      }
      GraphicsOp op;
      op.fill = fill_;
      if (fill_->kind == FillStyle::Kind::Gradient) op.gradient = gradientFor(*fill_);
      fillPath_.moveInto(op);
      ops_.push_back(std::move(op));
      flushStroke();
    }
    fillPath_.clear();
  }

  void flushStroke() {
    if (line_ && strokePath_.hasSegments) {
      GraphicsOp op;
      op.stroke = true;
      op.line = line_;
      strokePath_.moveInto(op);
      ops_.push_back(std::move(op));
    }
    strokePath_.clear();
    if (line_) strokePath_.moveTo(penX_, penY_);
  }

  // One pattern per stops and kind of gradient: the matrix is set per fill.
  std::shared_ptr<GradientPattern> gradientFor(const FillStyle& f) {
    for (const auto& [style, pattern] : gradients_) {
      if (style->stops == f.stops && style->gradientType == f.gradientType && style->spreadMethod == f.spreadMethod &&
          style->interpolationMethod == f.interpolationMethod &&
          (style->focalPointRatio == f.focalPointRatio ||
           (std::isnan(style->focalPointRatio) && std::isnan(f.focalPointRatio)))) {
        return pattern;
      }
    }
    auto pattern = std::make_shared<GradientPattern>();
    if (gradients_.size() < kMaxSharedLookups) gradients_.emplace_back(&f, pattern);
    return pattern;
  }
  // Fills rarely hold more than a few kinds of gradient; past that many each
  // new one gets a pattern of its own, so that the search stays short.
  static constexpr std::size_t kMaxSharedLookups = 16;

  std::vector<GraphicsOp>& ops_;
  std::vector<std::pair<const FillStyle*, std::shared_ptr<GradientPattern>>> gradients_;
  std::shared_ptr<const FillStyle> fill_;
  std::shared_ptr<const LineStyle> line_;
  PathBuilder fillPath_, strokePath_;
  double penX_ = 0, penY_ = 0, fillStartX_ = 0, fillStartY_ = 0;
};

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// The gradient in its own space: the square -819.2..819.2, which the fill's
// matrix places. Stops take the colour transform; "linearRGB" interpolation
// is approximated with extra stops computed in linear light.
PatternPtr makeGradient(const FillStyle& f, const ColorXform& ct) {
  PatternPtr pattern;
  if (f.gradientType == display::GradientType::RADIAL) {
    double focal = std::isfinite(f.focalPointRatio) ? std::clamp(f.focalPointRatio, -1.0, 1.0) * 819.2 : 0;
    pattern.reset(cairo_pattern_create_radial(focal, 0, 0, 0, 0, 819.2));
  } else {
    pattern.reset(cairo_pattern_create_linear(-819.2, 0, 819.2, 0));
  }
  cairo_pattern_t* p = pattern.get();
  const display::GradientStops& stops = *f.stops;
  std::size_t n = std::min({stops.colors.size(), stops.alphas.size(), stops.ratios.size()});
  auto stop = [&](double offset, std::uint32_t color, double alpha) {
    double c[4];
    CairoGraphics::applyColor(ct, color, alpha, c);
    cairo_pattern_add_color_stop_rgba(p, offset, c[0], c[1], c[2], c[3]);
  };
  bool linearRgb = f.interpolationMethod == display::InterpolationMethod::LINEAR_RGB;
  for (std::size_t i = 0; i < n; ++i) {
    double offset = std::clamp(stops.ratios[i], 0, 255) / 255.0;
    if (linearRgb && i > 0) {
      double prev = std::clamp(stops.ratios[i - 1], 0, 255) / 255.0;
      std::uint32_t a = stops.colors[i - 1], b = stops.colors[i];
      for (int k = 1; k < 8; ++k) {
        double t = k / 8.0;
        auto mix = [&](int shift) {
          double ca = toLinear(((a >> shift) & 0xFF) / 255.0), cb = toLinear(((b >> shift) & 0xFF) / 255.0);
          return static_cast<std::uint32_t>(std::lround(toSrgb(ca + (cb - ca) * t) * 255)) << shift;
        };
        stop(prev + (offset - prev) * t, mix(16) | mix(8) | mix(0),
             stops.alphas[i - 1] + (stops.alphas[i] - stops.alphas[i - 1]) * t);
      }
    }
    stop(offset, stops.colors[i], stops.alphas[i]);
  }
  switch (f.spreadMethod) {
    case display::SpreadMethod::REFLECT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
    case display::SpreadMethod::REPEAT: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    default: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
  }
  return pattern;
}

// Kept for the process: hit tests ask cairo whether a point is in a path.
cairo_t* scratchContext() {
  static SurfacePtr surface = createImageSurface(CAIRO_FORMAT_A8, 1, 1);
  static ContextPtr cr = createContext(surface.get());
  return cr.get();
}

void applyLineStyle(cairo_t* cr, const LineStyle& l) {
  switch (l.caps) {
    case display::CapsStyle::NONE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    case display::CapsStyle::SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
  }
  switch (l.joints) {
    case display::JointStyle::BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case display::JointStyle::MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
  }
  cairo_set_miter_limit(cr, std::max(1.0, l.miterLimit));
}

}  // namespace

GraphicsCache& GraphicsCache::of(display::Graphics& graphics) {
  display::Graphics::CommandList& list = graphics.commandList();
  if (!list.cache) list.cache = std::make_shared<GraphicsCache>();
  GraphicsCache& cache = *list.cache;
  if (cache.version != list.version) {
    cache.ops.clear();
    Compiler(cache.ops).run(list.items);
    cache.version = list.version;
  }
  return cache;
}

void CairoGraphics::applyColor(const ColorXform& ct, std::uint32_t rgb, double alpha, double out[4]) {
  // NaN (from a library's alpha or colour transform) counts as none of the channel.
  auto ch = [](double v, double m, double o) {
    const double x = v * m + o;
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 255.0) / 255.0;
  };
  out[0] = ch((rgb >> 16) & 0xFF, ct.redMultiplier, ct.redOffset);
  out[1] = ch((rgb >> 8) & 0xFF, ct.greenMultiplier, ct.greenOffset);
  out[2] = ch(rgb & 0xFF, ct.blueMultiplier, ct.blueOffset);
  out[3] = ch(std::clamp(alpha, 0.0, 1.0) * 255, ct.alphaMultiplier, ct.alphaOffset);
}

// ------------------------------------------------------------------- render

namespace {

// The width of a stroke: in the drawing's units (scaled with it) unless it is
// a hairline or its scale mode keeps it in frame pixels (`device` set).
double strokeWidth(const LineStyle& l, const Affine& world, bool& device) {
  device = l.thickness == 0 || l.scaleMode != display::LineScaleMode::NORMAL;
  if (!device) return l.thickness;
  if (l.thickness == 0) return 1;
  double scale = 1;
  if (l.scaleMode == display::LineScaleMode::HORIZONTAL) scale = std::hypot(world.a, world.b);
  if (l.scaleMode == display::LineScaleMode::VERTICAL) scale = std::hypot(world.c, world.d);
  return l.thickness * scale;
}

// How far past its path a stroke reaches, in half its widths: a square cap
// by the diagonal, a miter join by up to its limit.
double spike(const LineStyle& l) {
  double s = std::sqrt(2.0);
  return l.joints == display::JointStyle::MITER ? std::max(s, l.miterLimit) : s;
}

// How far past its path an operation can touch pixels, in frame pixels: a
// stroke's reach, and a pixel of antialiasing.
double reach(const GraphicsOp& op, const Affine& world) {
  if (!op.stroke) return 1;
  bool device = false;
  double width = strokeWidth(*op.line, world, device);
  if (!device) {
    // The most the transform stretches a length: its largest singular value.
    double sum = world.a * world.a + world.b * world.b + world.c * world.c + world.d * world.d;
    double det = world.determinant();
    width *= std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
  }
  return width / 2 * spike(*op.line) + 1;
}

// Whether (x, y) lies within `pad` of the box, edges included.
bool near(const geom::Box& b, double x, double y, double pad) {
  return x >= b.xMin - pad && x <= b.xMax + pad && y >= b.yMin - pad && y <= b.yMax + pad;
}


// The current path stroked with the line style, through the colour transform.
void strokePath(cairo_t* cr, const LineStyle& l, const Affine& world, const ColorXform& ct) {
  bool device = false;
  double width = strokeWidth(l, world, device);
  if (device) cairo_identity_matrix(cr);
  cairo_set_line_width(cr, width);
  applyLineStyle(cr, l);
  double c[4];
  CairoGraphics::applyColor(ct, l.color, l.alpha, c);
  cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
  cairo_stroke(cr);
}

// The current path filled with a bitmap; a fill without pixels or with a
// flat matrix draws nothing.
void fillWithBitmap(cairo_t* cr, const FillStyle& f, const ColorXform& ct, bool allowSmoothing) {
  double alpha = 1;
  const SurfacePtr surface = f.bitmap ? CairoBitmap::surfaceFor(*f.bitmap, ct, alpha) : nullptr;
  PatternPtr pattern = surface ? createSurfacePattern(surface.get()) : nullptr;
  if (!pattern || !setPatternPlacement(pattern.get(), f.matrix.value_or(Affine{}))) {
    cairo_new_path(cr);
    return;
  }
  cairo_pattern_t* p = pattern.get();
  cairo_pattern_set_extend(p, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, f.smooth && allowSmoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, p);
  fillWithAlpha(cr, alpha);
}

// The current path filled with the operation's fill; a gradient's pattern is
// kept with the operation until the colour transform changes.
void fillPath(cairo_t* cr, GraphicsOp& op, const ColorXform& ct, bool allowSmoothing) {
  const FillStyle& f = *op.fill;
  switch (f.kind) {
    case FillStyle::Kind::Solid: {
      double c[4];
      CairoGraphics::applyColor(ct, f.color, f.alpha, c);
      cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
      cairo_fill(cr);
      break;
    }
    case FillStyle::Kind::Gradient: {
      GradientPattern& g = *op.gradient;
      if (!g.made || !(g.color == ct)) {
        g.pattern = makeGradient(f, ct);
        g.color = ct;
        g.made = true;
      }
      const std::optional<cairo_matrix_t> placement = cairoMatrix(f.matrix.value_or(Affine{}));
      if (!g.pattern || !placement || !setPatternPlacement(g.pattern.get(), f.matrix.value_or(Affine{}))) {
        cairo_new_path(cr);
        break;
      }
      cairo_set_source(cr, g.pattern.get());
      cairo_fill(cr);
      break;
    }
    case FillStyle::Kind::Bitmap:
      fillWithBitmap(cr, f, ct, allowSmoothing);
      break;
  }
}

}  // namespace

// Operations that lie wholly outside the clip (the damaged rectangles of a
// frame, a layer's region) are not drawn: cairo would draw nothing of them,
// but only after building their paths.
void CairoGraphics::render(display::Graphics& graphics, RenderSession& session, const Affine& world,
                           const ColorXform& ct) {
  const std::optional<cairo_matrix_t> matrix = cairoMatrix(world);
  if (graphics.commands().empty() || !matrix) return;
  GraphicsCache& cache = GraphicsCache::of(graphics);
  cairo_t* cr = session.cr;
  geom::Box clip = deviceClipExtents(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (GraphicsOp& op : cache.ops) {
    geom::Box drawn;
    drawn.addTransformed(op.bounds, world);
    double pad = reach(op, world);
    drawn.inflate(pad, pad);
    if (drawn.intersection(clip).empty()) continue;
    cairo_set_matrix(cr, &*matrix);
    cairo_new_path(cr);
    cairo_path_t path = op.path();
    cairo_append_path(cr, &path);
    if (op.stroke) {
      strokePath(cr, *op.line, world, ct);
    } else {
      fillPath(cr, op, ct, session.allowSmoothing);
    }
  }
  cairo_identity_matrix(cr);
}

geom::Box CairoGraphics::drawnBounds(display::Graphics& graphics, const Affine& world) {
  geom::Box all;
  if (graphics.commands().empty()) return all;
  for (GraphicsOp& op : GraphicsCache::of(graphics).ops) {
    geom::Box drawn;
    drawn.addTransformed(op.bounds, world);
    const double pad = reach(op, world);
    drawn.inflate(pad, pad);
    all.add(drawn);
  }
  return all;
}

bool CairoGraphics::hitTest(display::Graphics& graphics, double x, double y) {
  if (graphics.commands().empty()) return false;
  GraphicsCache& cache = GraphicsCache::of(graphics);
  cairo_t* cr = scratchContext();
  cairo_identity_matrix(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (GraphicsOp& op : cache.ops) {
    double pad = op.stroke ? std::max(1.0, op.line->thickness) / 2 * spike(*op.line) + 1 : 0;
    if (!near(op.bounds, x, y, pad)) continue;
    cairo_new_path(cr);
    cairo_path_t path = op.path();
    cairo_append_path(cr, &path);
    bool hit;
    if (op.stroke) {
      cairo_set_line_width(cr, std::max(1.0, op.line->thickness));
      applyLineStyle(cr, *op.line);
      hit = cairo_in_stroke(cr, x, y);
    } else {
      hit = cairo_in_fill(cr, x, y);
    }
    if (hit) {
      cairo_new_path(cr);
      return true;
    }
  }
  cairo_new_path(cr);
  return false;
}

void CairoGraphics::appendMaskPath(display::Graphics& graphics, RenderSession& session, const Affine& world) {
  if (graphics.commands().empty() || !setMatrix(session.cr, world)) return;
  GraphicsCache& cache = GraphicsCache::of(graphics);
  for (GraphicsOp& op : cache.ops) {
    if (op.stroke) continue;
    cairo_path_t path = op.path();
    cairo_append_path(session.cr, &path);
    ++session.maskShapes;
  }
  cairo_identity_matrix(session.cr);
}

}  // namespace openfl::_internal::renderer::cairo
