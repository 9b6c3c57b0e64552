// Transforms that cannot place anything: the object they place is not drawn,
// and the frame around it is drawn as if it were not there.
#include "openfl/_internal/renderer/cairo/CairoMatrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Stage.h"
#include "openfl/geom/Matrix.h"
#include "openfl/text/TextField.h"

using namespace openfl::display;
using openfl::geom::Affine;
using runtime::Ref;

namespace {

// NaN and infinity build the matrices that must be refused. kWhite and kBlue are full-alpha
// 0xAARRGGBB values as framePixel returns them, and they are compared exactly, not within a
// tolerance.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF;

// The colour is a 24-bit RGB value for beginFill, and the square covers local (x, y) to (x + size,
// y + size).
Ref<Shape> square(double x, double y, double size, std::int32_t colour) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(colour);
  s->get_graphics()->drawRect(x, y, size, size);
  return s;
}

// Copies an Affine's six entries into a geom::Matrix, so a fill can be given the same bad matrix
// that a display object gets as its transform.
Ref<openfl::geom::Matrix> matrixOf(const Affine& m) { return openfl::geom::Matrix::create(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// An opaque 8×8 image, used as the source of both the bitmap-fill case and the Bitmap case.
Ref<BitmapData> redPixels() { return BitmapData::create(8, 8, true, static_cast<std::int32_t>(0xFFFF0000)); }

TEST(CairoMatrix, OnlyFiniteInvertibleMatricesPlaceAnything) {
  using openfl::_internal::renderer::cairo::cairoMatrix;
  // The determinant is 2·3 − 0.5·(−1) = 6.5, and every entry is finite, so this matrix is
  // accepted.
  EXPECT_TRUE(cairoMatrix({2, 0.5, -1, 3, 10, -20}));
  EXPECT_FALSE(cairoMatrix({kNaN, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(cairoMatrix({1, 0, 0, kInf, 0, 0}));
  EXPECT_FALSE(cairoMatrix({1, 0, 0, 1, 0, -kInf}));
  // The determinant is 1·4 − 2·2 = 0, so nothing can be mapped back through the matrix.
  EXPECT_FALSE(cairoMatrix({1, 2, 2, 4, 0, 0}));         // flat: one column is twice the other
  EXPECT_FALSE(cairoMatrix({1e-160, 0, 0, 1e-160, 0, 0}));  // its inverse overflows
  EXPECT_FALSE(cairoMatrix({1e200, 0, 0, 1e200, 0, 0}));    // its determinant overflows
}

// Each bad matrix on each kind of drawing: that drawing is left out, and a
// probe square drawn after it shows on that frame and on the next.
TEST(CairoMatrix, ABadMatrixLeavesOnlyItsObjectUndrawn) {
  // Each bad matrix has a name, so SCOPED_TRACE reports which matrix and which kind of drawing
  // failed.
  struct Matrix {
    const char* name;
    Affine m;
  };
  const Matrix matrices[] = {
      {"NaN in a", {kNaN, 0, 0, 1, 10, 10}},
      {"infinity in d", {1, 0, 0, kInf, 10, 10}},
      {"NaN in tx", {1, 0, 0, 1, kNaN, 10}},
      {"zero scale", {0, 0, 0, 0, 10, 10}},
  };
  // make builds a fresh object of one drawing kind, with the matrix either as its transform or as
  // its fill's matrix.
  struct Kind {
    const char* name;
    std::function<Ref<DisplayObject>(const Affine&)> make;
  };
  const Kind kinds[] = {
      {"shape",
       [](const Affine& m) {
         auto s = square(0, 0, 30, 0xFF0000);
         s->setLocalMatrix(m);
         return s;
       }},
      {"bitmap fill",
       [](const Affine& m) {
         auto s = Shape::create();
         s->get_graphics()->beginBitmapFill(redPixels(), matrixOf(m), true);
         s->get_graphics()->drawRect(10, 10, 30, 30);
         return s;
       }},
      {"gradient fill",
       [](const Affine& m) {
         auto s = Shape::create();
         s->get_graphics()->beginGradientFill(GradientType::LINEAR, runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0xFF0000, 0x00FF00}),
                                              runtime::make<runtime::FloatArray>(std::vector<double>{1, 1}),
                                              runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0, 255}), matrixOf(m));
         s->get_graphics()->drawRect(10, 10, 30, 30);
         return s;
       }},
      {"bitmap",
       [](const Affine& m) {
         auto b = Bitmap::create(redPixels());
         // The bitmap is first scaled by 4, so a good matrix would spread its 8 pixels over 32.
         // Composing with m keeps every bad matrix bad.
         b->setLocalMatrix(Affine{4, 0, 0, 4, 0, 0} * m);
         return b;
       }},
      {"text field",
       [](const Affine& m) {
         auto t = openfl::text::TextField::create();
         t->set_width(30);
         t->set_height(30);
         t->set_background(true);
         t->set_backgroundColor(0xFF0000);
         t->set_text("Hi");
         t->setLocalMatrix(m);
         return t;
       }},
  };
  for (const Kind& kind : kinds) {
    for (const Matrix& matrix : matrices) {
      SCOPED_TRACE(std::string(kind.name) + ", " + matrix.name);
      // Each pair gets its own stage, so no layer or damage is carried over from the previous
      // pair.
      auto stage = Stage::create(100, 100, 0xFFFFFF);
      stage->addChild(kind.make(matrix.m));
      auto probe = square(0, 0, 20, 0x0000FF);
      probe->set_x(60);
      probe->set_y(60);
      stage->addChild(probe);
      // First frame: the probe covers 60..80, so (70, 70) is blue, while (25, 25), inside where
      // the bad object would sit, stays white.
      ASSERT_TRUE(stage->render());
      EXPECT_EQ(stage->framePixel(70, 70), kBlue);
      EXPECT_EQ(stage->framePixel(25, 25), kWhite);
      // Second frame: the probe moves to 40..60. Blue at (45, 70) and white at (70, 70) show that
      // the old place was cleared as well as the new one drawn.
      probe->set_x(40);
      ASSERT_TRUE(stage->render());
      EXPECT_EQ(stage->framePixel(45, 70), kBlue);
      EXPECT_EQ(stage->framePixel(70, 70), kWhite);
    }
  }
}

// Puts the frame's context in cairo's sticky error state once, as a fault
// in any drawing code would.
class ContextBreaker : public Shape {
 public:
  // It starts armed, so it breaks the very first frame. The test arms it again to break a later
  // frame.
  bool armed = true;
  void renderCairoContent(RenderSession& session) override {
    if (!armed) return;
    armed = false;
    // A zero scale makes the context's matrix non-invertible. cairo records this as the context's
    // error, and later drawing calls on that context draw nothing.
    cairo_scale(session.cr, 0, 0);
  }
};

TEST(CairoMatrix, AFrameThatPutsCairoInAnErrorStateIsDrawnAgainWhole) {
  auto stage = Stage::create(100, 100, 0xFFFFFF);
  auto breaker = runtime::make<ContextBreaker>();
  stage->addChild(breaker);
  auto probe = square(60, 60, 20, 0x0000FF);
  stage->addChild(probe);
  ASSERT_TRUE(stage->render());
  EXPECT_EQ(stage->framePixel(70, 70), kBlue);
  probe->set_x(-40);
  breaker->armed = true;
  // The probe moved from 60..80 to 20..40, and this frame is broken again. Still, (30, 70) must be
  // blue and (70, 70) white, as a whole redraw would give.
  ASSERT_TRUE(stage->render());
  EXPECT_EQ(stage->framePixel(30, 70), kBlue);
  EXPECT_EQ(stage->framePixel(70, 70), kWhite);
  // Disarmed, the breaker no longer interferes, so this is an ordinary frame that moves the probe
  // back to 60..80.
  probe->set_x(0);
  ASSERT_TRUE(stage->render());
  EXPECT_EQ(stage->framePixel(70, 70), kBlue);
}

}  // namespace
