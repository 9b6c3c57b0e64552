#include <gtest/gtest.h>

#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

Ref<Shape> square(double x, double y, double size) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(0);
  s->get_graphics()->drawRect(x, y, size, size);
  return s;
}

Ref<Sprite> sprite(const char* name, Ref<DisplayObject> content = nullptr) {
  auto s = Sprite::create();
  s->set_name(name);
  if (content) s->addChild(content);
  return s;
}

std::string describe(const Stage::HitResult& hit) {
  std::string out;
  for (const auto& d : hit.stack) out += (out.empty() ? "" : "/") + d->get_name().str();
  return out;
}

class HitTest : public ::testing::Test {
 protected:
  Ref<Stage> stage = Stage::create(200, 200);
  void SetUp() override { stage->set_name("stage"); }
};

TEST_F(HitTest, TopmostInteractiveObjectAndTheStackUnderThePoint) {
  auto panel = sprite("panel", square(0, 0, 100));
  auto button = sprite("button", square(10, 10, 20));
  panel->addChild(button);
  stage->addChild(panel);
  auto hit = stage->hitTestAt(15, 15);
  EXPECT_EQ(hit.target, button);
  EXPECT_EQ(describe(hit), "stage/panel/button");
  EXPECT_EQ(describe(stage->hitTestAt(50, 50)), "stage/panel");
  EXPECT_EQ(describe(stage->hitTestAt(150, 150)), "stage");
}

TEST_F(HitTest, TransformsAreFollowed) {
  auto s = sprite("s", square(0, 0, 10));
  s->set_x(100);
  s->set_y(100);
  s->set_rotation(45);
  s->set_scaleX(3);
  stage->addChild(s);
  struct Case {
    double x, y;
    bool hit;
  };
  // The square's corner (10, 0) lands at 100 + 30 cos 45, 100 + 30 sin 45.
  const Case cases[] = {{101, 103, true}, {120, 122, true}, {96, 100, false}, {105, 95, false}, {100 + 30 * 0.7071 + 2, 100 + 21.2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(stage->hitTestAt(c.x, c.y).target == s, c.hit);
    EXPECT_EQ(s->hitTestPoint(c.x, c.y, true), c.hit);
  }
}

TEST_F(HitTest, HiddenMaskedAndMouseFlags) {
  auto below = sprite("below", square(0, 0, 100));
  auto above = sprite("above", square(0, 0, 100));
  stage->addChild(below);
  stage->addChild(above);
  EXPECT_EQ(stage->hitTestAt(50, 50).target, above);

  above->set_visible(false);
  EXPECT_EQ(stage->hitTestAt(50, 50).target, below);
  above->set_visible(true);

  auto mask = square(0, 0, 30);
  stage->addChild(mask);
  above->set_mask(mask);
  EXPECT_EQ(stage->hitTestAt(10, 10).target, above);
  EXPECT_EQ(stage->hitTestAt(50, 50).target, below);  // outside the mask
  above->set_mask(nullptr);

  above->mouseEnabled = false;  // its shapes let the mouse through
  EXPECT_EQ(stage->hitTestAt(50, 50).target, below);
  auto child = sprite("child", square(40, 40, 20));
  above->addChild(child);
  EXPECT_EQ(describe(stage->hitTestAt(50, 50)), "stage/above/child");
  above->mouseEnabled = true;
  above->mouseChildren = false;
  EXPECT_EQ(describe(stage->hitTestAt(50, 50)), "stage/above");
}

TEST_F(HitTest, ShapeFlagAndBounds) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(0);
  s->get_graphics()->drawCircle(50, 50, 50);
  stage->addChild(s);
  EXPECT_TRUE(s->hitTestPoint(3, 3, false));  // inside the bounds
  EXPECT_FALSE(s->hitTestPoint(3, 3, true));  // outside the circle
  EXPECT_TRUE(s->hitTestPoint(50, 50, true));
}

TEST_F(HitTest, RenderParentCarriesTheTransform) {
  auto holder = sprite("holder");
  holder->set_x(100);
  stage->addChild(holder);
  auto state = square(0, 0, 10);
  state->setRenderParent(holder);  // drawn for the holder, not its child
  EXPECT_EQ(state->get_parent(), nullptr);
  EXPECT_TRUE(state->hitTestPoint(105, 5, true));
  EXPECT_FALSE(state->hitTestPoint(5, 5, true));
  EXPECT_EQ(state->getWorldTransform().tx, 100);
  auto lone = square(0, 0, 10);  // neither parent nor render parent: its own transform
  lone->set_x(20);
  EXPECT_TRUE(lone->hitTestPoint(25, 5, true));
}

}  // namespace
