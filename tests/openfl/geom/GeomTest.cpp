/*
 * Checks geometry value classes against hand-worked numbers: matrix concatenation, inversion and
 * gradient boxes, colour transform concatenation and colour setting, and rectangle overlap. Each
 * test builds its values with the static create factories and reads the results back through
 * fields or methods.
 */
#include <gtest/gtest.h>

#include "openfl/geom/ColorTransform.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Point.h"
#include "openfl/geom/Rectangle.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using namespace openfl::geom;
using runtime::Value;

namespace {

// scale(2, 3) runs first and the translation after it, so (1, 1) becomes (2, 3) and then (12, 23).
// Inverting the combined matrix brings (12, 23) back to (1, 1) within 1e-12.
TEST(Matrix, ConcatAppliesTheArgumentAfterThisMatrix) {
  auto m = Matrix::create();
  m->scale(2, 3);
  auto t = Matrix::create(1, 0, 0, 1, 10, 20);
  m->concat(t);
  auto p = m->transformPoint(Point::create(1, 1));
  EXPECT_DOUBLE_EQ(p->x, 12);
  EXPECT_DOUBLE_EQ(p->y, 23);
  m->invert();
  auto back = m->transformPoint(p);
  EXPECT_NEAR(back->x, 1, 1e-12);
  EXPECT_NEAR(back->y, 1, 1e-12);
}

TEST(Matrix, MissingConstructorArgumentsGiveIdentityButBlankInstancesAreZero) {
  // construct({}) goes through the registered constructor, whose defaults give the identity.
  // createEmpty skips it, which leaves field a at 0.
  auto made = runtime::registry().findClass("openfl.geom.Matrix")->construct({});
  EXPECT_TRUE(std::static_pointer_cast<Matrix>(made)->toAffine().isIdentity());
  auto blank = runtime::registry().findClass("openfl.geom.Matrix")->createEmpty();
  EXPECT_EQ(runtime::getField(Value(blank), "a").floatValue(), 0);
}

TEST(Matrix, GradientBoxMapsTheGradientSquareOntoTheBox) {
  auto m = Matrix::create();
  m->createGradientBox(100, 50, 0, 10, 20);
  // The test takes ±819.2 as the corners of the gradient square. A 100×50 box at (10, 20) must map
  // them to (10, 20) and (110, 70).
  auto left = m->transformPoint(Point::create(-819.2, -819.2));
  auto right = m->transformPoint(Point::create(819.2, 819.2));
  EXPECT_NEAR(left->x, 10, 1e-9);
  EXPECT_NEAR(left->y, 20, 1e-9);
  EXPECT_NEAR(right->x, 110, 1e-9);
  EXPECT_NEAR(right->y, 70, 1e-9);
}

TEST(ColorTransform, ConcatAppliesThisThenTheSecond) {
  auto first = ColorTransform::create(0.5, 1, 1, 1, 10, 0, 0, 0);
  // Red multiplier is 0.5 × 2 = 1. The first offset of 10 goes through the second transform: 10 ×
  // 2 + 1 = 21. Alpha is 1 × 0.5.
  first->concat(ColorTransform::create(2, 1, 1, 0.5, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(first->redMultiplier, 1);
  EXPECT_DOUBLE_EQ(first->redOffset, 21);
  EXPECT_DOUBLE_EQ(first->alphaMultiplier, 0.5);
  // set_color carries the colour through get_color and zeroes redMultiplier.
  first->set_color(0x336699);
  EXPECT_EQ(first->get_color(), 0x336699);
  EXPECT_EQ(first->redMultiplier, 0);
}

TEST(Rectangle, IntersectionAndUnion) {
  auto a = Rectangle::create(0, 0, 10, 10);
  auto b = Rectangle::create(5, 5, 10, 10);
  // The right and bottom edges are exclusive. The overlap of 0..10 and 5..15 is 5×5 at (5, 5). A
  // rectangle starting at x = 10 does not intersect, and contains(10, 5) is false.
  EXPECT_TRUE(a->intersection(b)->equals(Rectangle::create(5, 5, 5, 5)));
  EXPECT_TRUE(a->union_(b)->equals(Rectangle::create(0, 0, 15, 15)));
  EXPECT_FALSE(a->intersects(Rectangle::create(10, 0, 5, 5)));
  EXPECT_TRUE(a->contains(0, 0));
  EXPECT_FALSE(a->contains(10, 5));
}

}  // namespace
