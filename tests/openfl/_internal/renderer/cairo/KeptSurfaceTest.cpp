#include "openfl/_internal/renderer/cairo/KeptSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BlurFilter.h"
#include "runtime/Ref.h"

namespace {

namespace cairo = openfl::_internal::renderer::cairo;
using cairo::KeptSurface;
using openfl::display::Bitmap;
using openfl::display::BitmapData;
using openfl::display::Stage;
using runtime::Ref;

// The budget in force for one test, given back afterwards.
struct BudgetOf {
  explicit BudgetOf(std::size_t bytes) { KeptSurface::setBudget(bytes); }
  ~BudgetOf() { KeptSurface::setBudget(KeptSurface::kMaxBytes); }
  BudgetOf(const BudgetOf&) = delete;
  BudgetOf& operator=(const BudgetOf&) = delete;
};

std::size_t bytesOf(int width, int height) {
  return static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) * height;
}

// At the budget every surface is kept; one past it, what no frame since the
// current one drew makes room, least recently drawn first; with nothing to
// drop, the new surface serves its one use uncounted.
TEST(KeptSurface, KeepsWithinItsBudgetAndDropsTheLeastRecentlyDrawn) {
  const std::size_t before = KeptSurface::bytesKept();
  BudgetOf budget(before + 2 * bytesOf(10, 10));
  KeptSurface::nextFrame();
  KeptSurface a, b, c;
  a.make(10, 10);
  b.make(10, 10);
  EXPECT_TRUE(a.kept());
  EXPECT_TRUE(b.kept());
  c.make(10, 10);  // a and b were drawn in this frame: neither goes
  EXPECT_TRUE(c && !c.kept());
  EXPECT_TRUE(a && b);
  EXPECT_EQ(KeptSurface::bytesKept(), before + 2 * bytesOf(10, 10));

  KeptSurface::nextFrame();
  a.use();
  c.make(10, 10);  // b was drawn least recently
  EXPECT_TRUE(c.kept());
  EXPECT_FALSE(b);
  EXPECT_TRUE(a.kept());
  EXPECT_EQ(KeptSurface::bytesKept(), before + 2 * bytesOf(10, 10));
  c.reset();
  EXPECT_EQ(KeptSurface::bytesKept(), before + bytesOf(10, 10));
}

struct TintedScene {
  explicit TintedScene(int copies) : stage(Stage::create(100, 100, 0xFFFFFF)) {
    auto data = BitmapData::create(40, 40, true, static_cast<std::int32_t>(0xFFFF0000));
    for (int i = 0; i < copies; ++i) {
      auto bitmap = Bitmap::create(BitmapData::fromImage(data->image));
      bitmap->set_x(10 * i);
      bitmap->setColorTransform({0, 1, 1, 1, 0, 0, 255, 0});  // red becomes blue
      stage->addChild(bitmap);
    }
  }
  Ref<Stage> stage;
};

// Bitmaps over one image under one colour transform share one tinted copy;
// with no room for it each draw tints afresh and keeps nothing.
TEST(KeptSurface, BitmapsOfOneImageUnderOneTintShareOneCopy) {
  const std::size_t before = KeptSurface::bytesKept();
  {
    TintedScene scene(5);
    scene.stage->render();
    EXPECT_EQ(scene.stage->framePixel(45, 20), 0xFF0000FFu);
    EXPECT_EQ(KeptSurface::bytesKept(), before + bytesOf(40, 40));
  }
  EXPECT_EQ(KeptSurface::bytesKept(), before);
  BudgetOf none(0);
  TintedScene scene(5);
  scene.stage->render();
  EXPECT_EQ(scene.stage->framePixel(45, 20), 0xFF0000FFu);
  EXPECT_EQ(KeptSurface::bytesKept(), before);
}

// Filtered objects past the budget are drawn as they would be otherwise, and
// keep no layer.
TEST(KeptSurface, FilteredObjectsPastTheBudgetDrawAlikeAndKeepNothing) {
  auto scene = [] {
    auto stage = Stage::create(120, 60, 0xFFFFFF);
    std::vector<Ref<openfl::display::Shape>> shapes;
    for (int i = 0; i < 3; ++i) {
      auto shape = openfl::display::Shape::create();
      shape->get_graphics()->beginFill(0x00AA00);
      shape->get_graphics()->drawRect(10 + 35 * i, 10, 25, 25);
      shape->setFilters({openfl::filters::BlurFilter::create(6, 6, 2)});
      stage->addChild(shape);
      shapes.push_back(shape);
    }
    stage->render();
    return std::make_pair(stage, shapes);
  };
  auto [kept, keptShapes] = scene();
  ASSERT_NE(cairo::CairoRenderer::layerOf(*keptShapes[0]), nullptr);
  const std::size_t before = KeptSurface::bytesKept();
  BudgetOf none(0);
  auto [bare, bareShapes] = scene();
  for (const auto& shape : bareShapes) EXPECT_EQ(cairo::CairoRenderer::layerOf(*shape), nullptr);
  EXPECT_EQ(KeptSurface::bytesKept(), before);
  for (int x = 0; x < 120; x += 3) {
    for (int y = 0; y < 60; y += 3) ASSERT_EQ(bare->framePixel(x, y), kept->framePixel(x, y)) << x << "," << y;
  }
}

}  // namespace
