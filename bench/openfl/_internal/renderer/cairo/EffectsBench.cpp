// Frames of a 450 x 450 stage under crafted effects: one square under 60 of
// the widest blurs, 20 squares each under a wide blur and a wide glow, and a
// mask of 99,990 commands over 2,000 squares. Each is timed for its first
// frame (filters run, the mask's coverage is made) and for a frame where one
// small object elsewhere changes (what a click does), beside the same scene
// without the effect as the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/GlowFilter.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

Ref<Shape> square(double x, double y, double side, std::int32_t colour = 0x3366CC) {
  auto s = Shape::create();
  s->get_graphics()->beginFill(colour);
  s->get_graphics()->drawRect(x, y, side, side);
  s->get_graphics()->endFill();
  return s;
}

using Effect = std::function<void(Stage&, bool withEffect)>;

void manyBlurs(Stage& stage, bool withEffect) {
  auto s = square(200, 200, 40);
  std::vector<Ref<openfl::filters::BitmapFilter>> filters;
  for (int i = 0; i < 60; ++i) filters.push_back(openfl::filters::BlurFilter::create(255, 255, 15));
  if (withEffect) s->setFilters(filters);
  stage.addChild(s);
}

void filteredObjects(Stage& stage, bool withEffect) {
  for (int i = 0; i < 20; ++i) {
    auto s = square((i % 5) * 80.0 + 20, (i / 5) * 80.0 + 20, 40);
    if (withEffect) {
      s->setFilters({openfl::filters::BlurFilter::create(255, 255, 15),
                     openfl::filters::GlowFilter::create(0x00FF00, 1, 255, 255, 2, 15)});
    }
    stage.addChild(s);
  }
}

void sharedMask(Stage& stage, bool withEffect) {
  auto mask = Shape::create();
  auto g = mask->get_graphics();
  g->beginFill(0);
  for (int i = 0; i < 24997; ++i) {  // four commands each: 99,990 with the fill's two
    const double x = (i % 200) * 2.0, y = (i / 200) * 3.0;
    g->moveTo(x, y);
    g->lineTo(x + 1.5, y);
    g->lineTo(x + 1.5, y + 2.5);
    g->lineTo(x, y + 2.5);
  }
  g->endFill();
  auto holder = Sprite::create();
  holder->addChild(mask);
  for (int i = 0; i < 2000; ++i) {
    auto s = square((i % 50) * 8.0, (i / 50) * 8.0, 6);
    if (withEffect) s->set_mask(mask);
    holder->addChild(s);
  }
  stage.addChild(holder);
}

// The first frame of a new scene; the scene is built outside the timing.
void firstFrame(benchmark::State& state, const Effect& effect, bool withEffect) {
  for (auto _ : state) {
    auto stage = Stage::create(450, 450, 0xFFFFFF);
    effect(*stage, withEffect);
    const auto start = std::chrono::steady_clock::now();
    stage->render();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// A frame in which a small square in a corner comes and goes.
void frameAfterAClick(benchmark::State& state, const Effect& effect, bool withEffect) {
  auto stage = Stage::create(450, 450, 0xFFFFFF);
  effect(*stage, withEffect);
  auto marker = square(430, 430, 10, 0xFF0000);
  stage->addChild(marker);
  stage->render();
  for (auto _ : state) {
    marker->set_visible(!marker->get_visible());
    benchmark::DoNotOptimize(stage->render());
  }
}

void registerScene(const char* name, const Effect& effect) {
  for (bool withEffect : {true, false}) {
    const std::string suffix = withEffect ? "" : "/floor";
    benchmark::RegisterBenchmark((std::string(name) + "/first" + suffix).c_str(),
                                 [=](benchmark::State& s) { firstFrame(s, effect, withEffect); })
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + "/click" + suffix).c_str(),
                                 [=](benchmark::State& s) { frameAfterAClick(s, effect, withEffect); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerScene("ManyBlursOnOneObject", manyBlurs);
  registerScene("TwentyFilteredObjects", filteredObjects);
  registerScene("MaskOverTwoThousandSquares", sharedMask);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
