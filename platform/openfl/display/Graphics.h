#pragma once
// A vector drawing: the list of drawing calls in call order, with every
// missing argument replaced by its default when the call is recorded, and
// the bounds of what was drawn (strokes included). The renderer turns the
// list into cairo paths once per change (GraphicsCache) and reuses them on
// every frame until the next change.
//
// Drawing rules: a fill begins with beginFill, beginGradientFill or
// beginBitmapFill and ends with endFill or the next begin*Fill; its outline is
// filled with the even-odd rule and closed back to its last moveTo; a stroke
// follows every segment drawn while a line style with a thickness is active.
// Fills and strokes are drawn in the order they are completed.
//
// A drawing records at most kMaxCommands commands; calls past that record
// nothing, and the first of them logs one warning. Drawings come from files
// that can multiply them (one glyph outline repeated over a long text), and
// each command costs memory and time on every redraw.
//
// Copies share one command list (and the renderer's compiled form of it)
// until one of them changes, which then takes a list of its own. Every
// drawing alive counts its commands against the scene's budget
// (kMaxSceneCommands), shared or not, since each copy is drawn on its own:
// past it, drawing calls and copies record nothing, with one warning in the
// process. While a SceneShare lives (an outermost creation from symbols
// holds one), the drawings take at most half of the room the scene had left
// when it began, so that the clips made after it (the scene's buttons) still
// find room for theirs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "openfl/display/Codes.h"
#include "openfl/geom/GeomValues.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::geom {
class Matrix;
}
namespace openfl::_internal::renderer::cairo {
class GraphicsCache;
}

namespace openfl::display {

class BitmapData;
class DisplayObject;

// A gradient's colours (0xRRGGBB), alphas and ratios, as given. Fills made
// from the same arrays share one (a library can repeat a gradient of
// thousands of stops by back-reference in every fill).
struct GradientStops {
  std::vector<std::uint32_t> colors;
  std::vector<double> alphas;
  std::vector<std::int32_t> ratios;
  bool operator==(const GradientStops&) const = default;
  // The stops of the arrays, any of which may be null.
  static std::shared_ptr<const GradientStops> of(const runtime::Ref<runtime::IntArray>& colors,
                                                 const runtime::Ref<runtime::FloatArray>& alphas,
                                                 const runtime::Ref<runtime::IntArray>& ratios);
};

struct FillStyle {
  enum class Kind : std::uint8_t { Solid, Gradient, Bitmap };
  Kind kind = Kind::Solid;
  // Solid
  std::uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1;
  // Gradient (never null for a gradient)
  GradientType gradientType = GradientType::LINEAR;
  std::shared_ptr<const GradientStops> stops;
  SpreadMethod spreadMethod = SpreadMethod::PAD;
  InterpolationMethod interpolationMethod = InterpolationMethod::RGB;
  double focalPointRatio = 0;
  // Gradient and bitmap: the box (gradient) or bitmap placement; none is the identity.
  std::optional<geom::Affine> matrix;
  // Bitmap
  runtime::Ref<BitmapData> bitmap;
  bool repeat = true;
  bool smooth = false;
  // Stops compare by what they hold.
  bool operator==(const FillStyle&) const;
};

struct LineStyle {
  double thickness = 0;  // 0 is a hairline: one device pixel at any scale
  std::uint32_t color = 0;
  double alpha = 1;
  bool pixelHinting = false;
  LineScaleMode scaleMode = LineScaleMode::NORMAL;
  CapsStyle caps = CapsStyle::ROUND;
  JointStyle joints = JointStyle::ROUND;
  double miterLimit = 3;
  bool operator==(const LineStyle&) const = default;
};

struct GraphicsCommand {
  enum class Kind : std::uint8_t { BeginFill, LineStyle, NoLineStyle, MoveTo, LineTo, CurveTo, CubicCurveTo, EndFill };
  Kind kind = Kind::EndFill;
  std::array<double, 6> args{};             // coordinates: x, y / cx, cy, x, y / c1x, c1y, c2x, c2y, x, y
  std::shared_ptr<const FillStyle> fill;    // BeginFill (any kind of fill)
  std::shared_ptr<const LineStyle> line;    // LineStyle
  bool operator==(const GraphicsCommand& o) const;
};

class Graphics : public runtime::Object {
 public:
  static runtime::Ref<Graphics> create(const runtime::Ref<DisplayObject>& owner = nullptr);
  static void registerClass();
  ~Graphics() override;

  void beginFill(std::optional<std::int32_t> color = {}, std::optional<double> alpha = {});
  void beginBitmapFill(const runtime::Ref<BitmapData>& bitmap, const runtime::Ref<geom::Matrix>& matrix = nullptr,
                       std::optional<bool> repeat = {}, std::optional<bool> smooth = {});
  void beginGradientFill(std::optional<GradientType> type, const runtime::Ref<runtime::IntArray>& colors,
                         const runtime::Ref<runtime::FloatArray>& alphas,
                         const runtime::Ref<runtime::IntArray>& ratios,
                         const runtime::Ref<geom::Matrix>& matrix = nullptr,
                         std::optional<SpreadMethod> spreadMethod = {},
                         std::optional<InterpolationMethod> interpolationMethod = {},
                         std::optional<double> focalPointRatio = {});
  // The same with stops made already, which the fill shares.
  void beginGradientFill(std::optional<GradientType> type, std::shared_ptr<const GradientStops> stops,
                         const runtime::Ref<geom::Matrix>& matrix, std::optional<SpreadMethod> spreadMethod,
                         std::optional<InterpolationMethod> interpolationMethod,
                         std::optional<double> focalPointRatio);
  // No thickness: no stroke for the following segments.
  void lineStyle(std::optional<double> thickness = {}, std::optional<std::int32_t> color = {},
                 std::optional<double> alpha = {}, std::optional<bool> pixelHinting = {},
                 std::optional<LineScaleMode> scaleMode = {}, std::optional<CapsStyle> caps = {},
                 std::optional<JointStyle> joints = {}, std::optional<double> miterLimit = {});
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void endFill();
  void drawRect(double x, double y, double width, double height);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double width, double height);
  void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                     std::optional<double> ellipseHeight = {});
  void clear();
  // Replaces this drawing with an independent copy of the source's drawing:
  // its commands, bounds and pen position. A copy that would take the scene
  // past its budget leaves this drawing empty.
  void copyFrom(const runtime::Ref<Graphics>& source);

  // Far above any real drawing (a detailed illustration holds thousands).
  static constexpr std::size_t kMaxCommands = 100000;
  // Ten drawings at their ceiling, or the scene's budget of objects each a
  // few commands: its commands and compiled paths stay within about 200 MB
  // when none are shared, and a redraw of the whole scene within seconds.
  static constexpr std::size_t kMaxSceneCommands = 1000000;
  // True once the drawing holds kMaxCommands: further drawing calls record nothing.
  bool full() const { return commands().size() >= kMaxCommands; }
  // Whether one more command fits, in the drawing and in the scene; the
  // first refusal logs the warning. Code that replays a long list stops at
  // the first false.
  bool hasRoom();
  // Commands of every drawing alive; the scene's budget in force
  // (kMaxSceneCommands unless set); setting it lets its warning be given
  // again. For tests.
  static std::size_t sceneCommands();
  static std::size_t sceneCommandBudget();
  static void setSceneCommandBudget(std::size_t commands);

  // For as long as it lives, the commands recorded and copied take at most
  // half of the room the scene's budget has left when it begins; past that
  // they record nothing, with one warning in the process. Shares nest, each
  // within the one around it.
  class SceneShare {
   public:
    SceneShare();
    ~SceneShare();
    SceneShare(const SceneShare&) = delete;
    SceneShare& operator=(const SceneShare&) = delete;

   private:
    std::size_t outer_;
  };

  const std::vector<GraphicsCommand>& commands() const;
  // Local bounds of the drawing, strokes included (half the thickness around each segment).
  const geom::Box& bounds() const { return bounds_; }
  double penX() const { return penX_; }
  double penY() const { return penY_; }
  // Grows on every change; the renderer's caches compare it.
  std::uint64_t version() const { return version_; }

  // The command list, shared between copies; `version` grows with every
  // change made to it in place, and `cache` is the renderer's compiled form
  // of it (paths and patterns), which the copies share too.
  struct CommandList {
    std::vector<GraphicsCommand> items;
    std::uint64_t version = 0;
    std::shared_ptr<_internal::renderer::cairo::GraphicsCache> cache;
  };
  // This drawing's list (an empty one of its own when it has none yet).
  CommandList& commandList();
  runtime::Weak<DisplayObject> owner_;

 private:
  void record(GraphicsCommand command);
  void growBounds(double x, double y);
  void changed();
  // Drops this drawing's share of the list.
  void release();

  std::shared_ptr<CommandList> list_;
  geom::Box bounds_;
  double penX_ = 0, penY_ = 0;
  double strokeHalf_ = -1;  // half the active line thickness, or -1 without a stroke
  std::uint64_t version_ = 0;
  bool warnedFull_ = false;
};

}  // namespace openfl::display
