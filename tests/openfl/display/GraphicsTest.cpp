#include <gtest/gtest.h>

#include <string>

#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/geom/Rectangle.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"
#include "support/LogLines.h"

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

// A drawing stops recording at its budget: the calls past it change neither
// the commands nor the bounds nor the pen, one warning says so, and clear()
// starts a drawing that may fill up (and warn) again.
TEST(Graphics, StopsRecordingAtItsCommandBudget) {
  support::LogLines log;
  auto g = Graphics::create();
  g->beginFill(0xFF0000);
  g->moveTo(0, 0);
  while (!g->full()) g->lineTo(10, 10);
  const openfl::geom::Box bounds = g->bounds();
  g->lineTo(500, 500);
  g->curveTo(600, 600, 700, 700);
  g->drawRect(-100, -100, 5, 5);
  g->lineStyle(2);
  g->endFill();
  EXPECT_EQ(g->commands().size(), Graphics::kMaxCommands);
  EXPECT_EQ(g->bounds(), bounds);
  EXPECT_EQ(g->penX(), 10);
  EXPECT_FALSE(g->hasRoom());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl.display.Graphics] WARNING: Drawing stopped at 100000 commands; the rest is not recorded");

  auto copy = Graphics::create();
  copy->copyFrom(g);
  EXPECT_EQ(copy->commands().size(), Graphics::kMaxCommands);
  g->clear();
  g->lineTo(1, 1);
  EXPECT_EQ(g->commands().size(), 1u);
  while (!g->full()) g->lineTo(1, 1);
  g->endFill();
  EXPECT_EQ(log.lines.size(), 2u);
}

// Copies share one command list (and its compiled form) until one of them
// changes; the change leaves the other as it was.
TEST(Graphics, CopiesShareTheirCommandsUntilOneChanges) {
  auto g = Graphics::create();
  g->beginFill(0xFF0000);
  g->drawRect(0, 0, 10, 10);
  auto copy = Graphics::create();
  copy->copyFrom(g);
  EXPECT_EQ(&copy->commands(), &g->commands());
  copy->lineTo(5, 5);
  EXPECT_NE(&copy->commands(), &g->commands());
  EXPECT_EQ(g->commands().size(), 6u);
  EXPECT_EQ(copy->commands().size(), 7u);
  g->clear();
  EXPECT_EQ(copy->commands().size(), 7u);
}

// Every drawing alive counts its commands against the scene's budget, shared
// or not, since each is drawn: at the budget a copy is made; one past it the
// copy and further drawing calls record nothing, with one warning. A drawing
// that goes gives its commands back.
TEST(Graphics, TheScenesDrawingsStopAtTheirBudget) {
  struct Restore {
    ~Restore() { Graphics::setSceneCommandBudget(Graphics::kMaxSceneCommands); }
  } restore;
  support::LogLines log;
  auto g = Graphics::create();
  for (int i = 0; i < 10; ++i) g->lineTo(i, i);
  Graphics::setSceneCommandBudget(Graphics::sceneCommands() + 20);
  auto a = Graphics::create();
  a->copyFrom(g);
  auto b = Graphics::create();
  b->copyFrom(g);
  EXPECT_EQ(b->commands().size(), 10u);
  EXPECT_TRUE(log.lines.empty());
  auto c = Graphics::create();
  c->copyFrom(g);
  c->lineTo(1, 1);
  EXPECT_TRUE(c->commands().empty());
  EXPECT_FALSE(g->hasRoom());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[openfl.display.Graphics] WARNING: The scene's drawings hold " +
                              std::to_string(Graphics::sceneCommandBudget()) + " commands; the rest is not recorded");
  a.reset();
  c->copyFrom(g);
  EXPECT_EQ(c->commands().size(), 10u);
}

}  // namespace
