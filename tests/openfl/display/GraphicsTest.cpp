#include <gtest/gtest.h>

#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/geom/Rectangle.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using namespace openfl::display;
using runtime::Ref;
using runtime::Value;

namespace {

TEST(Graphics, MissingArgumentsTakeTheirDefaults) {
  auto g = Graphics::create();
  runtime::callMethod(Value(g), "lineStyle", {Value(2)});
  runtime::callMethod(Value(g), "lineStyle", {});
  runtime::callMethod(Value(g), "beginFill", {Value(0x123456)});
  runtime::callMethod(Value(g), "beginBitmapFill", {Value(BitmapData::create(1, 1))});
  const auto& c = g->commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(*c[0].line, (LineStyle{2, 0, 1, false, LineScaleMode::NORMAL, CapsStyle::ROUND, JointStyle::ROUND, 3}));
  EXPECT_EQ(c[1].kind, GraphicsCommand::Kind::NoLineStyle);
  EXPECT_EQ(c[2].fill->color, 0x123456u);
  EXPECT_EQ(c[2].fill->alpha, 1);
  EXPECT_TRUE(c[3].fill->repeat);
  EXPECT_FALSE(c[3].fill->smooth);
  EXPECT_FALSE(c[3].fill->matrix.has_value());
  // Codes and names both convert.
  runtime::callMethod(Value(g), "lineStyle", {Value(1), Value(), Value(), Value(), Value(1), Value("square"), Value(0)});
  EXPECT_EQ(g->commands().back().line->scaleMode, LineScaleMode::NONE);
  EXPECT_EQ(g->commands().back().line->caps, CapsStyle::SQUARE);
  EXPECT_EQ(g->commands().back().line->joints, JointStyle::BEVEL);
}

TEST(Graphics, BoundsIncludeStrokesAndCurveExtremes) {
  auto g = Graphics::create();
  g->moveTo(100, 100);  // a move alone draws nothing
  g->lineStyle(4);
  g->moveTo(0, 0);
  g->lineTo(10, 0);
  EXPECT_EQ(g->bounds(), (openfl::geom::Box{-2, -2, 12, 2}));
  g->lineStyle();
  g->curveTo(20, 20, 30, 0);  // peak at y = 10, not 20
  EXPECT_DOUBLE_EQ(g->bounds().yMax, 10);
  EXPECT_DOUBLE_EQ(g->bounds().xMax, 30);
}

TEST(Graphics, CopyFromIsIndependentAndClearEmpties) {
  auto a = Shape::create();
  a->get_graphics()->beginFill(0xFF0000);
  a->get_graphics()->drawRect(0, 0, 10, 10);
  a->get_graphics()->lineTo(3, 4);
  auto b = Shape::create();
  b->get_graphics()->copyFrom(a->get_graphics());
  EXPECT_EQ(b->get_graphics()->commands(), a->get_graphics()->commands());
  EXPECT_EQ(b->get_graphics()->bounds(), a->get_graphics()->bounds());
  EXPECT_EQ(b->get_graphics()->penX(), 3);
  b->get_graphics()->lineTo(50, 50);
  EXPECT_NE(b->get_graphics()->commands().size(), a->get_graphics()->commands().size());
  EXPECT_DOUBLE_EQ(a->get_width(), 10);
  EXPECT_DOUBLE_EQ(b->get_width(), 50);
  a->get_graphics()->clear();
  EXPECT_TRUE(a->get_graphics()->commands().empty());
  EXPECT_DOUBLE_EQ(a->get_width(), 0);
  EXPECT_EQ(b->get_graphics()->commands().size(), 8u);
}

}  // namespace
