/*
 * Records drawing calls as a list of commands that a renderer replays, and keeps the drawing's
 * bounds up to date as each command arrives. Every drawing method first asks hasRoom, which holds
 * two limits: the object's own cap (full) and a scene-wide count kept in one static SceneCommands
 * that every Graphics shares. record appends the command, raises that count and marks the owner
 * for redraw; release and clear lower it again. copyFrom shares the command list with its source,
 * and record copies a shared list before writing, so neither side sees the other's later drawing.
 * SceneShare narrows the scene limit for a scope.
 */
#include "openfl/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "lime/utils/Log.h"
#include "openfl/_internal/renderer/cairo/GraphicsCache.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/geom/Matrix.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using runtime::Ref;

namespace {

template <class P>
bool sameTarget(const P& a, const P& b) {
  // Two nulls match through a == b. One null and one non-null never match. Otherwise the pointees
  // are compared, so separately built but equal styles count as equal.
  return a == b || (a && b && *a == *b);
}

// Main thread only, like every drawing.
struct SceneCommands {
  // Commands recorded across all Graphics objects. record and copyFrom add to it, and release
  // subtracts.
  std::size_t held = 0;
  std::size_t budget = Graphics::kMaxSceneCommands;
  // Where the share in force ends (SceneShare), if one is.
  std::size_t shareEnd = std::numeric_limits<std::size_t>::max();
  // Each warning is logged once, until setSceneCommandBudget clears the flags.
  bool warned = false;
  bool warnedShare = false;
};

SceneCommands& scene() {
  static SceneCommands s;
  return s;
}

// With no share in force, shareEnd is the size_t maximum, so the budget alone decides.
std::size_t sceneLimit() { return std::min(scene().budget, scene().shareEnd); }

// The warning of whichever bound refused: the scene's budget or a share of it.
void warnScene() {
  SceneCommands& s = scene();
  // A share that ends below the budget is the bound that refused, so its own warning is given.
  if (s.shareEnd < s.budget) {
    if (s.warnedShare) return;
    s.warnedShare = true;
    lime::utils::Log::warn("A creation's drawings reach their share of the " + std::to_string(s.budget) +
                               " commands the scene's drawings may hold; the rest is not recorded",
                           "openfl.display.Graphics");
    return;
  }
  if (s.warned) return;
  s.warned = true;
  lime::utils::Log::warn("The scene's drawings hold " + std::to_string(s.budget) +
                             " commands; the rest is not recorded",
                         "openfl.display.Graphics");
}

}  // namespace

// Colors keep only their low 24 bits, so 0xFF336699 becomes 0x336699. A null array leaves its list
// empty, and the three lengths are not checked against each other.
std::shared_ptr<const GradientStops> GradientStops::of(const Ref<runtime::IntArray>& colors,
                                                       const Ref<runtime::FloatArray>& alphas,
                                                       const Ref<runtime::IntArray>& ratios) {
  auto stops = std::make_shared<GradientStops>();
  if (colors) {
    stops->colors.reserve(colors->items.size());
    for (std::int32_t c : colors->items) stops->colors.push_back(static_cast<std::uint32_t>(c) & 0xFFFFFF);
  }
  if (alphas) stops->alphas = alphas->items;
  if (ratios) stops->ratios = ratios->items;
  return stops;
}

bool FillStyle::operator==(const FillStyle& o) const {
  return kind == o.kind && color == o.color && alpha == o.alpha && gradientType == o.gradientType &&
         sameTarget(stops, o.stops) && spreadMethod == o.spreadMethod &&
         interpolationMethod == o.interpolationMethod && focalPointRatio == o.focalPointRatio && matrix == o.matrix &&
         bitmap == o.bitmap && repeat == o.repeat && smooth == o.smooth;
}

// Styles are compared by content through sameTarget, so equal fills built separately still give
// equal commands.
bool GraphicsCommand::operator==(const GraphicsCommand& o) const {
  return kind == o.kind && args == o.args && sameTarget(fill, o.fill) && sameTarget(line, o.line);
}

// owner_ is only locked when needed, so an owner that is gone makes changed() skip the redraw
// mark.
Ref<Graphics> Graphics::create(const Ref<DisplayObject>& owner) {
  auto g = runtime::make<Graphics>();
  g->owner_ = owner;
  return g;
}

Graphics::~Graphics() { release(); }

// With nothing recorded, callers get an empty static list, never a null one.
const std::vector<GraphicsCommand>& Graphics::commands() const {
  static const std::vector<GraphicsCommand> none;
  return list_ ? list_->items : none;
}

Graphics::CommandList& Graphics::commandList() {
  if (!list_) list_ = std::make_shared<CommandList>();
  return *list_;
}

// Every holder of a shared list subtracts its full size here, because copyFrom added the source's
// count again for each copy.
void Graphics::release() {
  scene().held -= commands().size();
  list_.reset();
}

std::size_t Graphics::sceneCommands() { return scene().held; }
std::size_t Graphics::sceneCommandBudget() { return scene().budget; }

// Warnings are re-armed so that a new budget warns again. A budget below the current count refuses
// all recording until releases bring the count under it.
void Graphics::setSceneCommandBudget(std::size_t commands) {
  scene().budget = commands;
  scene().warned = false;
  scene().warnedShare = false;
}

// Gives the scope half the room left under the tighter limit. With budget 1000, held 200 and no
// share, shareEnd = 200 + 800/2 = 600. A nested share with held 300 gets 300 + 150 = 450. When no
// room is left, shareEnd = held. Each destructor restores the outer end, so shares must end in
// reverse order of creation.
Graphics::SceneShare::SceneShare() : outer_(scene().shareEnd) {
  const std::size_t limit = sceneLimit(), held = scene().held;
  scene().shareEnd = held < limit ? held + (limit - held) / 2 : held;
}

Graphics::SceneShare::~SceneShare() { scene().shareEnd = outer_; }

void Graphics::changed() {
  ++version_;
  if (auto owner = owner_.lock()) owner->setRenderDirty();
}

// A false result makes the caller drop its command without recording it. The own-cap warning is
// logged once per object until clear, and the scene warnings follow the shared flags.
bool Graphics::hasRoom() {
  if (!full() && scene().held < sceneLimit()) return true;
  if (!full()) {
    warnScene();
  } else if (!warnedFull_) {
    warnedFull_ = true;
    lime::utils::Log::warn("Drawing stopped at " + std::to_string(kMaxCommands) +
                               " commands; the rest is not recorded",
                           "openfl.display.Graphics");
  }
  return false;
}

// A list shared with copies is copied first: theirs stays as it was.
void Graphics::record(GraphicsCommand command) {
  // Another holder still uses this list, so its items move to a new list before the append; the
  // other holders keep the old one unchanged.
  if (list_ && list_.use_count() > 1) list_ = std::make_shared<CommandList>(CommandList{list_->items, 0, nullptr});
  CommandList& list = commandList();
  list.items.push_back(std::move(command));
  ++list.version;
  ++scene().held;
  changed();
}

void Graphics::growBounds(double x, double y) {
  // A negative strokeHalf_ means no line style is in force. Thickness 4 gives 2, so point (10,10)
  // adds the box from 8,8 to 12,12.
  if (strokeHalf_ >= 0) {
    bounds_.add(x - strokeHalf_, y - strokeHalf_);
    bounds_.add(x + strokeHalf_, y + strokeHalf_);
  } else {
    bounds_.add(x, y);
  }
}

void Graphics::beginFill(std::optional<std::int32_t> color, std::optional<double> alpha) {
  if (!hasRoom()) return;
  auto fill = std::make_shared<FillStyle>();
  fill->color = static_cast<std::uint32_t>(color.value_or(0)) & 0xFFFFFF;
  fill->alpha = alpha.value_or(1);
  record({GraphicsCommand::Kind::BeginFill, {}, std::move(fill), nullptr});
}

void Graphics::beginBitmapFill(const Ref<BitmapData>& bitmap, const Ref<geom::Matrix>& matrix,
                               std::optional<bool> repeat, std::optional<bool> smooth) {
  if (!hasRoom()) return;
  auto fill = std::make_shared<FillStyle>();
  fill->kind = FillStyle::Kind::Bitmap;
  fill->bitmap = bitmap;
  if (matrix) fill->matrix = matrix->toAffine();
  fill->repeat = repeat.value_or(true);
  fill->smooth = smooth.value_or(false);
  record({GraphicsCommand::Kind::BeginFill, {}, std::move(fill), nullptr});
}

void Graphics::beginGradientFill(std::optional<GradientType> type, const Ref<runtime::IntArray>& colors,
                                 const Ref<runtime::FloatArray>& alphas, const Ref<runtime::IntArray>& ratios,
                                 const Ref<geom::Matrix>& matrix, std::optional<SpreadMethod> spreadMethod,
                                 std::optional<InterpolationMethod> interpolationMethod,
                                 std::optional<double> focalPointRatio) {
  if (!hasRoom()) return;
  // Room is checked before the stops are built, so nothing is allocated when recording would be
  // refused.
  beginGradientFill(type, GradientStops::of(colors, alphas, ratios), matrix, spreadMethod, interpolationMethod,
                    focalPointRatio);
}

void Graphics::beginGradientFill(std::optional<GradientType> type, std::shared_ptr<const GradientStops> stops,
                                 const Ref<geom::Matrix>& matrix, std::optional<SpreadMethod> spreadMethod,
                                 std::optional<InterpolationMethod> interpolationMethod,
                                 std::optional<double> focalPointRatio) {
  if (!hasRoom()) return;
  auto fill = std::make_shared<FillStyle>();
  fill->kind = FillStyle::Kind::Gradient;
  fill->gradientType = type.value_or(GradientType::LINEAR);
  fill->stops = stops ? std::move(stops) : std::make_shared<const GradientStops>();
  if (matrix) fill->matrix = matrix->toAffine();
  fill->spreadMethod = spreadMethod.value_or(SpreadMethod::PAD);
  fill->interpolationMethod = interpolationMethod.value_or(InterpolationMethod::RGB);
  fill->focalPointRatio = focalPointRatio.value_or(0);
  record({GraphicsCommand::Kind::BeginFill, {}, std::move(fill), nullptr});
}

void Graphics::lineStyle(std::optional<double> thickness, std::optional<std::int32_t> color,
                         std::optional<double> alpha, std::optional<bool> pixelHinting,
                         std::optional<LineScaleMode> scaleMode, std::optional<CapsStyle> caps,
                         std::optional<JointStyle> joints, std::optional<double> miterLimit) {
  if (!hasRoom()) return;
  // A missing or NaN thickness turns the stroke off, and later bounds lose their stroke padding.
  if (!thickness || std::isnan(*thickness)) {
    strokeHalf_ = -1;
    record({GraphicsCommand::Kind::NoLineStyle, {}, nullptr, nullptr});
    return;
  }
  auto line = std::make_shared<LineStyle>();
  line->thickness = std::clamp(*thickness, 0.0, 255.0);
  line->color = static_cast<std::uint32_t>(color.value_or(0)) & 0xFFFFFF;
  line->alpha = alpha.value_or(1);
  line->pixelHinting = pixelHinting.value_or(false);
  line->scaleMode = scaleMode.value_or(LineScaleMode::NORMAL);
  line->caps = caps.value_or(CapsStyle::ROUND);
  line->joints = joints.value_or(JointStyle::ROUND);
  line->miterLimit = miterLimit.value_or(3);
  // Padding uses at least 1, so a hairline of thickness 0 still pads by 0.5, and thickness 10 pads
  // by 5.
  strokeHalf_ = std::max(line->thickness, 1.0) / 2;
  record({GraphicsCommand::Kind::LineStyle, {}, nullptr, std::move(line)});
}

void Graphics::moveTo(double x, double y) {
  if (!hasRoom()) return;
  // Moving the pen alone does not grow the bounds; the next segment adds its start point.
  penX_ = x;
  penY_ = y;
  record({GraphicsCommand::Kind::MoveTo, {x, y}, nullptr, nullptr});
}

void Graphics::lineTo(double x, double y) {
  if (!hasRoom()) return;
  growBounds(penX_, penY_);
  growBounds(x, y);
  penX_ = x;
  penY_ = y;
  record({GraphicsCommand::Kind::LineTo, {x, y}, nullptr, nullptr});
}

// The bounds take the curve's own extremes, not its control point.
void Graphics::curveTo(double cx, double cy, double x, double y) {
  if (!hasRoom()) return;
  growBounds(penX_, penY_);
  growBounds(x, y);
  // The curve's derivative on one axis is zero at t = (p0 - p1) / (p0 - 2 p1 + p2). A zero
  // denominator means no turn on that axis. With p0 = 0, p1 = 10 and p2 = 0, t = 0.5 and the peak
  // is 5, not the control value 10.
  auto extreme = [](double p0, double p1, double p2, double& t) {
    double den = p0 - 2 * p1 + p2;
    if (den == 0) return false;
    t = (p0 - p1) / den;
    return t > 0 && t < 1;
  };
  auto at = [](double p0, double p1, double p2, double t) {
    return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
  };
  double t;
  // The t found on one axis is used to evaluate both coordinates, so the point added lies on the
  // curve.
  if (extreme(penX_, cx, x, t)) growBounds(at(penX_, cx, x, t), at(penY_, cy, y, t));
  if (extreme(penY_, cy, y, t)) growBounds(at(penX_, cx, x, t), at(penY_, cy, y, t));
  penX_ = x;
  penY_ = y;
  record({GraphicsCommand::Kind::CurveTo, {cx, cy, x, y}, nullptr, nullptr});
}

// Cubic bounds use the control polygon (a box that always holds the curve).
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!hasRoom()) return;
  growBounds(penX_, penY_);
  growBounds(c1x, c1y);
  growBounds(c2x, c2y);
  growBounds(x, y);
  penX_ = x;
  penY_ = y;
  record({GraphicsCommand::Kind::CubicCurveTo, {c1x, c1y, c2x, c2y, x, y}, nullptr, nullptr});
}

void Graphics::endFill() {
  if (!hasRoom()) return;
  record({GraphicsCommand::Kind::EndFill, {}, nullptr, nullptr});
}

void Graphics::drawRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  lineTo(x, y);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  // Four cubic quarter arcs.
  const double k = 0.5522847498307936;
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // Each arc is its own command and checks hasRoom on its own, so a scene at its limit may keep
  // only part of the shape.
  moveTo(cx + rx, cy);
  cubicCurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cubicCurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cubicCurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cubicCurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> eh) {
  // ew and eh are full corner widths, halved and capped at half the rectangle. With w=100, h=40
  // and ew=60, rx=30 and ry=min(30,20)=20. eh defaults to ew.
  double rx = std::min(ew / 2, w / 2), ry = std::min(eh.value_or(ew) / 2, h / 2);
  // A zero or negative corner radius falls back to a plain five-command rectangle.
  if (rx <= 0 || ry <= 0) {
    drawRect(x, y, w, h);
    return;
  }
  const double k = 0.5522847498307936;
  moveTo(x + rx, y);
  lineTo(x + w - rx, y);
  cubicCurveTo(x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry);
  lineTo(x + w, y + h - ry);
  cubicCurveTo(x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h);
  lineTo(x + rx, y + h);
  cubicCurveTo(x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry);
  lineTo(x, y + ry);
  cubicCurveTo(x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
}

// Also re-arms the own-cap warning, so a later overflow warns again.
void Graphics::clear() {
  release();
  bounds_ = geom::Box{};
  penX_ = penY_ = 0;
  strokeHalf_ = -1;
  warnedFull_ = false;
  changed();
}

void Graphics::copyFrom(const Ref<Graphics>& source) {
  if (!source || source.get() == this) return;
  // This object's own commands are released first, so the scene check below counts only the
  // source's commands.
  release();
  const std::size_t added = source->commands().size();
  // A source that does not fit leaves this object empty, because its old drawing is already
  // released.
  if (scene().held + added > sceneLimit()) {
    warnScene();
    bounds_ = geom::Box{};
    penX_ = penY_ = 0;
    strokeHalf_ = -1;
    changed();
    return;
  }
  // Styles are immutable once recorded and a shared list is copied before it
  // changes, so sharing keeps the copies independent.
  list_ = source->list_;
  // The shared commands are counted again, matching the separate release each holder will make.
  scene().held += added;
  bounds_ = source->bounds_;
  penX_ = source->penX_;
  penY_ = source->penY_;
  strokeHalf_ = source->strokeHalf_;
  changed();
}

void Graphics::registerClass() {
  using G = Graphics;
  runtime::ClassBuilder<G>("openfl.display.Graphics")
      .method("beginFill", &G::beginFill)
      .method("beginBitmapFill", &G::beginBitmapFill)
      .method("beginGradientFill",
              static_cast<void (G::*)(std::optional<GradientType>, const Ref<runtime::IntArray>&,
                                      const Ref<runtime::FloatArray>&, const Ref<runtime::IntArray>&,
                                      const Ref<geom::Matrix>&, std::optional<SpreadMethod>,
                                      std::optional<InterpolationMethod>, std::optional<double>)>(
                  &G::beginGradientFill))
      .method("lineStyle", &G::lineStyle)
      .method("moveTo", &G::moveTo)
      .method("lineTo", &G::lineTo)
      .method("curveTo", &G::curveTo)
      .method("cubicCurveTo", &G::cubicCurveTo)
      .method("endFill", &G::endFill)
      .method("drawRect", &G::drawRect)
      .method("drawCircle", &G::drawCircle)
      .method("drawEllipse", &G::drawEllipse)
      .method("drawRoundRect", &G::drawRoundRect)
      .method("clear", &G::clear)
      .method("copyFrom", &G::copyFrom);
}

}  // namespace openfl::display
