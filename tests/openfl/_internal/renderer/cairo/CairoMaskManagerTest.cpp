#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/geom/Rectangle.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

Ref<Shape> rect(double x, double y, double w, double h, std::int32_t colour) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(colour);
  s->get_graphics()->drawRect(x, y, w, h);
  s->get_graphics()->endFill();
  return s;
}

// A mask of two circles that counts how often its shapes are drawn.
class CountingMask : public Shape {
 public:
  static Ref<CountingMask> make() {
    auto m = runtime::make<CountingMask>();
    m->get_graphics()->beginFill(0);
    m->get_graphics()->drawCircle(30, 30, 22);
    m->get_graphics()->drawCircle(75, 30, 15);
    m->get_graphics()->endFill();
    return m;
  }
  void renderCairoMask(RenderSession& session) override {
    ++drawn;
    Shape::renderCairoMask(session);
  }
  int drawn = 0;
};

std::vector<std::uint32_t> pixelsOf(Stage& stage) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < stage.get_stageHeight(); ++y) {
    for (int x = 0; x < stage.get_stageWidth(); ++x) out.push_back(stage.framePixel(x, y));
  }
  return out;
}

// A grid of squares, each under the same mask (as a timeline's mask layer
// puts every object of its range under one mask), or each under a mask of
// its own with the same shapes.
struct Grid {
  Ref<Stage> stage = Stage::create(100, 60, 0xFFFFFF);
  std::vector<Ref<Shape>> squares;
  std::vector<Ref<CountingMask>> masks;
  explicit Grid(bool shared) {
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 10; ++x) {
        auto square = rect(x * 10, y * 10, 9, 9, (x + y) % 2 ? 0x3366CC : 0xCC6633);
        if (shared && !masks.empty()) {
          square->set_mask(masks.front());
        } else {
          masks.push_back(CountingMask::make());
          square->set_mask(masks.back());
        }
        squares.push_back(square);
        stage->addChild(square);
      }
    }
  }
};

TEST(CairoMaskManager, AMaskOverManyObjectsDrawsItsShapesOncePerFrame) {
  Grid shared(true), own(false);
  shared.stage->render();
  own.stage->render();
  EXPECT_EQ(shared.masks.front()->drawn, 1);
  EXPECT_EQ(pixelsOf(*shared.stage), pixelsOf(*own.stage));
  EXPECT_EQ(shared.stage->framePixel(30, 30), 0xFFCC6633u);  // inside the first circle
  EXPECT_EQ(shared.stage->framePixel(52, 55), 0xFFFFFFFFu);  // outside both

  // A frame that redraws a few of them draws the shapes once more.
  shared.squares[3]->set_x(2);
  own.squares[3]->set_x(2);
  shared.stage->render();
  own.stage->render();
  EXPECT_EQ(shared.masks.front()->drawn, 2);
  EXPECT_EQ(pixelsOf(*shared.stage), pixelsOf(*own.stage));
}

// The masked object is drawn over what lies below it: its blend modes still
// blend with the pixels under it, and outside the mask they stay as they were.
TEST(CairoMaskManager, AMaskedObjectStillBlendsWithWhatLiesBelow) {
  auto stage = Stage::create(60, 20, 0xFFFFFF);
  stage->addChild(rect(0, 0, 60, 20, 0xFFFF00));
  auto group = Sprite::create();
  auto cyan = rect(0, 0, 60, 20, 0x00FFFF);
  cyan->set_blendMode(BlendMode::MULTIPLY);
  group->addChild(cyan);
  auto mask = rect(0, 0, 30, 20, 0);
  group->set_mask(mask);
  stage->addChild(group);
  stage->render();
  EXPECT_EQ(stage->framePixel(10, 10), 0xFF00FF00u);  // yellow times cyan
  EXPECT_EQ(stage->framePixel(45, 10), 0xFFFFFF00u);  // masked out: the yellow below
}

// Masks inside masked objects, and a mask beside a scroll rectangle, clip
// to what both allow.
TEST(CairoMaskManager, NestedMasksAndScrollRectanglesBothClip) {
  auto stage = Stage::create(60, 60, 0xFFFFFF);
  auto outer = Sprite::create();
  auto inner = rect(0, 0, 60, 60, 0xFF0000);
  inner->set_mask(rect(0, 0, 40, 60, 0));
  outer->addChild(inner);
  outer->set_mask(rect(0, 20, 60, 40, 0));
  outer->set_scrollRect(openfl::geom::Rectangle::create(0, 0, 60, 50));
  stage->addChild(outer);
  stage->render();
  EXPECT_EQ(stage->framePixel(10, 30), 0xFFFF0000u);
  EXPECT_EQ(stage->framePixel(10, 10), 0xFFFFFFFFu);  // outside the outer mask
  EXPECT_EQ(stage->framePixel(50, 30), 0xFFFFFFFFu);  // outside the inner mask
  EXPECT_EQ(stage->framePixel(10, 55), 0xFFFFFFFFu);  // outside the scroll rectangle
}

// A mask in the display list that masks two objects is not drawn while
// either of them still uses it.
TEST(CairoMaskManager, ASharedMaskStaysAMaskUntilTheLastObjectLetsItGo) {
  auto stage = Stage::create(40, 20, 0xFFFFFF);
  auto mask = rect(0, 0, 40, 10, 0x00FF00);
  auto left = rect(0, 0, 20, 20, 0xFF0000), right = rect(20, 0, 20, 20, 0x0000FF);
  left->set_mask(mask);
  right->set_mask(mask);
  stage->addChild(left);
  stage->addChild(right);
  stage->addChild(mask);
  left->set_mask(nullptr);
  stage->render();
  EXPECT_EQ(stage->framePixel(10, 15), 0xFFFF0000u);  // no longer masked
  EXPECT_EQ(stage->framePixel(30, 5), 0xFF0000FFu);   // still masked, and the mask not drawn
  EXPECT_EQ(stage->framePixel(30, 15), 0xFFFFFFFFu);
  right->set_mask(nullptr);
  stage->render();
  EXPECT_EQ(stage->framePixel(30, 5), 0xFF00FF00u);  // a plain shape again
}

}  // namespace
