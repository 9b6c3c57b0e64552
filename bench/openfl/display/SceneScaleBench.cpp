// Frames of a scene of 1k, 10k and 100k small squares on a 1000 x 1000 stage
// (groups of 100 under sprites), in three states: nothing changed, 1% of the
// squares moving by a pixel each frame, and all of them moving. Beside each,
// the floor: plain cairo drawing the same squares into a surface of the same
// size (all of them, or just the moving ones). Each run reports the process's
// resident memory after the scene is built and its peak so far (sizes run in
// ascending order, so the peak is the largest scene's). Last, the mouse's hit
// test at a point of the scene, still or with the 1% moving.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

constexpr int kSide = 1000;
constexpr int kSquare = 2;
constexpr int kGroup = 100;

struct Square {
  double x, y;
  std::uint32_t color;
};

std::vector<Square> makeSquares(int count) {
  std::uint32_t seed = 2024;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::vector<Square> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double x = next() % (kSide - 4), y = next() % (kSide - 4);
    out.push_back({x, y, next() & 0xFFFFFF});
  }
  return out;
}

double megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Scene {
  Ref<Stage> stage = Stage::create(kSide, kSide, 0xFFFFFF);
  std::vector<Square> squares;
  std::vector<Ref<Shape>> shapes;

  explicit Scene(int count) : squares(makeSquares(count)) {
    Ref<Sprite> group;
    for (const Square& s : squares) {
      if (shapes.size() % kGroup == 0) {
        group = Sprite::create();
        stage->addChild(group);
      }
      auto shape = Shape::create();
      shape->get_graphics()->beginFill(static_cast<std::int32_t>(s.color));
      shape->get_graphics()->drawRect(0, 0, kSquare, kSquare);
      shape->get_graphics()->endFill();
      shape->set_x(s.x);
      shape->set_y(s.y);
      group->addChild(shape);
      shapes.push_back(shape);
    }
    stage->render();
  }

  // Every `every`-th square steps one pixel right, then back on the next frame.
  void move(std::size_t every, int frame) {
    const double shift = frame & 1;
    for (std::size_t i = 0; i < shapes.size(); i += every) shapes[i]->set_x(squares[i].x + shift);
  }
};

void report(benchmark::State& state, long builtKilobytes) {
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.counters["RSS_MB"] = megabytes(builtKilobytes);
  state.counters["peak_MB"] = megabytes(peakKilobytes());
  state.SetItemsProcessed(state.iterations());
}

void frames(benchmark::State& state, std::size_t every) {
  Scene scene(static_cast<int>(state.range(0)));
  const long built = residentKilobytes();
  int frame = 0;
  for (auto _ : state) {
    if (every > 0) scene.move(every, ++frame);
    benchmark::DoNotOptimize(scene.stage->render());
  }
  report(state, built);
}

// The mouse's test after a frame: the pointer over the scene, the 1% moved
// (or nothing, when `every` is 0) since the last test.
void hitTests(benchmark::State& state, std::size_t every) {
  Scene scene(static_cast<int>(state.range(0)));
  const long built = residentKilobytes();
  int frame = 0;
  for (auto _ : state) {
    if (every > 0) scene.move(every, ++frame);
    benchmark::DoNotOptimize(scene.stage->hitTestAt(kSide / 2 + 0.5, kSide / 2 + 0.5).target);
  }
  report(state, built);
}

void HitTestStill(benchmark::State& state) { hitTests(state, 0); }
void HitTestOnePercentMoving(benchmark::State& state) { hitTests(state, 100); }

void NothingChanged(benchmark::State& state) { frames(state, 0); }
void OnePercentMoving(benchmark::State& state) { frames(state, 100); }
void AllMoving(benchmark::State& state) { frames(state, 1); }

// Plain cairo: the background and every square (or, for the moving 1%, just
// those squares), into a surface of the stage's size.
void cairoFloor(benchmark::State& state, std::size_t every) {
  const std::vector<Square> squares = makeSquares(static_cast<int>(state.range(0)));
  const long built = residentKilobytes();
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(surface.get()), cairo_destroy);
  cairo_t* cr = owner.get();
  int frame = 0;
  for (auto _ : state) {
    const double shift = ++frame & 1;
    if (every == 1) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
    }
    for (std::size_t i = 0; i < squares.size(); i += every) {
      const Square& s = squares[i];
      cairo_set_source_rgb(cr, ((s.color >> 16) & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0,
                           (s.color & 0xFF) / 255.0);
      cairo_rectangle(cr, s.x + shift, s.y, kSquare, kSquare);
      cairo_fill(cr);
    }
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
  }
  report(state, built);
}

void CairoAll(benchmark::State& state) { cairoFloor(state, 1); }
void CairoOnePercent(benchmark::State& state) { cairoFloor(state, 100); }

}  // namespace

BENCHMARK(NothingChanged)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentMoving)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoOnePercent)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllMoving)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoAll)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTestStill)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTestOnePercentMoving)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
