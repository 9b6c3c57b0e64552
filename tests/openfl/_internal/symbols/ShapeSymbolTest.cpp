// Shapes and bitmaps made from symbols.
#include "openfl/_internal/symbols/ShapeSymbol.h"

#include <gtest/gtest.h>

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "support/AssetFixtures.h"
#include "support/LogLines.h"

namespace {

namespace symbols = openfl::_internal::symbols;
using openfl::_internal::swf::ShapeCommand;
using openfl::_internal::swf::SWFLite;
using openfl::_internal::swf::SWFLiteLibrary;
using openfl::display::Graphics;
using openfl::display::Shape;
using runtime::Ref;
using runtime::Value;

// Sets up library "lib" with a cached 2 by 2 image "a.png" and links it both ways to an SWFLite.
// Symbol 2 is a bitmap on that image, 3 a bitmap whose path is not cached, and 4 a font, which
// lets fills and bitmaps be tried against each.
class ShapeSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = SWFLiteLibrary::create("lib");
    library->cachedImages->set("a.png", Value(support::solidImage(2, 2, 0xFF00FF00)));
    swf = SWFLite::create();
    swf->set_library(library);
    library->swf = swf;
    auto bitmap = symbols::BitmapSymbol::create();
    bitmap->id = 2;
    bitmap->path = "a.png";
    swf->symbols->set(2, Value(bitmap));
    auto missing = symbols::BitmapSymbol::create();
    missing->id = 3;
    missing->path = "gone.png";
    swf->symbols->set(3, Value(missing));
    swf->symbols->set(4, Value(symbols::FontSymbol::create()));
  }

  // Puts the commands into a fresh array on a new ShapeSymbol, in order.
  Ref<symbols::ShapeSymbol> shapeOf(std::vector<ShapeCommand::Ref> commands) {
    auto s = symbols::ShapeSymbol::create();
    s->commands = runtime::make<runtime::Array>();
    for (auto& c : commands) s->commands->push(Value(c));
    return s;
  }
  // Casts to Shape and returns a reference to its command list, so tests can compare contents and,
  // as in the gradient test, addresses.
  static const std::vector<openfl::display::GraphicsCommand>& drawing(const Ref<openfl::display::DisplayObject>& o) {
    return std::dynamic_pointer_cast<Shape>(o)->get_graphics()->commands();
  }

  Ref<SWFLiteLibrary> library;
  Ref<SWFLite> swf;
};

TEST_F(ShapeSymbolTest, ReplaysOnceThenCopiesTheDrawing) {
  // The test expects Value(1) to turn pixel hinting on and the last four Values to map to NONE
  // scaling, SQUARE caps, BEVEL joints and a miter limit of 4.
  auto symbol = shapeOf({ShapeCommand::LineStyle(Value(2), Value(0xFF0000), Value(0.5), Value(1), Value(1), Value(2),
                                                 Value(0), Value(4)),
                         ShapeCommand::BeginFill(0x00FF00, 0.5), ShapeCommand::MoveTo(1, 2), ShapeCommand::LineTo(3, 4),
                         ShapeCommand::CurveTo(5, 6, 7, 8), ShapeCommand::EndFill(), ShapeCommand::LineStyle(Value()),
                         ShapeCommand::LineTo(9, 9), ShapeCommand::LineStyle(Value(1)), ShapeCommand::LineTo(0, 0)});
  auto expected = Graphics::create();
  expected->lineStyle(2, 0xFF0000, 0.5, true, openfl::display::LineScaleMode::NONE, openfl::display::CapsStyle::SQUARE,
                      openfl::display::JointStyle::BEVEL, 4);
  expected->beginFill(0x00FF00, 0.5);
  expected->moveTo(1, 2);
  expected->lineTo(3, 4);
  expected->curveTo(5, 6, 7, 8);
  expected->endFill();
  expected->lineStyle();  // a null thickness: no stroke
  expected->lineTo(9, 9);
  expected->lineStyle(1);  // a thickness alone: the defaults for the rest
  expected->lineTo(0, 0);

  // The first creation replays the commands, then drops them from the symbol and keeps the
  // finished shape in rendered.
  auto first = symbol->_createObject(swf);
  EXPECT_EQ(drawing(first), expected->commands());
  EXPECT_FALSE(symbol->commands);
  ASSERT_TRUE(symbol->rendered);
  EXPECT_EQ(symbol->rendered->get_graphics()->commands(), expected->commands());

  // A later creation copies the first drawing and reads no command.
  symbol->commands = runtime::make<runtime::Array>(std::vector<Value>{Value(ShapeCommand::MoveTo(50, 50))});
  auto second = symbol->_createObject(swf);
  // Each creation is a new object, though the drawing and bounds match the first.
  EXPECT_NE(second, first);
  EXPECT_EQ(drawing(second), expected->commands());
  EXPECT_EQ(std::dynamic_pointer_cast<Shape>(second)->get_graphics()->bounds(),
            std::dynamic_pointer_cast<Shape>(first)->get_graphics()->bounds());
}

// A shape of more commands than a drawing holds keeps the first ones, warns
// once, and its copies share the cut drawing without warning again.
TEST_F(ShapeSymbolTest, AShapePastTheCommandBudgetKeepsItsFirstCommands) {
  support::LogLines log;
  std::vector<ShapeCommand::Ref> commands{ShapeCommand::BeginFill(0xFF0000, 1), ShapeCommand::MoveTo(0, 0)};
  // Beyond the fill and the move, kMaxCommands + 500 lines make the list 502 commands past the
  // budget.
  for (std::size_t i = 0; i < Graphics::kMaxCommands + 500; ++i) commands.push_back(ShapeCommand::LineTo(i % 7, 3));
  auto symbol = shapeOf(commands);
  auto first = symbol->_createObject(swf);
  ASSERT_EQ(drawing(first).size(), Graphics::kMaxCommands);
  // Index 1 is still the MoveTo, so the cut keeps the start and drops the end.
  EXPECT_EQ(drawing(first)[1].kind, openfl::display::GraphicsCommand::Kind::MoveTo);
  // The copy keeps the cut size, and the single log line shows the second creation warned nothing.
  EXPECT_EQ(drawing(symbol->_createObject(swf)).size(), Graphics::kMaxCommands);
  EXPECT_EQ(log.lines.size(), 1u);
}

// A library can repeat one gradient of many stops in every fill by
// back-reference: the fills share one copy of the stops, and the shape's
// placements share one command list.
TEST_F(ShapeSymbolTest, FillsOfOneGradientShareItsStopsAndPlacementsShareTheDrawing) {
  auto colors = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0xFF0000, 0x0000FF});
  auto alphas = runtime::make<runtime::FloatArray>(std::vector<double>{1, 1});
  auto ratios = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0, 255});
  auto other = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0x00FF00, 0x0000FF});
  // Every fill built from colors passes the same IntArray object, standing for a gradient the
  // library repeats by back-reference.
  auto fill = [&](const runtime::Ref<runtime::IntArray>& c) {
    return ShapeCommand::BeginGradientFill(Value(), c, alphas, ratios, nullptr, Value(), Value(), 0);
  };
  auto symbol = shapeOf({fill(colors), ShapeCommand::LineTo(1, 1), fill(colors), ShapeCommand::LineTo(2, 2),
                         fill(other), ShapeCommand::EndFill()});
  auto first = symbol->_createObject(swf);
  const auto& commands = drawing(first);
  ASSERT_EQ(commands.size(), 6u);
  // Fills from the same colour array share one stops object, while a different array gets its own,
  // holding its colours in order.
  EXPECT_EQ(commands[0].fill->stops, commands[2].fill->stops);
  EXPECT_NE(commands[0].fill->stops, commands[4].fill->stops);
  EXPECT_EQ(commands[4].fill->stops->colors, (std::vector<std::uint32_t>{0x00FF00, 0x0000FF}));
  // Equal addresses: the second shape uses the first shape's command list instead of a copy of it.
  EXPECT_EQ(&drawing(symbol->_createObject(swf)), &commands);
}

TEST_F(ShapeSymbolTest, BitmapFillsWithoutAnImageAreSkipped) {
  auto m = openfl::geom::Matrix::create(2, 0, 0, 2, 1, 1);
  // Fills on symbol 3 (image not cached), 4 (a font) and 99 (no symbol) add no command, leaving
  // MoveTo, the fill on symbol 2, and LineTo.
  auto symbol = shapeOf({ShapeCommand::BeginBitmapFill(3, m, true, true),  // image missing
                         ShapeCommand::BeginBitmapFill(4, m, true, true),  // a font, not a bitmap
                         ShapeCommand::BeginBitmapFill(99, m, true, true),  // no such symbol
                         ShapeCommand::MoveTo(0, 0), ShapeCommand::BeginBitmapFill(2, m, false, true),
                         ShapeCommand::LineTo(1, 1)});
  auto shape = symbol->_createObject(swf);
  const auto& commands = drawing(shape);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, openfl::display::GraphicsCommand::Kind::MoveTo);
  ASSERT_TRUE(commands[1].fill);
  EXPECT_EQ(commands[1].fill->kind, openfl::display::FillStyle::Kind::Bitmap);
  // The fill uses the library's cached image object, takes its repeat and smooth flags from the
  // command, and turns the Matrix into an affine.
  EXPECT_EQ(commands[1].fill->bitmap->image, library->cachedImages->get("a.png").objectValue());
  EXPECT_FALSE(commands[1].fill->repeat);
  EXPECT_TRUE(commands[1].fill->smooth);
  EXPECT_EQ(*commands[1].fill->matrix, m->toAffine());
}

TEST_F(ShapeSymbolTest, EmptyOrMissingCommandListsGiveEmptyShapes) {
  // Both an empty list and a list never set give a shape with no commands, and still set rendered.
  for (auto symbol : {shapeOf({}), symbols::ShapeSymbol::create()}) {
    auto shape = symbol->_createObject(swf);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(drawing(shape).empty());
    ASSERT_TRUE(symbol->rendered);
    EXPECT_TRUE(symbol->rendered->get_graphics()->commands().empty());
  }
}

TEST_F(ShapeSymbolTest, BitmapsSmoothUnlessToldNotToAndSnapAuto) {
  struct Case {
    Value smooth;
    bool expected;
  };
  // A null smooth counts as true, so only an explicit false turns smoothing off.
  for (const Case& c : {Case{Value(), true}, Case{Value(true), true}, Case{Value(false), false}}) {
    auto symbol = std::dynamic_pointer_cast<symbols::BitmapSymbol>(swf->symbols->get(2).objectValue());
    symbol->smooth = c.smooth;
    auto bitmap = std::dynamic_pointer_cast<openfl::display::Bitmap>(symbol->_createObject(swf));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->get_smoothing(), c.expected) << c.smooth.text();
    EXPECT_EQ(bitmap->get_pixelSnapping(), openfl::display::PixelSnapping::AUTO);
    EXPECT_EQ(bitmap->get_bitmapData()->image, library->cachedImages->get("a.png").objectValue());
  }
  // A bitmap whose image is not cached is still created, with no bitmap data.
  auto missing = std::dynamic_pointer_cast<openfl::display::Bitmap>(
      swf->symbols->get(3).as<symbols::BitmapSymbol>()->_createObject(swf));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->get_bitmapData());
}

TEST_F(ShapeSymbolTest, FontsAndTheBaseMakeNothing) {
  // A font symbol and the base SWFSymbol create nothing.
  EXPECT_FALSE(symbols::FontSymbol::create()->_createObject(swf));
  EXPECT_FALSE(symbols::SWFSymbol::create()->_createObject(swf));
  // By name, as a timeline reaches it.
  Value made = runtime::callMethod(Value(shapeOf({ShapeCommand::MoveTo(1, 1)})), "__createObject", {Value(swf)});
  EXPECT_TRUE(made.as<Shape>());
}

}  // namespace
