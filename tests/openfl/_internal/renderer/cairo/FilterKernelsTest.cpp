#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/_internal/renderer/cairo/FilterKernels.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/GlowFilter.h"

namespace kernels = openfl::_internal::renderer::cairo::kernels;
using openfl::filters::BlurAmount;
using openfl::filters::FilterBudget;
using openfl::filters::PixelBuffer;

namespace {

// The box blur written out the slow way: every pass, every sample, every
// sample of its window, with 0 outside; the mean rounded as the kernel does.
std::vector<std::uint8_t> slowBlur(std::vector<std::uint8_t> plane, int w, int h, int channels, BlurAmount b) {
  auto mean = [](std::uint32_t sum, int r) {
    const std::uint32_t mul = (1u << 16) / static_cast<std::uint32_t>(2 * r + 1);
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum * mul + 32768) >> 16));
  };
  auto at = [&](const std::vector<std::uint8_t>& p, int x, int y, int c) -> std::uint32_t {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : p[(y * w + x) * channels + c];
  };
  for (int pass = 0; pass < b.passes; ++pass) {
    for (int axis = 0; axis < 2; ++axis) {
      const int r = axis == 0 ? b.radiusX : b.radiusY;
      if (r <= 0) continue;
      std::vector<std::uint8_t> out(plane.size());
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          for (int c = 0; c < channels; ++c) {
            std::uint32_t sum = 0;
            for (int k = -r; k <= r; ++k) sum += axis == 0 ? at(plane, x + k, y, c) : at(plane, x, y + k, c);
            out[(y * w + x) * channels + c] = mean(sum, r);
          }
        }
      }
      plane = std::move(out);
    }
  }
  return plane;
}

// A few opaque and half-covered pixels somewhere on an otherwise empty plane.
std::vector<std::uint8_t> spots(int w, int h, int channels, int x0, int y0) {
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h * channels, 0);
  for (int y = y0; y < std::min(h, y0 + 5); ++y) {
    for (int x = x0; x < std::min(w, x0 + 7); ++x) {
      for (int c = 0; c < channels; ++c) plane[(y * w + x) * channels + c] = static_cast<std::uint8_t>((x * 37 + y * 11 + c * 50) % 256);
    }
  }
  return plane;
}

// The kernel works only where the blur can reach and stops at the first
// pass that changes nothing: it gives the pixels of every pass made in full.
TEST(FilterKernels, ABlurMatchesEveryPassMadeInFull) {
  struct Case {
    const char* name;
    int width, height, x0, y0;
    BlurAmount blur;
  };
  const Case cases[] = {
      {"one pass in the middle", 40, 30, 15, 12, {3, 2, 1}},
      {"three passes", 40, 30, 15, 12, {4, 4, 3}},
      {"at a corner", 30, 20, 0, 0, {5, 3, 2}},
      {"at the far corner", 30, 20, 26, 17, {2, 6, 2}},
      {"rows only", 30, 20, 10, 10, {6, 0, 4}},
      {"columns only", 30, 20, 10, 10, {0, 6, 4}},
      {"a radius past the plane", 12, 10, 3, 3, {40, 25, 15}},
      {"many passes that settle", 20, 16, 6, 6, {2, 2, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> plane = spots(c.width, c.height, 1, c.x0, c.y0);
    const std::vector<std::uint8_t> expected = slowBlur(plane, c.width, c.height, 1, c.blur);
    kernels::blurPlane(plane, c.width, c.height, c.blur);
    EXPECT_EQ(plane, expected);

    std::vector<std::uint8_t> argb = spots(c.width, c.height, 4, c.x0, c.y0);
    const std::vector<std::uint8_t> expectedArgb = slowBlur(argb, c.width, c.height, 4, c.blur);
    PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(argb.data()), c.width, c.height, c.width};
    kernels::blurPixels(pixels, c.blur);
    EXPECT_EQ(argb, expectedArgb);
  }
}

// A blur that has settled is not made again for the next filter of the same
// radii; a change of the pixels by another kernel makes it run again.
TEST(FilterKernels, ASettledBlurIsNotRepeated) {
  const int w = 16, h = 12;
  std::vector<std::uint8_t> argb = spots(w, h, 4, 4, 4);
  PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(argb.data()), w, h, w};
  kernels::blurPixels(pixels, {2, 2, 200});
  ASSERT_EQ(pixels.settled, (BlurAmount{2, 2, 1}));
  FilterBudget budget{0};
  pixels.budget = &budget;
  const std::vector<std::uint8_t> settled = argb;
  kernels::blurPixels(pixels, {2, 2, 15});  // no budget needed: nothing to do
  EXPECT_EQ(argb, settled);
  EXPECT_EQ(pixels.settled, (BlurAmount{2, 2, 1}));
  kernels::colorMatrix(pixels, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(pixels.settled, BlurAmount{});
}

// Past its budget a list of filters makes no more passes; what was made stays.
TEST(FilterKernels, PassesStopAtTheBudget) {
  const int w = 40, h = 30;
  std::vector<std::uint8_t> argb = spots(w, h, 4, 15, 12);
  const std::vector<std::uint8_t> onePass = slowBlur(argb, w, h, 4, {3, 3, 1});
  PixelBuffer pixels{reinterpret_cast<std::uint32_t*>(argb.data()), w, h, w};
  // Enough for one pass along each axis over the reach of the spots, not for a second.
  FilterBudget budget{(7 + 6) * 5 + (7 + 6) * (5 + 6)};
  pixels.budget = &budget;
  kernels::blurPixels(pixels, {3, 3, 4});
  EXPECT_EQ(argb, onePass);
  EXPECT_EQ(budget.pixelsLeft, 0);
  EXPECT_EQ(pixels.settled, BlurAmount{});
}

// Sixty of the widest, highest-quality blurs on one small shape: the layer
// stays within the stage grown by its own size on each side, the shape is
// softened away, and a plain shape beside it is drawn as usual.
TEST(FilterKernels, ManyWideBlursOnOneObjectStayBounded) {
  using namespace openfl::display;
  auto stage = Stage::create(120, 80, 0xFFFFFF);
  auto blurred = Shape::create();
  blurred->get_graphics()->beginFill(0);
  blurred->get_graphics()->drawRect(40, 20, 40, 40);
  blurred->get_graphics()->endFill();
  std::vector<runtime::Ref<openfl::filters::BitmapFilter>> many;
  for (int i = 0; i < 60; ++i) many.push_back(openfl::filters::BlurFilter::create(255, 255, 15));
  blurred->setFilters(many);
  auto plain = Shape::create();
  plain->get_graphics()->beginFill(0xFF0000);
  plain->get_graphics()->drawRect(0, 0, 10, 10);
  plain->get_graphics()->endFill();
  stage->addChild(blurred);
  stage->addChild(plain);
  stage->render();
  const auto* layer = openfl::_internal::renderer::cairo::CairoRenderer::layerOf(*blurred);
  ASSERT_NE(layer, nullptr);
  EXPECT_LE(layer->rect.width, 3 * 120);
  EXPECT_LE(layer->rect.height, 3 * 120);
  EXPECT_EQ(stage->framePixel(5, 5), 0xFFFF0000u);
  EXPECT_NE(stage->framePixel(60, 40), 0xFF000000u);
}

}  // namespace
