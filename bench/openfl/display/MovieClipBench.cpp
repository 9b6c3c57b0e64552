// The timeline of a scene like the mascot's, on a 450 x 450 offscreen stage:
// a 100-frame body clip with a mask and a dozen objects moving on every
// frame (two of them nested clips playing eight and twelve frames of their
// own), and five buttons of four state clips each, all decoded from a
// generated symbol library text with the library at 24 frames per second.
//
// Timed: a step in which no clip reaches a new frame; the rebuild of the
// body's display list on a move to frame 1 and to frame 100 (a move applies
// only the frames it passes, so the two cost alike); steps of 16 ms, as at 60 steps per second, where
// two steps in five bring a new frame; and such a step with the stage's
// drawing (the cairo renderer) after it. The summary gives the timeline's
// share of the whole frame.
//
// Also timed, per created object: the build of generated large libraries, a
// root timeline of 1k to 90k creations in one frame (the time per object
// stays flat when the build is linear) and sprites doubling 40 levels deep,
// which stop at the creation budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BestTimes.h"
#include "openfl/_internal/swf/GeneratedLibraries.h"
#include "ProgramClasses.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/_internal/symbols/CreationBudget.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Stage.h"
#include "openfl/geom/Matrix.h"

namespace {

namespace swf = openfl::_internal::swf;
namespace symbols = openfl::_internal::symbols;
namespace timeline = openfl::_internal::timeline;
using runtime::Ref;
using runtime::Value;

constexpr int kBodyFrames = 100;

// A closed blob of eight quadratic curves around (0, 0), `r` across.
void addBlob(const Ref<swf::SWFLite>& lib, int id, std::int32_t colour, double r, bool outlined) {
  auto shape = symbols::ShapeSymbol::create();
  shape->id = id;
  shape->commands = runtime::make<runtime::Array>();
  auto& c = shape->commands->items;
  c.emplace_back(swf::ShapeCommand::BeginFill(colour, 1.0));
  if (outlined) c.emplace_back(swf::ShapeCommand::LineStyle(Value(2.0), Value(0x202020), Value(1.0)));
  const double pi = std::acos(-1.0);
  auto at = [&](int k, double scale) {
    double a = pi * k / 8;
    return std::pair{r * scale * std::cos(a), r * scale * std::sin(a) * (k % 4 == 0 ? 1.0 : 0.85)};
  };
  auto [sx, sy] = at(0, 1);
  c.emplace_back(swf::ShapeCommand::MoveTo(sx, sy));
  for (int k = 1; k <= 8; ++k) {
    auto [cx, cy] = at(2 * k - 1, 1.2);
    auto [ex, ey] = at((2 * k) % 16, 1);
    c.emplace_back(swf::ShapeCommand::CurveTo(cx, cy, ex, ey));
  }
  c.emplace_back(swf::ShapeCommand::EndFill());
  lib->symbols->set(id, Value(shape));
}

Ref<timeline::FrameObject> place(const Ref<timeline::Frame>& frame, int id, int symbol, int depth,
                                 timeline::FrameObjectType::Index type, double x, double y, double scale = 1) {
  auto o = timeline::FrameObject::create();
  o->id = id;
  o->symbol = symbol;
  o->depth = depth;
  o->type = timeline::FrameObjectType::value(type);
  o->matrix = openfl::geom::Matrix::create(scale, 0, 0, scale, x, y);
  frame->objects->push(Value(o));
  return o;
}

Ref<symbols::SpriteSymbol> addSprite(const Ref<swf::SWFLite>& lib, int id, int frames) {
  auto s = symbols::SpriteSymbol::create();
  s->id = id;
  for (int f = 0; f < frames; ++f) s->frames->push(Value(timeline::Frame::create()));
  if (id) lib->symbols->set(id, Value(s));
  return s;
}

Ref<timeline::Frame> frameOf(const Ref<symbols::SpriteSymbol>& s, int number) {
  return s->frames->get(static_cast<std::size_t>(number - 1)).as<timeline::Frame>();
}

// A clip of `frames` frames showing `shape` pulsing (scaled on every frame).
void addPulsingClip(const Ref<swf::SWFLite>& lib, int id, int shape, int frames) {
  auto s = addSprite(lib, id, frames);
  for (int f = 1; f <= frames; ++f) {
    double scale = 1 + 0.3 * std::sin(f * 6.2832 / frames);
    place(frameOf(s, f), 1, shape, 1, f == 1 ? timeline::FrameObjectType::CREATE : timeline::FrameObjectType::UPDATE,
          0, 0, scale);
  }
}

// A one-frame state clip of a button.
Ref<symbols::SpriteSymbol> stateClip(int shape) {
  auto s = symbols::SpriteSymbol::create();
  s->frames->push(Value(timeline::Frame::create()));
  place(frameOf(s, 1), 1, shape, 1, timeline::FrameObjectType::CREATE, 0, 0);
  return s;
}

// The scene's library: shapes 1-8, nested clips 10 and 11, the body 20,
// buttons 30-34 and the root timeline placing the body and the buttons.
std::string sceneText() {
  auto lib = swf::SWFLite::create();
  lib->frameRate = 24;
  const std::int32_t colours[] = {0xE05A47, 0x4F9D69, 0x3C6E9F, 0xF2C14E, 0x9B5DE5, 0x00BBF9, 0xFFFFFF, 0x404040};
  for (int id = 1; id <= 8; ++id) addBlob(lib, id, colours[id - 1], id == 7 ? 160 : 18 + 3 * id, id % 2 == 0);
  addPulsingClip(lib, 10, 4, 8);
  addPulsingClip(lib, 11, 5, 12);

  auto body = addSprite(lib, 20, kBodyFrames);
  place(frameOf(body, 1), 1, 7, 1, timeline::FrameObjectType::CREATE, 225, 200)->clipDepth = 7;
  for (int f = 1; f <= kBodyFrames; ++f) {
    for (int k = 0; k < 12; ++k) {
      int symbol = k == 3 || k == 8 ? 10 : k == 11 ? 11 : 1 + k % 6;
      double phase = f * 6.2832 / kBodyFrames + k;
      double x = 225 + 120 * std::cos(phase) * (k % 3 + 1) / 3;
      double y = 200 + 90 * std::sin(phase * 2) * (k % 4 + 1) / 4;
      place(frameOf(body, f), 2 + k, symbol, 2 + k,
            f == 1 ? timeline::FrameObjectType::CREATE : timeline::FrameObjectType::UPDATE, x, y);
    }
  }

  auto root = addSprite(lib, 0, 1);
  place(frameOf(root, 1), 1, 20, 1, timeline::FrameObjectType::CREATE, 0, 0);
  for (int b = 0; b < 5; ++b) {
    auto button = symbols::ButtonSymbol::create();
    button->id = 30 + b;
    button->upState = stateClip(1);
    button->overState = stateClip(2);
    button->downState = stateClip(3);
    button->hitState = stateClip(8);
    lib->symbols->set(button->id, Value(button));
    place(frameOf(root, 1), 2 + b, button->id, 2 + b, timeline::FrameObjectType::CREATE, 45 + 90 * b, 410, 0.8);
  }
  lib->root = root;
  return lib->serialize().str();
}

struct Scene {
  Scene() {
    registerProgramClasses();
    library = swf::SWFLite::unserialize(runtime::String(sceneText()));
    stage = openfl::display::Stage::create(450, 450, 0xFFFFFF);
    root = std::dynamic_pointer_cast<openfl::display::MovieClip>(library->createMovieClip(runtime::String()));
    stage->addChild(root);
    body = std::dynamic_pointer_cast<openfl::display::MovieClip>(root->getChildAt(0));
    stage->render();
  }
  Ref<swf::SWFLite> library;
  Ref<openfl::display::Stage> stage;
  Ref<openfl::display::MovieClip> root;
  Ref<openfl::display::MovieClip> body;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_StepWithoutNewFrame(benchmark::State& state) {
  Scene& s = scene();
  s.body->play();
  for (auto _ : state) s.stage->_enterFrame(0);
}

void BM_RebuildAtFrame(benchmark::State& state) {
  Scene& s = scene();
  const int target = static_cast<int>(state.range(0));
  const int other = target == 1 ? 2 : target - 1;
  for (auto _ : state) {
    s.body->gotoAndStop(Value(other));
    auto start = std::chrono::steady_clock::now();
    s.body->gotoAndStop(Value(target));
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  s.body->play();
}

void BM_StepAt60(benchmark::State& state) {
  Scene& s = scene();
  s.body->play();
  for (auto _ : state) s.stage->_enterFrame(16);
}

void BM_FrameWithDrawing(benchmark::State& state) {
  Scene& s = scene();
  s.body->play();
  for (auto _ : state) {
    s.stage->_enterFrame(16);
    s.stage->render();
    benchmark::DoNotOptimize(s.stage->frameData());
  }
}

// Decoded once; each iteration builds the root clip anew. (The classes are
// registered by the scene, before any benchmark runs.)
void buildEach(benchmark::State& state, const std::string& text, std::size_t objects) {
  auto previous = lime::utils::Log::setSink([](const std::string&) {});
  auto library = swf::SWFLite::unserialize(runtime::String(text));
  for (auto _ : state) {
    auto clip = library->createMovieClip(runtime::String());
    benchmark::DoNotOptimize(clip.get());
  }
  lime::utils::Log::setSink(previous);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects));
}

void BM_BuildManyCreates(benchmark::State& state) {
  const auto creates = static_cast<std::int32_t>(state.range(0));
  buildEach(state, bench::libraries::manyCreates(creates), static_cast<std::size_t>(creates) + 1);
}

void BM_BuildDoublingToTheBudget(benchmark::State& state) {
  buildEach(state, bench::libraries::doubling(40), symbols::CreationBudget::kMaxObjects);
}

BENCHMARK(BM_BuildManyCreates)->Arg(1000)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDoublingToTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithoutNewFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAtFrame)->Arg(1)->Arg(kBodyFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAt60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  scene();
  bench::BestTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& s = reporter.seconds;
  if (s.count("BM_StepAt60") && s.count("BM_FrameWithDrawing")) {
    std::printf("\nthe timeline's share of a frame with drawing: %.1f%% (%.1f us of %.1f us)\n",
                100 * s["BM_StepAt60"] / s["BM_FrameWithDrawing"], s["BM_StepAt60"] * 1e6,
                s["BM_FrameWithDrawing"] * 1e6);
  }
  return 0;
}
