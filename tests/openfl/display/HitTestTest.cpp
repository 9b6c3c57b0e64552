/*
 * Tests stage hit testing. Stage::hitTestAt returns the topmost target under a point and the stack
 * of objects from the stage down, which describe() joins into a name path. hitTestPoint answers
 * for a single object. The cases cover nested transforms, visibility, masks, the mouse flags, the
 * shape flag and render parents. The last two tests check that the hit boxes kept between calls
 * follow every change to the scene, and never drop a point that lies within an ulp or so of an
 * edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/SimpleButton.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/text/TextField.h"
#include "runtime/Reflection.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

// The fill is left open. Unlike the other test's helper, this one makes no endFill call.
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

// For example, the stack stage, panel, button gives "stage/panel/button"; an empty stack gives "".
std::string describe(const Stage::HitResult& hit) {
  std::string out;
  for (const auto& d : hit.stack) out += (out.empty() ? "" : "/") + d->get_name().str();
  return out;
}

class HitTest : public ::testing::Test {
 protected:
  // Each test gets its own fresh 200×200 stage, named "stage" so it heads every path.
  Ref<Stage> stage = Stage::create(200, 200);
  void SetUp() override { stage->set_name("stage"); }
};

// At (15, 15) both squares cover the point, and the nested button wins. At (50, 50) only the panel
// does, and at (150, 150) nothing does, so the path is just "stage".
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

// The world mapping is x = 100 + 3u·cos 45 − v·sin 45 and y = 100 + 3u·sin 45 + v·cos 45. So (101,
// 103) maps back to local (0.94, 1.41), inside the square, while (96, 100) maps to u < 0, outside
// it.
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
    // The object's own shape-flag test must agree with the stage's search at every point.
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
  // The mask is also a stage child, so it limits where above can be hit. Points outside it fall
  // through to below.
  stage->addChild(mask);
  above->set_mask(mask);
  EXPECT_EQ(stage->hitTestAt(10, 10).target, above);
  EXPECT_EQ(stage->hitTestAt(50, 50).target, below);  // outside the mask
  above->set_mask(nullptr);

  // With mouseEnabled false, above's own drawing is skipped, but its children can still be hit.
  above->mouseEnabled = false;  // its shapes let the mouse through
  EXPECT_EQ(stage->hitTestAt(50, 50).target, below);
  auto child = sprite("child", square(40, 40, 20));
  above->addChild(child);
  EXPECT_EQ(describe(stage->hitTestAt(50, 50)), "stage/above/child");
  above->mouseEnabled = true;
  // With mouseChildren false, a hit on the child counts for above, so the stack ends at above.
  above->mouseChildren = false;
  EXPECT_EQ(describe(stage->hitTestAt(50, 50)), "stage/above");
}

// The circle's box is 0..100 on each axis. (3, 3) lies inside the box but about 66 units from the
// centre, beyond the radius of 50.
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
  // The holder's x of 100 applies, so (105, 5) maps to local (5, 5).
  state->setRenderParent(holder);  // drawn for the holder, not its child
  EXPECT_EQ(state->get_parent(), nullptr);
  EXPECT_TRUE(state->hitTestPoint(105, 5, true));
  EXPECT_FALSE(state->hitTestPoint(5, 5, true));
  EXPECT_EQ(state->getWorldTransform().tx, 100);
  auto lone = square(0, 0, 10);  // neither parent nor render parent: its own transform
  lone->set_x(20);
  EXPECT_TRUE(lone->hitTestPoint(25, 5, true));
}

// A hit test walks only the subtrees whose kept hit box holds the point.
// Each step changes the scene in one way that moves where something can be
// hit, right after a test that kept the boxes of the step before: the new
// place is hit, the old one no longer is.
TEST_F(HitTest, KeptHitBoxesFollowEveryChangeOfWhereThingsCanBeHit) {
  auto leaf = sprite("leaf", square(0, 0, 10));
  auto group = sprite("group", leaf);
  auto outer = sprite("outer", group);
  stage->addChild(outer);
  auto named = [&](double x, double y) { return describe(stage->hitTestAt(x, y)); };
  auto hitState = square(0, 0, 10);
  auto button = SimpleButton::create(square(0, 0, 10), nullptr, nullptr, hitState);
  button->set_name("button");
  auto bitmap = Bitmap::create(BitmapData::create(10, 10));
  auto field = openfl::text::TextField::create();
  field->set_name("field");
  field->set_width(10);
  field->set_height(10);

  struct Step {
    const char* name;
    std::function<void()> change;
    double x, y;
    const char* now;
    double oldX, oldY;
    const char* then;
  };
  const Step steps[] = {
      {"a leaf moves", [&] { leaf->set_x(40); }, 45, 5, "stage/outer/group/leaf", 5, 5, "stage"},
      {"an ancestor moves", [&] { outer->set_y(50); }, 45, 55, "stage/outer/group/leaf", 45, 5, "stage"},
      {"an ancestor turns", [&] { group->set_rotation(90); }, -5, 95, "stage/outer/group/leaf", 45, 55, "stage"},
      {"an ancestor turns back and grows", [&] {
         group->set_rotation(0);
         group->set_scaleX(3);
       }, 145, 55, "stage/outer/group/leaf", 45, 55, "stage"},
      {"a drawing grows", [&] {
         group->set_scaleX(1);
         auto shape = std::dynamic_pointer_cast<Shape>(leaf->getChildAt(0));
         shape->get_graphics()->drawRect(0, 0, 60, 10);
       }, 95, 55, "stage/outer/group/leaf", 200, 55, "stage"},
      {"a drawing is cleared", [&] {
         std::dynamic_pointer_cast<Shape>(leaf->getChildAt(0))->get_graphics()->clear();
       }, 45, 55, "stage", 45, 55, "stage"},
      {"a child is added", [&] { group->addChild(sprite("added", square(150, 100, 10))); }, 155, 155,
       "stage/outer/group/added", 45, 55, "stage"},
      {"it is hidden", [&] { group->getChildAt(1)->set_visible(false); }, 155, 155, "stage", 155, 155, "stage"},
      {"it is shown", [&] { group->getChildAt(1)->set_visible(true); }, 155, 155, "stage/outer/group/added", 155,
       155, "stage/outer/group/added"},
      {"it becomes a mask", [&] { outer->set_mask(group->getChildAt(1)); }, 155, 155, "stage", 155, 155, "stage"},
      {"it is a mask no longer", [&] { outer->set_mask(nullptr); }, 155, 155, "stage/outer/group/added", 155, 155,
       "stage/outer/group/added"},
      {"it is removed", [&] { group->removeChildAt(1); }, 155, 155, "stage", 155, 155, "stage"},
      {"a button comes", [&] { stage->addChild(button); }, 5, 5, "stage/button", 155, 155, "stage"},
      {"its hit state, which follows nobody, moves", [&] { hitState->set_x(100); }, 105, 5, "stage/button", 5, 5,
       "stage"},
      {"its hit state is replaced by name", [&] {
         runtime::setField(runtime::Value(button), "__hitTestState", runtime::Value(square(20, 20, 10)));
       }, 25, 25, "stage/button", 105, 5, "stage"},
      {"a bitmap comes", [&] { group->addChild(bitmap); }, 5, 55, "stage/outer/group", 15, 55, "stage"},
      {"its data grows by name", [&] { runtime::setField(runtime::Value(bitmap->get_bitmapData()), "width", runtime::Value(20)); },
       15, 55, "stage/outer/group", 25, 55, "stage"},
      {"a text field comes", [&] { stage->addChild(field); }, 5, 5, "stage/field", 35, 5, "stage"},
      {"its offset is written by name", [&] { runtime::setField(runtime::Value(field), "__offsetX", runtime::Value(30.0)); }, 35, 5,
       "stage/field", 5, 5, "stage"},
  };
  // The first test keeps the boxes that the first step's change must then update.
  EXPECT_EQ(named(5, 5), "stage/outer/group/leaf");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(named(step.x, step.y), step.now);
    // Each step also checks the point hit before the change, which catches a box that went stale.
    EXPECT_EQ(named(step.oldX, step.oldY), step.then);
  }
}

// The kept boxes leave room for the rounding of the inverse mapping: under
// turned, scaled and nested transforms every point of a fine grid over a
// square's edges hits exactly where the square's own test says it does.
TEST_F(HitTest, KeptHitBoxesLoseNoPointOnTheEdges) {
  // Fractional offsets and size keep the corners off round numbers.
  auto inner = square(-0.3, 0.7, 10.1);
  auto middle = sprite("middle", inner);
  auto outer = sprite("outer", middle);
  stage->addChild(outer);
  struct Case {
    double rotation, scaleX, scaleY, x, y;
  };
  // Cases include extreme scales (1e−3 by 1e3) and offsets of 1e6, where rounding in the inverse
  // mapping grows largest.
  const Case cases[] = {{0, 1, 1, 0.1, 0.2}, {30, 3.7, 0.3, 61.3, 17.9}, {90, 1e-3, 1e3, 100, 3}, {-45, 7, 7, 1e6, -1e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    middle->set_rotation(c.rotation);
    middle->set_scaleX(c.scaleX);
    outer->set_scaleY(c.scaleY);
    outer->set_x(c.x);
    outer->set_y(c.y);
    const auto world = inner->getWorldTransform();
    const auto inverse = world.inverted();
    // The reference answer: a point counts as inside when the square's own inverse mapping puts it
    // within the drawing's bounds.
    const auto box = inner->get_graphics()->bounds();
    const double corners[][2] = {{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMin, box.yMax}, {box.xMax, box.yMax}};
    int hits = 0;
    for (const auto& corner : corners) {
      const double cx = world.mapX(corner[0], corner[1]), cy = world.mapY(corner[0], corner[1]);
      for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
          // nextafter moves one ulp toward cx + i, or stays put when i is 0. The added term shifts
          // by a few more ulps at cx's size, so the 7×7 grid straddles each corner.
          const double x = std::nextafter(cx, cx + i) + i * std::abs(cx) * 1e-16;
          const double y = std::nextafter(cy, cy + j) + j * std::abs(cy) * 1e-16;
          const double lx = inverse.mapX(x, y), ly = inverse.mapY(x, y);
          const bool inside = box.contains(lx, ly);
          hits += inside;
          // ASSERT stops at the first wrong point and prints it.
          ASSERT_EQ(stage->hitTestAt(x, y).target == middle, inside) << x << "," << y;
        }
      }
    }
    // At least one grid point must fall inside, or agreement could come from an all-miss result.
    EXPECT_GT(hits, 0);
  }
}

}  // namespace
