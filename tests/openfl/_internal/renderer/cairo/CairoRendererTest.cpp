/*
 * Draws display lists through the cairo renderer and reads the result back with framePixel,
 * comparing each 8-bit channel within a tolerance: fills, curves, gradients, bitmaps, masks,
 * colour transforms, blend modes, filters and strokes. Further groups check the state the renderer
 * keeps between frames: layers for filtered or large unchanged subtrees, seen through
 * CairoRenderer::layerOf; damage rectangles that limit what a frame redraws; and that each damaged
 * frame equals a fresh renderer's renderAlways of the same stage. The last group puts NaN,
 * infinities and int extremes into filters, gradients and text, and checks that other objects
 * still draw and that surfaces stay within kMaxSurfacePixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include "openfl/_internal/renderer/cairo/CairoGraphics.h"
#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/ColorMatrixFilter.h"
#include "openfl/filters/DropShadowFilter.h"
#include "openfl/filters/GlowFilter.h"
#include "openfl/geom/ColorTransform.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFormat.h"
#include "support/Pixels.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

using support::hex;

// Channels within `tolerance` of the expected 0xAARRGGBB.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 3) {
  // The loop compares the four channels one at a time, from blue at shift 0 to alpha at shift 24.
  // For example, 0xFFFC0000 against 0xFFFF0000 differs by 3 in red and passes at the default
  // tolerance, while a difference of 4 fails.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance) {
      return ::testing::AssertionFailure() << hex(actual) << " is not near " << hex(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

// The colour is a 24-bit RGB value and alpha is passed separately. endFill closes the rectangle,
// so the shape is complete before it is returned.
Ref<Shape> rect(double x, double y, double w, double h, std::int32_t color, double alpha = 1) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(color, alpha);
  s->get_graphics()->drawRect(x, y, w, h);
  s->get_graphics()->endFill();
  return s;
}

// Returns the layer the renderer keeps for an object, or null when it keeps none. Tests use it to
// see whether a subtree was cached and whether its surface was reused.
const openfl::_internal::renderer::cairo::LayerCache* layerOf(const DisplayObject& object) {
  return openfl::_internal::renderer::cairo::CairoRenderer::layerOf(object);
}

Ref<runtime::IntArray> ints(std::vector<std::int32_t> v) { return runtime::make<runtime::IntArray>(std::move(v)); }
Ref<runtime::FloatArray> floats(std::vector<double> v) { return runtime::make<runtime::FloatArray>(std::move(v)); }

class CairoRenderer : public ::testing::Test {
 protected:
  // Each test starts on a white 100×100 stage. Tests that loop over cases replace it, so every
  // case starts empty.
  Ref<Stage> stage = Stage::create(100, 100, 0xFFFFFF);
  // Renders before each read, so a probe sees every change made so far. When nothing changed,
  // render draws nothing and the frame stays as it was.
  std::uint32_t at(int x, int y) {
    stage->render();
    return stage->framePixel(x, y);
  }
};

TEST_F(CairoRenderer, SolidFillInsideAndOutside) {
  stage->addChild(rect(10, 10, 20, 20, 0xFF0000));
  EXPECT_TRUE(near(at(15, 15), 0xFFFF0000));
  EXPECT_TRUE(near(at(35, 15), 0xFFFFFFFF));
}

TEST_F(CairoRenderer, QuadraticCurveBulgesTowardItsControlPoint) {
  auto s = Shape::create();
  auto g = s->get_graphics();
  g->beginFill(0x000000);
  g->moveTo(10, 50);
  g->curveTo(50, 10, 90, 50);  // peak at y = 30
  g->lineTo(10, 50);
  g->endFill();
  stage->addChild(s);
  // At t = 0.5 the curve is at 0.25·50 + 0.5·10 + 0.25·50 = 30. y = 32 lies just inside the fill,
  // and y = 27 and y = 20 lie between the curve and the control point at y = 10.
  EXPECT_TRUE(near(at(50, 32), 0xFF000000));
  EXPECT_TRUE(near(at(50, 27), 0xFFFFFFFF));
  EXPECT_TRUE(near(at(50, 20), 0xFFFFFFFF));  // the control point is not reached
}

TEST_F(CairoRenderer, LinearGradientEndsAndRadialCentre) {
  auto s = Shape::create();
  auto m = openfl::geom::Matrix::create();
  // The gradient box spans the full 100-pixel width, so x = 0 sits at ratio 0 (red) and x = 99
  // close to ratio 255 (blue).
  m->createGradientBox(100, 50, 0, 0, 0);
  s->get_graphics()->beginGradientFill(GradientType::LINEAR, ints({0xFF0000, 0x0000FF}), floats({1, 1}),
                                       ints({0, 255}), m);
  s->get_graphics()->drawRect(0, 0, 100, 50);
  auto r = Shape::create();
  auto rm = openfl::geom::Matrix::create();
  // A 40×40 box at (30, 55) centres the radial gradient at (50, 75) with radius 20. Alpha falls
  // from 1 at the centre to 0 at the rim, so the corner at (31, 56) shows the white stage.
  rm->createGradientBox(40, 40, 0, 30, 55);
  r->get_graphics()->beginGradientFill(GradientType::RADIAL, ints({0x00FF00, 0x00FF00}), floats({1, 0}),
                                       ints({0, 255}), rm);
  r->get_graphics()->drawRect(30, 55, 40, 40);
  stage->addChild(s);
  stage->addChild(r);
  EXPECT_TRUE(near(at(0, 10), 0xFFFF0000, 6));
  EXPECT_TRUE(near(at(99, 10), 0xFF0000FF, 6));
  EXPECT_TRUE(near(at(50, 75), 0xFF00FF00, 12));  // centre: (nearly) opaque green
  EXPECT_TRUE(near(at(31, 56), 0xFFFFFFFF, 8));   // corner, past the circle: transparent
}

TEST_F(CairoRenderer, GradientSpreadReflectAndRepeat) {
  struct Case {
    const char* name;
    SpreadMethod spread;
    std::uint32_t beyond;  // one gradient width past the right end
  };
  const Case cases[] = {{"pad", SpreadMethod::PAD, 0xFF0000FF},
                        {"reflect", SpreadMethod::REFLECT, 0xFFFF0000},
                        {"repeat", SpreadMethod::REPEAT, 0xFF0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage = Stage::create(100, 10);
    auto s = Shape::create();
    auto m = openfl::geom::Matrix::create();
    // The gradient is 40 wide, and x = 79 is almost one width past its right end at 40. Pad holds
    // the end colour, blue. Reflect runs back from blue to red by x = 80, and repeat starts over
    // at red and nears blue by x = 80. The tolerance of 20 allows for the one pixel short of 80.
    m->createGradientBox(40, 10, 0, 0, 0);
    s->get_graphics()->beginGradientFill(GradientType::LINEAR, ints({0xFF0000, 0x0000FF}), floats({1, 1}),
                                         ints({0, 255}), m, c.spread);
    s->get_graphics()->drawRect(0, 0, 100, 10);
    stage->addChild(s);
    EXPECT_TRUE(near(at(79, 5), c.beyond, 20));
  }
}

TEST_F(CairoRenderer, BitmapFillRepeatsAndBitmapsDraw) {
  // A 2×2 image: green, with a red top-left pixel.
  auto bd = BitmapData::create(2, 2, true, static_cast<std::int32_t>(0xFF00FF00));
  bd->setPixel32(0, 0, static_cast<std::int32_t>(0xFFFF0000));
  auto s = Shape::create();
  // Repeated with no matrix, the red pixel comes back every 2 pixels, so (0, 0) and (2, 2) are red
  // and (1, 0) is green.
  s->get_graphics()->beginBitmapFill(bd, nullptr, true, false);
  s->get_graphics()->drawRect(0, 0, 8, 8);
  auto clamp = Shape::create();
  // Not repeated: the image's edge pixels are stretched over the rest of the 8×8 rectangle. (26,
  // 6) is local (6, 6), which takes the bottom-right pixel, green.
  clamp->get_graphics()->beginBitmapFill(bd, nullptr, false, false);
  clamp->get_graphics()->drawRect(0, 0, 8, 8);
  clamp->set_x(20);
  auto bitmap = Bitmap::create(bd);
  bitmap->set_x(40.4);  // snapped to 40: unscaled bitmaps snap in "auto"
  bitmap->set_alpha(0.5);
  stage->addChild(s);
  stage->addChild(clamp);
  stage->addChild(bitmap);
  EXPECT_TRUE(near(at(0, 0), 0xFFFF0000));
  EXPECT_TRUE(near(at(2, 2), 0xFFFF0000));  // repeated
  EXPECT_TRUE(near(at(1, 0), 0xFF00FF00));
  EXPECT_TRUE(near(at(26, 6), 0xFF00FF00));  // edge pixels extended, no repeat
  // Red at alpha 0.5 over white keeps red at 0xFF and brings green and blue to 255·0.5 ≈ 0x80. The
  // bitmap spans only x 40..42, so (42, 0) is stage white.
  EXPECT_TRUE(near(at(40, 0), 0xFFFF8080));  // half-transparent red over white
  EXPECT_TRUE(near(at(42, 0), 0xFFFFFFFF));
}

TEST_F(CairoRenderer, MaskClipsToTheMaskShapes) {
  auto box = Sprite::create();
  box->addChild(rect(0, 0, 50, 50, 0xFF0000));
  auto mask = Shape::create();
  mask->get_graphics()->beginFill(0);
  mask->get_graphics()->drawCircle(25, 25, 10);
  box->addChild(mask);
  // As a mask, the circle is not drawn itself; it limits the box to radius 10 around (25, 25).
  // (25, 37) is 12 from the centre, so it stays white.
  box->set_mask(mask);
  stage->addChild(box);
  EXPECT_TRUE(near(at(25, 25), 0xFFFF0000));
  EXPECT_TRUE(near(at(5, 5), 0xFFFFFFFF));   // masked out
  EXPECT_TRUE(near(at(25, 37), 0xFFFFFFFF));  // outside the circle
}

TEST_F(CairoRenderer, ColourTransformsAndAlphaThroughTheTree) {
  auto box = Sprite::create();
  auto red = rect(0, 0, 20, 20, 0xFF0000);
  box->addChild(red);
  // The red multiplier 0 removes the fill's red, and the blue offset of 255 sets blue, so the red
  // square shows as 0xFF0000FF.
  box->setColorTransform({0, 1, 1, 1, 0, 0, 255, 0});  // red becomes blue
  auto faded = Sprite::create();
  faded->addChild(rect(40, 0, 20, 20, 0x000000));
  faded->set_alpha(0.5);
  stage->addChild(box);
  stage->addChild(faded);
  EXPECT_TRUE(near(at(10, 10), 0xFF0000FF));
  // Black at half alpha over white gives 255·0.5 ≈ 0x80 in each colour channel.
  EXPECT_TRUE(near(at(50, 10), 0xFF808080));
}

TEST_F(CairoRenderer, BlendModes) {
  struct Case {
    const char* name;
    BlendMode mode;
    std::uint32_t below, above, expected;
  };
  // Worked channels: add gives 0xFF0000 + 0x00FF00 = 0xFFFF00, and subtract gives below minus
  // above, 0xFFFF00 − 0x00FF00 = 0xFF0000. Lighten and darken take the larger or smaller of
  // 0x80/0x40 per channel, giving 0x808000 and 0x404000. Difference gives |0xFFFFFF − 0x00FF00| =
  // 0xFF00FF. Invert ignores the upper colour and inverts 0x00FF00 to 0xFF00FF.
  const Case cases[] = {
      {"normal", BlendMode::NORMAL, 0xFF0000, 0x00FF00, 0xFF00FF00},
      {"add", BlendMode::ADD, 0xFF0000, 0x00FF00, 0xFFFFFF00},
      {"subtract", BlendMode::SUBTRACT, 0xFFFF00, 0x00FF00, 0xFFFF0000},
      {"multiply", BlendMode::MULTIPLY, 0xFFFF00, 0x00FFFF, 0xFF00FF00},
      {"screen", BlendMode::SCREEN, 0xFF0000, 0x0000FF, 0xFFFF00FF},
      {"lighten", BlendMode::LIGHTEN, 0x804000, 0x408000, 0xFF808000},
      {"darken", BlendMode::DARKEN, 0x804000, 0x408000, 0xFF404000},
      {"difference", BlendMode::DIFFERENCE, 0xFFFFFF, 0x00FF00, 0xFFFF00FF},
      {"invert", BlendMode::INVERT, 0x00FF00, 0x123456, 0xFFFF00FF},
      {"layer", BlendMode::LAYER, 0xFF0000, 0x00FF00, 0xFF00FF00},
      {"hardlight", BlendMode::HARDLIGHT, 0x808080, 0xFFFFFF, 0xFFFFFFFF},
      {"overlay", BlendMode::OVERLAY, 0x000000, 0xFFFFFF, 0xFF000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage = Stage::create(20, 20, 0xFFFFFF);
    stage->addChild(rect(0, 0, 20, 20, static_cast<std::int32_t>(c.below)));
    // The upper rectangle covers only x 0..10, so (5, 5) shows the blend and (15, 5) shows the
    // lower colour alone.
    auto top = rect(0, 0, 10, 20, static_cast<std::int32_t>(c.above));
    top->set_blendMode(c.mode);
    stage->addChild(top);
    EXPECT_TRUE(near(at(5, 5), c.expected, 4));
    EXPECT_TRUE(near(at(15, 5), 0xFF000000 | c.below));  // outside the blended object
  }
}

TEST_F(CairoRenderer, AlphaAndEraseBlendInsideALayer) {
  auto group = Sprite::create();
  // ERASE and ALPHA act on the group's own LAYER, not on the stage. The eraser clears the red to
  // transparent, so white shows, and the ALPHA child keeps the red at its alpha 0.5, which over
  // white gives 0xFFFF8080.
  group->set_blendMode(BlendMode::LAYER);
  group->addChild(rect(0, 0, 40, 20, 0xFF0000));
  auto eraser = rect(0, 0, 10, 20, 0);
  eraser->set_blendMode(BlendMode::ERASE);
  auto half = rect(20, 0, 10, 20, 0, 0.5);
  half->set_blendMode(BlendMode::ALPHA);
  group->addChild(eraser);
  group->addChild(half);
  stage->addChild(group);
  EXPECT_TRUE(near(at(5, 5), 0xFFFFFFFF));   // erased: the white stage shows
  EXPECT_TRUE(near(at(15, 5), 0xFFFF0000));
  EXPECT_TRUE(near(at(25, 5), 0xFFFF8080));  // half of the red kept
}

TEST_F(CairoRenderer, BlurSoftensTheEdge) {
  auto s = rect(20, 20, 40, 40, 0x000000);
  // x = 20 lies on the black square's left edge. The blur spreads it into a grey, tested as a blue
  // channel strictly between 60 and 200, while 20 pixels inside stays black and 10 outside stays
  // white.
  s->setFilters({openfl::filters::BlurFilter::create(8, 8, 2)});
  stage->addChild(s);
  std::uint32_t edge = at(20, 40), inside = at(40, 40), outside = at(10, 40);
  EXPECT_TRUE(near(inside, 0xFF000000));
  EXPECT_TRUE(near(outside, 0xFFFFFFFF));
  int grey = edge & 0xFF;
  EXPECT_GT(grey, 60);
  EXPECT_LT(grey, 200);
}

// An object far larger than the stage keeps a layer of the stage's part of
// it only, and that part shows as it does when the whole object and its
// filters fit on a stage: the filters still take in what lies around it.
TEST(CairoRendererLayers, AFilteredObjectLargerThanTheStageKeepsWhatShows) {
  // A 20×15 grid of 20×15 cells. Each column is shifted down by column % 4 and the colours vary,
  // so an offset in the comparison would show. The blur and glow then spread the drawing past its
  // bounds.
  auto pattern = [] {
    auto s = Shape::create();
    auto g = s->get_graphics();
    for (int row = 0; row < 15; ++row) {
      for (int column = 0; column < 20; ++column) {
        g->beginFill((row * 20 + column) % 3 == 0 ? 0x3366CC : (row + column) % 2 ? 0xCC3300 : 0x22AA44);
        g->drawRect(column * 20, row * 15 + column % 4, 20, 15);
      }
    }
    g->endFill();
    s->setFilters({openfl::filters::BlurFilter::create(16, 10, 2),
                   openfl::filters::GlowFilter::create(0x000000, 1, 6, 6, 2, 1)});
    return s;
  };
  auto small = Stage::create(100, 80, 0xFFFFFF);
  auto cropped = pattern();
  // At (−150, −110), the 100×80 stage shows the pattern's local x 150..250 and y 110..190. The
  // reference at (150, 140) puts that same region at stage (300, 250), which is why the comparison
  // adds 300 and 250.
  cropped->set_x(-150);
  cropped->set_y(-110);
  small->addChild(cropped);
  small->render();
  auto whole = Stage::create(700, 500, 0xFFFFFF);
  auto reference = pattern();
  reference->set_x(150);
  reference->set_y(140);
  whole->addChild(reference);
  whole->render();
  const auto* layer = layerOf(*cropped);
  ASSERT_TRUE(layer);
  // The kept layer covers only the 100×80 stage, not the whole filtered drawing.
  EXPECT_EQ(layer->shown, (openfl::_internal::renderer::cairo::LayerRect{0, 0, 100, 80}));
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Exact equality shows that the blur and glow still take in the pixels lying beyond the
      // small stage's edge.
      ASSERT_EQ(hex(small->framePixel(x, y)), hex(whole->framePixel(x + 300, y + 250))) << x << ", " << y;
    }
  }
}

TEST_F(CairoRenderer, GlowShadowAndColourMatrix) {
  auto glow = rect(10, 10, 20, 20, 0xFFFFFF);
  // The glow arguments are colour, alpha, blurX, blurY, strength and quality. The later cases add
  // inner as true, and knockout as true with inner false.
  glow->setFilters({openfl::filters::GlowFilter::create(0xFF0000, 1, 6, 6, 2, 1)});
  auto knock = rect(60, 10, 20, 20, 0x0000FF);
  knock->setFilters({openfl::filters::GlowFilter::create(0x00FF00, 1, 6, 6, 2, 1, false, true)});
  auto inner = rect(10, 60, 20, 20, 0xFFFFFF);
  inner->setFilters({openfl::filters::GlowFilter::create(0xFF0000, 1, 6, 6, 2, 1, true)});
  auto shadow = rect(60, 60, 20, 20, 0xFFFFFF);
  // With distance 6, angle 0 and zero blur, the shadow is a sharp copy shifted right, covering
  // 66..86. The final true is hideObject, so x 60..66 shows white.
  shadow->setFilters({openfl::filters::DropShadowFilter::create(6, 0, 0x000000, 1, 0, 0, 1, 1, false, false, true)});
  auto matrix = rect(40, 40, 10, 10, 0xFF0000);
  matrix->setFilters({openfl::filters::ColorMatrixFilter::create(
      floats({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}))});  // swap red and blue
  for (auto s : {glow, knock, inner, shadow, matrix}) stage->addChild(s);
  EXPECT_TRUE(near(at(20, 20), 0xFFFFFFFF));  // the object
  // One pixel left of the white square, the red glow keeps red high and lowers green.
  std::uint32_t halo = at(9, 20);
  EXPECT_GT((halo >> 16) & 0xFF, 200u);
  EXPECT_LT((halo >> 8) & 0xFF, 200u);       // reddish outside the edge
  EXPECT_TRUE(near(at(70, 20), 0xFFFFFFFF)); // knocked out: the object is gone
  // One pixel left of the knocked-out square, the green glow over white lowers red below 200.
  EXPECT_LT((at(59, 20) >> 16) & 0xFF, 200u); // but its green glow stays
  // One pixel inside the white square's edge, the inner red glow lowers blue.
  std::uint32_t innerEdge = at(11, 70);
  EXPECT_LT(innerEdge & 0xFF, 200u);          // red inside the edge
  EXPECT_TRUE(near(at(20, 70), 0xFFFFFFFF, 10));
  EXPECT_TRUE(near(at(83, 70), 0xFF000000));  // the hidden object's shadow, 6 px to the right
  EXPECT_TRUE(near(at(62, 70), 0xFFFFFFFF));  // hideObject: the object itself is not drawn
  EXPECT_TRUE(near(at(45, 45), 0xFF0000FF));
}

TEST_F(CairoRenderer, StrokeCapsJointsAndScaleModes) {
  struct Case {
    const char* name;
    CapsStyle caps;
    LineScaleMode scaleMode;
    double scale;
    int probeX, probeY;
    std::uint32_t expected;
  };
  // The line runs from (20, 50) to (60, 50), 10 wide. A butt end stops at x = 20. A square cap
  // reaches 5 further, to x = 15. A round cap is a disc of radius 5 around (20, 50): (16, 50) is 4
  // away and inside it, while (15, 45) is about 7.07 away, outside the disc though inside the
  // square cap.
  const Case cases[] = {
      {"butt cap ends at the point", CapsStyle::NONE, LineScaleMode::NORMAL, 1, 17, 50, 0xFFFFFFFF},
      {"square cap reaches past it", CapsStyle::SQUARE, LineScaleMode::NORMAL, 1, 17, 50, 0xFF000000},
      {"round cap: not the corner", CapsStyle::ROUND, LineScaleMode::NORMAL, 1, 15, 45, 0xFFFFFFFF},
      {"round cap: round end", CapsStyle::ROUND, LineScaleMode::NORMAL, 1, 16, 50, 0xFF000000},
      {"normal stroke scales", CapsStyle::NONE, LineScaleMode::NORMAL, 2, 40, 57, 0xFF000000},
      {"unscaled stroke keeps its width", CapsStyle::NONE, LineScaleMode::NONE, 2, 40, 57, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage = Stage::create(100, 100);
    auto box = Sprite::create();
    auto s = Shape::create();
    s->get_graphics()->lineStyle(10, 0x000000, 1, false, c.scaleMode, c.caps);
    s->get_graphics()->moveTo(20, 50);
    s->get_graphics()->lineTo(60, 50);
    box->addChild(s);
    if (c.scale != 1) {
      // This scales y by 2 about y = 50, since ty = −50·(2 − 1) maps 50 to 100 − 50 = 50. A NORMAL
      // stroke grows to 20, covering y 40..60, so (40, 57) is black. A NONE stroke stays 10 wide,
      // at y 45..55, so that pixel is white.
      box->setLocalMatrix({1, 0, 0, c.scale, 0, -50 * (c.scale - 1)});
    }
    stage->addChild(box);
    EXPECT_TRUE(near(at(c.probeX, c.probeY), c.expected, 10));
    EXPECT_TRUE(near(at(40, 50), 0xFF000000));
  }
}

TEST_F(CairoRenderer, HiddenObjectsAndMasksAreNotDrawn) {
  auto hidden = rect(0, 0, 10, 10, 0xFF0000);
  // The hidden square is not drawn. maskShape is on the stage but, as masked's mask, draws no
  // green itself; it cuts the 20..40 rectangle down to 20..30.
  hidden->set_visible(false);
  auto maskShape = rect(20, 0, 10, 10, 0x00FF00);
  auto masked = rect(20, 0, 20, 10, 0x0000FF);
  masked->set_mask(maskShape);
  for (auto s : {hidden, maskShape, masked}) stage->addChild(s);
  EXPECT_TRUE(near(at(5, 5), 0xFFFFFFFF));
  EXPECT_TRUE(near(at(25, 5), 0xFF0000FF));
  EXPECT_TRUE(near(at(35, 5), 0xFFFFFFFF));
}

TEST_F(CairoRenderer, AnUnchangedFrameIsNotDrawnAgainAndLayersAreKept) {
  auto glow = rect(10, 10, 20, 20, 0x0000FF);
  glow->setFilters({openfl::filters::GlowFilter::create()});
  auto other = rect(50, 50, 10, 10, 0xFF0000);
  stage->addChild(glow);
  stage->addChild(other);
  // render returns true when it drew and false when nothing had changed.
  EXPECT_TRUE(stage->render());
  EXPECT_FALSE(stage->render());
  auto* layer = layerOf(*glow);
  // Keep the surface pointer, so the checks below can tell that the glow's layer and its pixels
  // are reused, not made again, when only another object moves.
  cairo_surface_t* pixels = layer->surface.get();
  other->set_x(10);
  EXPECT_TRUE(stage->render());
  EXPECT_EQ(layerOf(*glow), layer);
  EXPECT_EQ(layer->surface.get(), pixels);
  EXPECT_TRUE(near(stage->framePixel(65, 55), 0xFFFF0000));
  EXPECT_TRUE(near(stage->framePixel(55, 55), 0xFFFFFFFF));
  glow->get_transform();  // reading changes nothing
  EXPECT_FALSE(stage->render());
  // A filter equal in value to the current one counts as no change: no frame is drawn and the same
  // layer stays. A different colour does redraw.
  glow->setFilters({openfl::filters::GlowFilter::create()});  // the same filter again
  EXPECT_FALSE(stage->render());
  EXPECT_EQ(layerOf(*glow), layer);
  glow->setFilters({openfl::filters::GlowFilter::create(0x00FF00)});
  EXPECT_TRUE(stage->render());
  glow->set_alpha(0.5);
  EXPECT_TRUE(stage->render());
  // A resize redraws, and the renderer's surface follows the new size.
  stage->resize(50, 50);
  EXPECT_TRUE(stage->render());
  EXPECT_EQ(stage->renderer().width(), 50);
}

TEST_F(CairoRenderer, LargeUnchangedSubtreesAreKeptAsLayers) {
  auto big = Sprite::create();
  // 40 strips, each 2 wide, blue for even i and red for odd i, so x = 1 lies in blue strip 0 and x
  // = 3 in red strip 1.
  for (int i = 0; i < 40; ++i) big->addChild(rect(i * 2, 0, 2, 20, i % 2 ? 0xFF0000 : 0x0000FF));
  auto small = Sprite::create();
  small->addChild(rect(0, 15, 10, 10, 0x00FF00));
  stage->addChild(big);
  stage->addChild(small);
  std::vector<std::uint32_t> before;
  // Only the small sprite moves across these four frames, so the big one stays unchanged for long
  // enough to be kept as a layer.
  for (int frame = 0; frame < 4; ++frame) {
    small->set_x(frame);
    stage->render();
  }
  ASSERT_NE(layerOf(*big), nullptr);
  EXPECT_EQ(layerOf(*small), nullptr);  // too small to keep
  EXPECT_TRUE(near(stage->framePixel(1, 5), 0xFF0000FF));
  EXPECT_TRUE(near(stage->framePixel(3, 5), 0xFFFF0000));
  EXPECT_TRUE(near(stage->framePixel(4, 22), 0xFF00FF00));
  // A change inside drops the kept layer and shows at once.
  std::static_pointer_cast<Shape>(big->getChildAt(0))->set_visible(false);
  // Hiding strip 0 changes the kept subtree, so its layer is dropped that same frame and (1, 5)
  // turns white.
  stage->render();
  EXPECT_EQ(layerOf(*big), nullptr);
  EXPECT_TRUE(near(stage->framePixel(1, 5), 0xFFFFFFFF));
  // A blend mode inside keeps the subtree drawn directly.
  big->getChildAt(5)->set_blendMode(BlendMode::MULTIPLY);
  // Four more unchanged frames still give no layer, because of the MULTIPLY child inside.
  for (int frame = 0; frame < 4; ++frame) {
    small->set_x(frame);
    stage->render();
  }
  EXPECT_EQ(layerOf(*big), nullptr);
}

// A subtree's weight follows what changes inside it, with no child added or
// removed: a drawing that grows makes it heavy enough to keep, one cleared
// light again.
TEST_F(CairoRenderer, KeptLayersFollowTheWeightOfChangesInside) {
  auto group = Sprite::create();
  auto grown = rect(0, 0, 10, 10, 0xFF0000);
  group->addChild(grown);
  group->addChild(rect(20, 0, 10, 10, 0x0000FF));
  auto mover = rect(0, 60, 5, 5, 0x00FF00);
  stage->addChild(group);
  stage->addChild(mover);
  // Each pass renders four frames in which only the mover changes, so whether the group is kept
  // depends on its own weight alone.
  auto frames = [&] {
    for (int frame = 0; frame < 4; ++frame) {
      mover->set_x(frame * 3);
      stage->render();
    }
  };
  frames();
  EXPECT_EQ(layerOf(*group), nullptr);
  grown->get_graphics()->beginFill(0xFF0000);
  // Twenty 1×1 rectangles are added to the same Graphics: more drawing, but no new child. The last
  // one, i = 19, sits at (38, 30).
  for (int i = 0; i < 20; ++i) grown->get_graphics()->drawRect(i * 2, 30, 1, 1);
  grown->get_graphics()->endFill();
  frames();
  EXPECT_NE(layerOf(*group), nullptr);
  EXPECT_TRUE(near(stage->framePixel(38, 30), 0xFFFF0000));
  // clear empties the drawing, so the group is light again, its layer goes away and (38, 30) shows
  // white.
  grown->get_graphics()->clear();
  frames();
  EXPECT_EQ(layerOf(*group), nullptr);
  EXPECT_TRUE(near(stage->framePixel(38, 30), 0xFFFFFFFF));
}

}  // namespace

namespace {

// Draws like a shape, and throws from inside its drawing while armed.
class ThrowingShape : public Shape {
 public:
  // Starts disarmed, so the shape draws normally until the test arms it.
  bool armed = false;
  void renderCairoContent(RenderSession& session) override {
    // The test expects this value to come out of render as runtime::Error.
    if (armed) runtime::throwValue(runtime::Value("broken drawing"));
    Shape::renderCairoContent(session);
  }
};

// Collects all pixels row by row, so two renderers can be compared with a single equality.
std::vector<std::uint32_t> pixelsOf(const openfl::_internal::renderer::cairo::CairoRenderer& r) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) out.push_back(r.pixel(x, y));
  }
  return out;
}

// The throw happens inside a glowing, masked group, so the renderer is in the middle of a layer
// and a clip when the exception leaves. The next render must still equal a fresh renderer's full
// draw.
TEST_F(CairoRenderer, AThrowInsideDrawingLeavesTheRendererUsable) {
  auto group = Sprite::create();
  group->setFilters({openfl::filters::GlowFilter::create(0xFF0000, 1, 4, 4, 2, 1)});
  auto mask = rect(0, 0, 60, 60, 0);
  group->addChild(mask);
  group->set_mask(mask);
  auto broken = runtime::make<ThrowingShape>();
  broken->get_graphics()->beginFill(0x0000FF);
  broken->get_graphics()->drawRect(10, 10, 30, 30);
  group->addChild(broken);
  stage->addChild(group);
  stage->addChild(rect(70, 70, 10, 10, 0x00FF00));
  broken->armed = true;
  EXPECT_THROW(stage->render(), runtime::Error);
  broken->armed = false;
  EXPECT_TRUE(stage->render());
  // This renderer has never drawn before, and renderAlways draws the whole stage whatever changed.
  openfl::_internal::renderer::cairo::CairoRenderer fresh;
  fresh.renderAlways(*stage);
  EXPECT_EQ(pixelsOf(stage->renderer()), pixelsOf(fresh));
  EXPECT_TRUE(near(stage->framePixel(20, 20), 0xFF0000FF));
}

TEST_F(CairoRenderer, AStageLargerThanCairoDrawsIsClampedAndStillReadable) {
  // The requested width of 40000 is clamped to 32767. The rectangle at 32760..32767 covers the
  // last column, 32766, and column 32767 lies past the frame, so framePixel returns 0 there.
  stage->resize(40000, 3);
  EXPECT_EQ(stage->get_stageWidth(), 32767);
  stage->addChild(rect(32760, 0, 7, 3, 0xFF0000));
  EXPECT_TRUE(near(at(32766, 1), 0xFFFF0000));
  EXPECT_TRUE(near(at(0, 1), 0xFFFFFFFF));
  EXPECT_EQ(stage->framePixel(32767, 1), 0u);
}

}  // namespace

namespace {

// A scene of every kind of drawing goes through a series of changes; after
// each, the frame drawn from the damage alone equals a whole redraw of the
// same display list.
TEST(CairoRendererDamage, EveryDamagedFrameEqualsAWholeRedraw) {
  auto stage = Stage::create(160, 120, 0x336699);
  auto back = rect(0, 0, 160, 60, 0xEEDDCC);
  auto disc = Shape::create();
  disc->get_graphics()->beginFill(0xCC3300);
  disc->get_graphics()->drawCircle(0, 0, 12);
  disc->set_x(30);
  disc->set_y(30);
  auto pixels = BitmapData::create(16, 16, true, static_cast<std::int32_t>(0xFF00AA00));
  pixels->fillRect(openfl::geom::Rectangle::create(4, 4, 8, 8), static_cast<std::int32_t>(0x80FFFFFF));
  auto bitmap = Bitmap::create(pixels);
  bitmap->set_x(70);
  bitmap->set_y(20);
  auto glowing = rect(100, 10, 20, 20, 0xFFFFFF);
  glowing->setFilters({openfl::filters::GlowFilter::create(0xFF0000, 1, 6, 6, 2, 1)});
  auto blurred = Sprite::create();
  blurred->addChild(rect(10, 70, 30, 30, 0x000000));
  blurred->setFilters({openfl::filters::BlurFilter::create(4, 4, 2)});
  auto masked = Sprite::create();
  masked->addChild(rect(50, 60, 60, 50, 0xFFCC00));
  auto mask = Shape::create();
  mask->get_graphics()->beginFill(0);
  mask->get_graphics()->drawCircle(80, 85, 18);
  masked->addChild(mask);
  masked->set_mask(mask);
  auto multiply = rect(90, 40, 40, 40, 0x00FFFF);
  multiply->set_blendMode(BlendMode::MULTIPLY);
  auto label = openfl::text::TextField::create();
  label->set_x(110);
  label->set_y(80);
  label->set_width(50);
  label->set_height(30);
  label->set_text("Hi");
  // A window onto a larger drawing: its scroll rectangle shows 30x20 of it.
  auto scrolled = Sprite::create();
  scrolled->addChild(rect(0, 0, 40, 40, 0x884400));
  scrolled->addChild(rect(20, 20, 40, 40, 0x0044FF));
  scrolled->set_x(120);
  scrolled->set_y(40);
  scrolled->set_scrollRect(openfl::geom::Rectangle::create(0, 0, 30, 20));
  for (auto d :
       std::vector<DisplayObject::Ptr>{back, disc, bitmap, glowing, blurred, masked, multiply, label, scrolled}) {
    stage->addChild(d);
  }

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // All steps share one scene and run in order, so each change builds on the ones before, for
  // example a child moving while its sprite is hidden.
  const Step steps[] = {
      {"first frame", [] {}},
      {"move a shape", [&] { disc->set_x(44); }},
      {"move a bitmap under a blend", [&] { bitmap->set_x(96); }},
      {"colour change", [&] { disc->setColorTransform({0, 1, 1, 1, 0, 0, 255, 0}); }},
      {"hide", [&] { glowing->set_visible(false); }},
      {"show", [&] { glowing->set_visible(true); }},
      {"glow grows", [&] { glowing->setFilters({openfl::filters::GlowFilter::create(0x00FF00, 1, 12, 12, 2, 1)}); }},
      {"move inside a blur", [&] { blurred->getChildAt(0)->set_x(6); }},
      {"blur removed", [&] { blurred->setFilters({}); }},
      {"blurred sprite hidden", [&] { blurred->set_visible(false); }},
      {"its child moves while hidden", [&] { blurred->getChildAt(0)->set_x(30); }},
      {"blurred sprite shown again", [&] { blurred->set_visible(true); }},
      {"mask moves", [&] { mask->set_x(-20); }},
      {"masked content moves", [&] { masked->getChildAt(0)->set_y(70); }},
      {"blend mode changes", [&] { multiply->set_blendMode(BlendMode::DIFFERENCE); }},
      {"text changes", [&] { label->set_text("Hello there"); }},
      {"scrolled", [&] { scrolled->set_scrollRect(openfl::geom::Rectangle::create(15, 10, 30, 20)); }},
      {"scroll window grows", [&] { scrolled->set_scrollRect(openfl::geom::Rectangle::create(15, 10, 40, 35)); }},
      {"content moves under the scroll window", [&] { scrolled->getChildAt(1)->set_x(5); }},
      {"scroll rectangle removed", [&] { scrolled->set_scrollRect(nullptr); }},
      {"alpha", [&] { label->set_alpha(0.4); }},
      {"removed child", [&] { stage->removeChild(bitmap); }},
      {"nothing", [] {}},
      {"resize", [&] { stage->resize(140, 130); }},
      {"move after resize", [&] { disc->set_y(100); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    stage->render();
    // A fresh renderer draws this stage in full. Exact equality means that drawing only the damage
    // must give the same bytes as a whole redraw.
    openfl::_internal::renderer::cairo::CairoRenderer whole;
    whole.renderAlways(*stage);
    ASSERT_EQ(pixelsOf(stage->renderer()), pixelsOf(whole));
  }
}

// One mask over several objects, as a timeline's mask layer masks every
// object of its range: whatever changes the mask's shapes changes what each
// of them shows, and every one of them is redrawn.
TEST(CairoRendererDamage, AMaskSharedByManyObjectsRedrawsEachOfThem) {
  auto stage = Stage::create(160, 120, 0x336699);
  // A 160×30 mask across the top. The three rectangles below all take this same mask.
  auto mask = rect(0, 0, 160, 30, 0);
  stage->addChild(mask);
  std::vector<Ref<Shape>> masked;
  for (int i = 0; i < 3; ++i) {
    // The colours step down by 0x3300 per rectangle: 0xFFCC00, 0xFF9900, 0xFF6600.
    masked.push_back(rect(10 + 50 * i, 10, 40, 100, 0xFFCC00 - 0x3300 * i));
    stage->addChild(masked.back());
    masked.back()->set_mask(mask);
  }
  auto lone = Sprite::create();
  lone->addChild(rect(0, 0, 20, 20, 0x00FF00));
  stage->addChild(lone);

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // Later steps reparent the mask into lone, so moves of lone then move the mask, and the masked
  // shapes still have to be redrawn.
  const Step steps[] = {
      {"first frame", [] {}},
      {"the mask moves", [&] { mask->set_y(50); }},
      {"the mask's shapes change", [&] {
         mask->get_graphics()->clear();
         mask->get_graphics()->beginFill(0);
         mask->get_graphics()->drawCircle(80, 60, 45);
       }},
      {"the first lets it go", [&] { masked[0]->set_mask(nullptr); }},
      {"the mask moves again", [&] { mask->set_x(-30); }},
      {"the first takes it again", [&] { masked[0]->set_mask(mask); }},
      {"the last lets it go", [&] { masked[2]->set_mask(nullptr); }},
      {"the mask is scaled", [&] { mask->set_scaleY(0.5); }},
      {"the mask moves into a sprite", [&] { lone->addChild(mask); }},
      {"the sprite moves", [&] { lone->set_x(40); }},
      {"the mask moves inside the sprite", [&] { mask->set_x(-100); }},
      {"the sprite moves again", [&] { lone->set_x(100); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    stage->render();
    openfl::_internal::renderer::cairo::CairoRenderer whole;
    whole.renderAlways(*stage);
    ASSERT_EQ(pixelsOf(stage->renderer()), pixelsOf(whole));
  }
}

// Thousands of small objects in nested groups, some of them under an alpha,
// a filter or a hidden parent: after each change, many boxes at once, the
// frame drawn from the damage equals a whole redraw, and the damage stays
// small when few objects moved.
TEST(CairoRendererDamage, ThousandsOfMovingObjectsEqualAWholeRedraw) {
  auto stage = Stage::create(400, 300, 0x204060);
  std::vector<Ref<Shape>> shapes;
  std::vector<Ref<Sprite>> groups;
  // A fixed seed makes the placement the same on every run. next advances a linear congruential
  // state and returns its upper 24 bits.
  std::uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int g = 0; g < 40; ++g) {
    auto group = Sprite::create();
    for (int i = 0; i < 100; ++i) {
      // 40 groups of 100 give 4000 squares of 3×3. x % 396 and y % 296 keep each square inside the
      // 400×300 stage.
      auto s = rect(0, 0, 3, 3, static_cast<std::int32_t>(next() & 0xFFFFFF));
      s->set_x(next() % 396);
      s->set_y(next() % 296);
      group->addChild(s);
      shapes.push_back(s);
    }
    stage->addChild(group);
    groups.push_back(group);
  }
  groups[3]->set_alpha(0.5);
  groups[5]->setFilters({openfl::filters::BlurFilter::create(2, 2, 1)});
  // moveEvery steps through the flat list. shapes[i] was added to groups[i / 100], so every = 100
  // moves one square in each group, 40 in all.
  auto moveEvery = [&](std::size_t every, double dx) {
    for (std::size_t i = 0; i < shapes.size(); i += every) shapes[i]->set_x(shapes[i]->get_x() + dx);
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    bool few;  // little moved: the damage is a small part of the frame
  };
  const Step steps[] = {
      {"first frame", [] {}, false},
      {"one in a hundred moves", [&] { moveEvery(100, 1); }, true},
      {"one in a hundred moves back", [&] { moveEvery(100, -1); }, true},
      {"one in ten moves", [&] { moveEvery(10, 2); }, false},
      {"all move", [&] { moveEvery(1, 1); }, false},
      {"a group hides while its squares move", [&] { groups[7]->set_visible(false); moveEvery(50, 1); }, true},
      {"squares of the hidden group move", [&] { groups[7]->getChildAt(0)->set_y(5); }, true},
      {"the group shows again", [&] { groups[7]->set_visible(true); }, true},
      {"a group moves", [&] { groups[9]->set_x(7); }, false},
      {"squares under the filter and the alpha move", [&] {
         groups[3]->getChildAt(1)->set_x(11);
         groups[5]->getChildAt(2)->set_y(13);
       }, true},
      {"a square leaves its group for another", [&] { groups[11]->addChild(groups[12]->getChildAt(0)); }, true},
      {"a square moves and comes back", [&] {
         // The square ends where it started, so the frame's pixels are unchanged even though its
         // position was set twice.
         shapes[1500]->set_x(shapes[1500]->get_x() + 9);
         shapes[1500]->set_x(shapes[1500]->get_x() - 9);
       }, true},
      {"a square moves and is removed", [&] {
         shapes[1601]->set_y(shapes[1601]->get_y() + 4);
         groups[16]->removeChild(shapes[1601]);
       }, true},
      {"the removed square comes back under another", [&] { groups[17]->addChildAt(shapes[1601], 0); }, true},
      {"a square moves, then to another group", [&] {
         // shapes[1802] starts in groups[18]. It moves, changes parent, then moves again, all
         // within one frame.
         shapes[1802]->set_x(shapes[1802]->get_x() + 3);
         groups[19]->addChild(shapes[1802]);
         shapes[1802]->set_y(shapes[1802]->get_y() + 3);
       }, true},
      {"squares move and their group moves", [&] {
         groups[20]->getChildAt(4)->set_x(20);
         groups[20]->set_y(2);
         groups[20]->getChildAt(5)->set_x(30);
       }, false},
      {"a moved square goes to the back, two others swap", [&] {
         shapes[2106]->set_y(shapes[2106]->get_y() + 2);
         groups[21]->setChildIndex(shapes[2106], 0);
         groups[21]->swapChildren(shapes[2107], shapes[2108]);
       }, true},
      {"one in a hundred moves after all that", [&] { moveEvery(100, 1); }, true},
      {"nothing", [] {}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    stage->render();
    // The area check applies only when damage is not empty. The bound is 0.2·400·300 = 24000
    // square pixels.
    if (s.few && !stage->renderer().damage().empty()) {
      EXPECT_LT(stage->renderer().damagedArea(), 0.2 * 400 * 300);
    }
    openfl::_internal::renderer::cairo::CairoRenderer whole;
    whole.renderAlways(*stage);
    ASSERT_EQ(pixelsOf(stage->renderer()), pixelsOf(whole));
  }
}

// Many scattered boxes come back as disjoint rectangles that cover each of them.
TEST(CairoRendererDamage, ManyBoxesMergeIntoDisjointRectanglesCoveringThem) {
  auto stage = Stage::create(500, 500, 0);
  std::vector<Ref<Shape>> shapes;
  for (int i = 0; i < 2000; ++i) {
    auto s = rect(0, 0, 2, 2, 0xFFFFFF);
    // 2000 squares of 2×2, placed at ((i·37) % 490, (i·91) % 490), so all fit inside 500×500.
    s->set_x((i * 37) % 490);
    s->set_y((i * 91) % 490);
    stage->addChild(s);
    shapes.push_back(s);
  }
  ASSERT_TRUE(stage->render());
  // Every 20th square moves 1 pixel right, which is 100 squares, scattered across the stage.
  for (std::size_t i = 0; i < shapes.size(); i += 20) shapes[i]->set_x(shapes[i]->get_x() + 1);
  ASSERT_TRUE(stage->render());
  const auto& damage = stage->renderer().damage();
  // More than 16 rectangles shows that the damage was not merged into a single box.
  ASSERT_GT(damage.size(), 16u);
  for (std::size_t i = 0; i < damage.size(); ++i) {
    for (std::size_t j = i + 1; j < damage.size(); ++j) {
      const auto both = damage[i].intersection(damage[j]);
      // Two rectangles may share an edge, where the intersection has zero width or height, but
      // they must not overlap.
      ASSERT_TRUE(both.empty() || both.width() == 0 || both.height() == 0) << i << " and " << j;
    }
  }
  auto covered = [&](double x, double y) {
    return std::any_of(damage.begin(), damage.end(), [&](const auto& b) { return b.contains(x, y); });
  };
  for (std::size_t i = 0; i < shapes.size(); i += 20) {
    // The square's pixels at its old place and its new one.
    const double x = shapes[i]->get_x(), y = shapes[i]->get_y();
    // The old place starts at x − 1 and the new one at x, so px runs x − 1, x, x + 1 and py runs
    // y, y + 1, covering both places' pixels. Each check samples a pixel's centre.
    for (double px = x - 1; px < x + 2; ++px) {
      for (double py = y; py < y + 2; ++py) EXPECT_TRUE(covered(px + 0.5, py + 0.5)) << "square " << i;
    }
  }
}

TEST(CairoRendererDamage, ASmallMoverDamagesOnlyARectangleAroundItsTwoPlaces) {
  auto stage = Stage::create(450, 450, 0);
  // The 20 grey strips make it visible if more than the mover's area were redrawn.
  for (int i = 0; i < 20; ++i) stage->addChild(rect(i * 20, 0, 15, 450, 0x808080));
  auto mover = rect(0, 0, 40, 40, 0xFFCC00);
  mover->set_x(100);
  mover->set_y(100);
  stage->addChild(mover);
  ASSERT_TRUE(stage->render());
  mover->set_x(103);
  ASSERT_TRUE(stage->render());
  auto& r = stage->renderer();
  ASSERT_FALSE(r.damage().empty());
  // Moving 3 pixels, the 40×40 square's old and new places together cover 43×40 = 1720. The upper
  // bound of 48×48 = 2304 leaves room for margins.
  EXPECT_LE(r.damagedArea(), 48.0 * 48.0);  // 43 x 40 and the margins
  EXPECT_GE(r.damagedArea(), 43.0 * 40.0);
}

// Drawings wholly outside the damage are skipped; what a stroke reaches past
// its path (a miter spike, a square cap, a scaled width) still counts: a small
// mover over only that part redraws it as a whole redraw would, and a press
// there still hits the stroke.
TEST(CairoRendererDamage, AStrokeIsRedrawnAndHitWhereItReachesPastItsPath) {
  struct Case {
    const char* name;
    double width;
    CapsStyle caps;
    JointStyle joints;
    double scale;
    std::vector<double> path;  // x, y pairs of a polyline, local
    double moverX, moverY;     // in the reach, clear of the path's points
    double hitX, hitY;         // local
  };
  // Miter: the corner at (60, 20) spikes above, and (60, 12) lies 8 above it. Square cap: the line
  // to (50, 50), 20 wide, gets a cap reaching 10 further along the diagonal with 10 to each side,
  // putting a corner near (64.1, 50). Scaled: the cap of the 6-wide line ends with a corner near
  // local (24.2, 20); ×3 this is near stage (72.7, 60).
  const Case cases[] = {
      {"miter spike above a sharp corner", 10, CapsStyle::NONE, JointStyle::MITER, 1, {40, 60, 60, 20, 80, 60},
       58, 9, 60, 12},
      {"square cap's corner past a slanted line", 20, CapsStyle::SQUARE, JointStyle::ROUND, 1, {20, 20, 50, 50},
       64, 49, 63, 50},
      {"stroke scaled with its parent", 6, CapsStyle::SQUARE, JointStyle::ROUND, 3, {10, 10, 20, 20},
       68, 59, 23.5, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stage = Stage::create(120, 120, 0xFFFFFF);
    auto parent = Sprite::create();
    parent->set_scaleX(c.scale);
    parent->set_scaleY(c.scale);
    auto art = Shape::create();
    auto g = art->get_graphics();
    for (int i = 0; i < 20; ++i) {  // fills far from the mover, in the same drawing
      g->beginFill(0x3366CC);
      // y = 100 / scale puts the fills at stage y 100 in every case, far from the mover.
      g->drawRect(i * 5, 100 / c.scale, 4, 4);
      g->endFill();
    }
    // The final argument is the miter limit.
    g->lineStyle(c.width, 0x000000, 1, false, LineScaleMode::NORMAL, c.caps, c.joints, 10);
    g->moveTo(c.path[0], c.path[1]);
    for (std::size_t i = 2; i < c.path.size(); i += 2) g->lineTo(c.path[i], c.path[i + 1]);
    parent->addChild(art);
    stage->addChild(parent);
    auto mover = rect(0, 0, 2, 2, 0xFF0000, 0.5);
    mover->set_x(c.moverX);
    mover->set_y(c.moverY);
    stage->addChild(mover);
    ASSERT_TRUE(stage->render());
    mover->set_x(c.moverX + 1);
    ASSERT_TRUE(stage->render());
    ASSERT_FALSE(stage->renderer().damage().empty());
    openfl::_internal::renderer::cairo::CairoRenderer whole;
    whole.renderAlways(*stage);
    // An antialiased edge crossing the damage's border may come out a level
    // or two apart (cairo's coverage there depends on the clip); a stroke
    // left out would differ by far more.
    auto damaged = pixelsOf(stage->renderer()), redrawn = pixelsOf(whole);
    int apart = 0;
    // Counts pixels that differ by more than near's default tolerance of 3 in any channel.
    for (std::size_t i = 0; i < damaged.size(); ++i) apart += near(damaged[i], redrawn[i]) ? 0 : 1;
    EXPECT_EQ(apart, 0);
    // The hit point is in local coordinates, inside the reach but off the path itself.
    EXPECT_TRUE(openfl::_internal::renderer::cairo::CairoGraphics::hitTest(*g, c.hitX, c.hitY));
  }
}

// A picture of many gradient paths, as a character drawing is.
Ref<Shape> busyPicture(int paths) {
  auto picture = Shape::create();
  auto g = picture->get_graphics();
  for (int i = 0; i < paths; ++i) {
    // Path origins spread over 140×100, and the gradient colours vary with i. No matrix is given,
    // so the default gradient box is used.
    double x = (i * 37) % 140, y = (i * 53) % 100;
    g->beginGradientFill(GradientType::LINEAR, ints({0x204080 + i * 97, 0xF0C080 - i * 13}), floats({1.0, 0.8}),
                         ints({0, 255}));
    g->moveTo(x, y);
    g->curveTo(x + 30, y - 10, x + 30, y + 20);
    g->lineTo(x + 5, y + 25);
    g->endFill();
  }
  return picture;
}

// A long drawing left alone is kept as a layer over all of its bounds, so a
// small mover anywhere over it composites that layer instead of filling its
// paths again; nothing inside a kept layer keeps one of its own; and every
// frame looks as the same scene drawn afresh.
TEST(CairoRendererDamage, AnUnchangedLongDrawingIsKeptWholeUnderAMover) {
  // The same scene is built twice: one copy is kept across all frames, and a fresh copy is made
  // each frame as the reference.
  struct Scene {
    Ref<Stage> stage = Stage::create(160, 120, 0x336699);
    Ref<Sprite> group = Sprite::create();
    Ref<Shape> picture = busyPicture(40);
    Ref<Shape> inner = busyPicture(12);
    Ref<Shape> mover = rect(0, 0, 16, 16, 0xFFCC00);
    Scene() {
      group->addChild(inner);
      group->set_x(100);
      stage->addChild(picture);
      stage->addChild(group);
      stage->addChild(mover);
    }
  };
  Scene scene;
  const cairo_surface_t* kept = nullptr;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    // The mover goes to ((frame·29) % 140, (frame·17) % 100), for example (29, 17) at frame 1 and
    // (5, 85) at frame 5, so it passes over different parts of the picture.
    double x = (frame * 29) % 140, y = (frame * 17) % 100;
    scene.mover->set_x(x);
    scene.mover->set_y(y);
    ASSERT_TRUE(scene.stage->render());
    Scene fresh;
    fresh.mover->set_x(x);
    fresh.mover->set_y(y);
    fresh.stage->render();
    auto got = pixelsOf(scene.stage->renderer()), want = pixelsOf(fresh.stage->renderer());
    ASSERT_EQ(got.size(), want.size());
    // A layer rounds partly transparent paths once more on the way.
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(near(got[i], want[i])) << "pixel " << i;
    }
    // The layer checks begin at frame 3, after the picture has stayed unchanged for several
    // frames.
    if (frame < 3) continue;
    ASSERT_NE(layerOf(*scene.picture), nullptr);
    if (kept) {
      // From then on, the surface must be the same one every frame.
      EXPECT_EQ(layerOf(*scene.picture)->surface.get(), kept) << "the kept layer was made again";
    }
    kept = layerOf(*scene.picture)->surface.get();
    // A width of at least 150 shows that the layer covers the picture's whole bounds, not only the
    // part under the mover.
    EXPECT_GE(layerOf(*scene.picture)->rect.width, 150);
    EXPECT_NE(layerOf(*scene.group), nullptr);
    // The group has a layer of its own, and the picture inside it has none.
    EXPECT_EQ(layerOf(*scene.inner), nullptr);
  }
}

TEST(CairoRendererDamage, AHiddenClipThatKeepsChangingDrawsNothing) {
  auto stage = Stage::create(100, 100);
  auto clip = Sprite::create();
  auto inner = rect(0, 0, 10, 10, 0xFF0000);
  clip->addChild(inner);
  clip->set_visible(false);
  stage->addChild(clip);
  ASSERT_TRUE(stage->render());
  for (int frame = 0; frame < 5; ++frame) {
    // These moves are inside a hidden parent, so they must neither mark the stage dirty nor draw a
    // frame.
    inner->set_x(frame * 5);  // a timeline moving what it shows
    EXPECT_FALSE(stage->isRenderDirty());
    EXPECT_FALSE(stage->render());
  }
  // pending is false, so nothing was queued for when the clip shows again.
  EXPECT_FALSE(stage->renderer().pending(*stage));
  clip->set_visible(true);
  EXPECT_TRUE(stage->render());
  // inner was last set to x = 20, at frame 4, so (22, 5) is red once the clip is shown.
  EXPECT_TRUE(near(stage->framePixel(22, 5), 0xFFFF0000));
}

// A blur that counts how often it runs (its clones share the count).
class CountingBlur : public openfl::filters::BitmapFilter {
 public:
  // runs is held through a shared pointer, so the count read from the test's instance includes
  // runs of any clone the renderer makes.
  std::shared_ptr<int> runs = std::make_shared<int>(0);
  Ref<openfl::filters::BitmapFilter> clone() const override {
    auto c = runtime::make<CountingBlur>();
    c->runs = runs;
    return c;
  }
  // Asks for 3 pixels on each side of the object for the blur to spread into.
  openfl::filters::FilterPadding padding() const override { return {3, 3, 3, 3}; }
  void apply(openfl::filters::PixelBuffer& pixels) const override {
    ++*runs;
    // Each call runs the blur kernel and adds one to the shared count.
    openfl::_internal::renderer::cairo::kernels::blurPixels(pixels, {3, 3, 1});
  }
};

// A filter result stands while its input does: other objects' damage over
// the filtered one, and a change that leaves its pixels as they were (a
// timeline setting a property and setting it back), run no filter; a change
// of its pixels does. Every frame equals the scene drawn afresh.
TEST(CairoRendererDamage, AFilterRunsAgainOnlyWhenItsInputChanges) {
  struct Scene {
    Ref<Stage> stage = Stage::create(120, 80, 0xFFFFFF);
    Ref<Shape> blurred = rect(10, 10, 60, 40, 0x3366CC);
    Ref<Shape> mover = rect(0, 0, 8, 8, 0xFF0000);
    Ref<CountingBlur> blur = runtime::make<CountingBlur>();
    Scene() {
      blurred->setFilters({blur});
      stage->addChild(blurred);
      stage->addChild(mover);
      mover->set_x(100);
    }
  };
  struct Step {
    const char* name;
    std::function<void(Scene&)> change;
    int runs;
  };
  // The run counts are cumulative. Moves that end where they started, and other objects passing
  // over, keep the count at 1. A colour change makes it 2. A whole-pixel move reuses the result,
  // while a half-pixel move changes the sampling and makes it 3.
  const Step steps[] = {
      {"first frame", [](Scene&) {}, 1},
      {"another object moves over it", [](Scene& s) { s.mover->set_x(30); }, 1},
      {"and over its edge", [](Scene& s) { s.mover->set_y(46); }, 1},
      {"moved and moved back", [](Scene& s) { s.blurred->set_x(7); s.blurred->set_x(0); }, 1},
      {"hidden and shown", [](Scene& s) { s.blurred->set_visible(false); s.blurred->set_visible(true); }, 1},
      {"its colour changes", [](Scene& s) { s.blurred->setColorTransform({0, 1, 1, 1, 0, 0, 0, 0}); }, 2},
      {"it moves by whole pixels", [](Scene& s) { s.blurred->set_x(5); }, 2},
      {"it moves by half a pixel", [](Scene& s) { s.blurred->set_x(5.5); }, 3},
  };
  Scene scene;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(scene);
    scene.stage->render();
    EXPECT_EQ(*scene.blur->runs, step.runs);
    Scene fresh;
    // Copies every property the steps can leave changed, so the fresh scene shows the same
    // picture.
    fresh.mover->set_x(scene.mover->get_x());
    fresh.mover->set_y(scene.mover->get_y());
    fresh.blurred->set_x(scene.blurred->get_x());
    fresh.blurred->setColorTransform(scene.blurred->getColorTransform());
    fresh.stage->render();
    EXPECT_EQ(pixelsOf(scene.stage->renderer()), pixelsOf(fresh.stage->renderer()));
  }
}

}  // namespace

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();

// Numbers a library file may hold where sizes, metrics and filter values go:
// NaN, infinities and extremes. The object holding one draws what it can (or
// nothing), no layer grows past the renderer's pixel budget, and a probe
// square drawn after it shows on that frame and the next.
TEST(CairoRendererHostileNumbers, EveryOtherObjectStillDraws) {
  namespace cairo = openfl::_internal::renderer::cairo;
  // Each helper returns a builder rather than an object, so every case builds its object fresh on
  // its own stage.
  auto withFilter = [](Ref<openfl::filters::BitmapFilter> f) {
    return [f] {
      auto s = rect(5, 5, 20, 20, 0xFF0000);
      s->setFilters({f});
      return Ref<DisplayObject>(s);
    };
  };
  auto field = [](std::function<void(openfl::text::TextField&)> change) {
    return [change] {
      auto t = openfl::text::TextField::create();
      t->set_width(30);
      t->set_height(20);
      t->set_background(true);
      t->set_backgroundColor(0xFF0000);
      t->set_text("Hi there");
      change(*t);
      return Ref<DisplayObject>(t);
    };
  };
  auto gradient = [](std::vector<double> alphas, std::vector<std::int32_t> ratios, double focal) {
    return [=] {
      auto s = Shape::create();
      s->get_graphics()->beginGradientFill(GradientType::RADIAL, ints({0xFF0000, 0x00FF00}), floats(alphas), ints(ratios),
                                           nullptr, {}, {}, focal);
      s->get_graphics()->drawRect(5, 5, 20, 20);
      return Ref<DisplayObject>(s);
    };
  };
  auto format = [](std::function<void(openfl::text::TextFormat&)> change) {
    return [change](openfl::text::TextField& t) {
      auto f = runtime::make<openfl::text::TextFormat>();
      change(*f);
      t.setTextFormat(f);
    };
  };
  struct Case {
    const char* name;
    std::function<Ref<DisplayObject>()> make;
  };
  using openfl::filters::BlurFilter;
  using openfl::filters::DropShadowFilter;
  using openfl::filters::GlowFilter;
  const Case cases[] = {
      {"blur NaN and infinite", withFilter(BlurFilter::create(nan, inf, 3))},
      {"blur quality past any use", withFilter(BlurFilter::create(10, 10, maxInt))},
      {"blur quality negative", withFilter(BlurFilter::create(10, 10, minInt))},
      {"shadow distance infinite", withFilter(DropShadowFilter::create(inf, 45))},
      {"shadow distance NaN", withFilter(DropShadowFilter::create(nan, 45))},
      {"shadow distance past any frame", withFilter(DropShadowFilter::create(1e12, 30))},
      {"shadow angle infinite", withFilter(DropShadowFilter::create(4, inf))},
      {"shadow strength NaN", withFilter(DropShadowFilter::create(4, 45, 0, 1, 4, 4, nan))},
      {"glow strength infinite", withFilter(GlowFilter::create(0xFF0000, 1, 6, 6, inf))},
      {"glow alpha NaN", withFilter(GlowFilter::create(0xFF0000, nan, 6, 6, 2))},
      {"gradient alpha NaN", gradient({nan, 1}, {0, 255}, 0)},
      {"gradient ratios at the ends of int", gradient({1, 1}, {maxInt, minInt}, 0)},
      {"gradient focal point NaN", gradient({1, 1}, {0, 255}, nan)},
      {"gradient focal point infinite", gradient({1, 1}, {0, 255}, -inf)},
      {"fill alpha NaN", [] { return Ref<DisplayObject>(rect(5, 5, 20, 20, 0xFF0000, nan)); }},
      {"text width NaN", field([](auto& t) { t.set_width(nan); })},
      {"text height infinite", field([](auto& t) { t.set_height(inf); })},
      {"text size past any screen", field([](auto& t) {
         t.set_width(1e300);
         t.set_height(1e300);
       })},
      {"text offsets NaN and infinite", field([](auto& t) {
         // Writes the field's internal offsets directly, which no public setter is shown doing
         // here.
         t._offsetX = nan;
         t._offsetY = inf;
       })},
      {"text letter spacing NaN", field(format([](auto& f) { f.letterSpacing = nan; }))},
      {"text ascent infinite", field(format([](auto& f) {
         f._ascent = inf;
         f._descent = nan;
       }))},
      {"text size at the ends of int", field(format([](auto& f) { f.size = maxInt; }))},
      {"text leading and indent at the ends of int", field(format([](auto& f) {
         f.leading = maxInt;
         f.indent = minInt;
         f.leftMargin = maxInt;
       }))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stage = Stage::create(100, 100, 0xFFFFFF);
    auto object = c.make();
    stage->addChild(object);
    auto probe = rect(0, 0, 20, 20, 0x0000FF);
    probe->set_x(60);
    probe->set_y(60);
    stage->addChild(probe);
    ASSERT_TRUE(stage->render());
    // The probe checks are the same as in the bad-matrix test: blue at its first place, then blue
    // at the new place and white at the old one.
    EXPECT_TRUE(near(stage->framePixel(70, 70), 0xFF0000FF));
    probe->set_x(40);
    ASSERT_TRUE(stage->render());
    EXPECT_TRUE(near(stage->framePixel(45, 70), 0xFF0000FF));
    EXPECT_TRUE(near(stage->framePixel(70, 70), 0xFFFFFFFF));
    // When a layer is kept, its width times height, taken as 64-bit so it cannot overflow, stays
    // within kMaxSurfacePixels.
    if (const cairo::LayerCache* layer = layerOf(*object)) {
      EXPECT_LE(std::int64_t{layer->rect.width} * layer->rect.height, cairo::kMaxSurfacePixels);
    }
  }
}

// A stage resized to the largest side cairo draws is drawn in its top-left
// part only, of a bounded number of pixels.
TEST(CairoRendererHostileNumbers, AHugeStageDrawsABoundedFrame) {
  namespace cairo = openfl::_internal::renderer::cairo;
  auto stage = Stage::create(100, 100, 0xFFFFFF);
  stage->addChild(rect(10, 10, 20, 20, 0x0000FF));
  // The red rectangle at 32000 lies outside the bounded frame, so it is never drawn.
  stage->addChild(rect(32000, 32000, 20, 20, 0xFF0000));
  stage->resize(32767, 32767);
  ASSERT_TRUE(stage->render());
  const cairo::CairoRenderer& renderer = stage->renderer();
  // The pixel count is bounded, yet the frame is still wider than 4096 and as tall as it is wide,
  // like the square stage.
  EXPECT_LE(std::int64_t{renderer.width()} * renderer.height(), cairo::kMaxSurfacePixels);
  EXPECT_GT(renderer.width(), 4096);
  EXPECT_EQ(renderer.width(), renderer.height());  // the stage's proportions
  EXPECT_TRUE(near(stage->framePixel(20, 20), 0xFF0000FF));
  // The rightmost drawn column is white, because the red rectangle is far past it.
  EXPECT_TRUE(near(stage->framePixel(renderer.width() - 1, 5), 0xFFFFFFFF));
  EXPECT_FALSE(stage->render());  // a bounded frame is the whole frame: nothing left to draw
  stage->resize(200, 100);
  ASSERT_TRUE(stage->render());
  // After a resize back to a small stage, the renderer uses the full 200×100 again.
  EXPECT_EQ(renderer.width(), 200);
  EXPECT_EQ(renderer.height(), 100);
}

}  // namespace
