// Peak memory and time of the crafted scenes the scene-wide budgets bound:
// each case builds its scene from a symbol library made in code (or from
// display objects where no library is needed), draws one frame offscreen,
// and reports the process's peak resident memory above what it held before
// (VmHWM, reset through /proc/self/clear_refs), each case in a process of
// its own so that none inherits another's caches.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramClasses.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/swf/GeneratedLibraries.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/DynamicTextSymbol.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/text/TextField.h"
#include "runtime/Reflection.h"

namespace {

namespace generated = bench::libraries;
using openfl::display::Stage;
using runtime::Ref;
using runtime::Value;

long statusKb(const char* field) {
  // Returns the kilobyte count that follows a field prefix such as "VmRSS:" in /proc/self/status;
  // std::stol skips the spaces and stops at " kB". If no line starts with the prefix, the result
  // is 0.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

// Turns a serialized library text back into a library object.
Ref<generated::swf::SWFLite> decoded(const std::string& text) {
  return generated::swf::SWFLite::unserialize(runtime::String(text));
}

// The library's root clip `times` times, each an outermost creation.
void placeRoots(Stage& stage, const std::string& library, int times) {
  auto lib = decoded(library);
  // Each pass asks for a new clip; a null result is skipped rather than added to the stage.
  for (int i = 0; i < times; ++i) {
    if (auto clip = lib->createMovieClip(runtime::String())) stage.addChild(clip);
  }
}

// Builds a library with shape symbol 1: one BeginFill followed by commands - 1 LineTo steps, so
// 99,990 commands gives 1 fill and 99,989 lines. The modulo keeps every point inside the 450-pixel
// stage; for example, i = 100 gives (250, 400).
std::string drawingPlaced(int commands, int placements) {
  auto lib = generated::emptyLibrary();
  auto shape = generated::symbols::ShapeSymbol::create();
  shape->id = 1;
  shape->commands = runtime::make<runtime::Array>();
  shape->commands->push(Value(generated::swf::ShapeCommand::BeginFill(0x3C6E9F, 1)));
  for (int i = 1; i < commands; ++i) {
    shape->commands->push(Value(generated::swf::ShapeCommand::LineTo((i * 7) % 450, (i * 13) % 450)));
  }
  lib->symbols->set(1, Value(shape));
  auto root = generated::oneFrameSprite(lib, 0);
  // Places symbol 1 `placements` times under the root sprite, passing i from 1 upward.
  for (int i = 1; i <= placements; ++i) generated::createIn(root, i, 1, i);
  return lib->serialize().str();
}

// Builds one shape of `fills` small triangles, each with its own gradient fill over the same
// `stops` colours. The ratios run evenly from 0 to 255; for example, with 10,000 stops, i = 5000
// gives 5000 * 255 / 9999 = 127.
std::string gradientRepeated(int stops, int fills) {
  auto lib = generated::emptyLibrary();
  std::vector<std::int32_t> colors(static_cast<std::size_t>(stops)), ratios(colors.size());
  for (int i = 0; i < stops; ++i) {
    // The mask keeps each colour within 24 bits.
    colors[static_cast<std::size_t>(i)] = (i * 1667) & 0xFFFFFF;
    ratios[static_cast<std::size_t>(i)] = i * 255 / (stops - 1);
  }
  auto c = runtime::make<runtime::IntArray>(colors);
  auto a = runtime::make<runtime::FloatArray>(std::vector<double>(colors.size(), 1.0));
  auto r = runtime::make<runtime::IntArray>(ratios);
  auto shape = generated::symbols::ShapeSymbol::create();
  shape->id = 1;
  shape->commands = runtime::make<runtime::Array>();
  using Command = generated::swf::ShapeCommand;
  for (int i = 0; i < fills; ++i) {
    // x runs 0..399 and then wraps while y moves down a row; with 25,000 fills the last triangle
    // (i = 24,999) is at (399, 62).
    const double x = i % 400, y = (i / 400) % 400;
    // Every fill is given the same three arrays c, a and r.
    shape->commands->push(Value(Command::BeginGradientFill(Value(), c, a, r, nullptr, Value(), Value(), 0)));
    shape->commands->push(Value(Command::MoveTo(x, y)));
    shape->commands->push(Value(Command::LineTo(x + 4, y)));
    shape->commands->push(Value(Command::LineTo(x, y + 4)));
  }
  lib->symbols->set(1, Value(shape));
  generated::createIn(generated::oneFrameSprite(lib, 0), 1, 1, 1);
  return lib->serialize().str();  // the arrays written once, then referred back to
}

void tintedPicture(Stage& stage, int placements) {
  // Creates a single 8192x4096 opaque grey picture.
  auto data = openfl::display::BitmapData::create(8192, 4096, true, static_cast<std::int32_t>(0xFF808080));
  for (int i = 0; i < placements; ++i) {
    // Each Bitmap gets a BitmapData made from the first picture's image. It is scaled to 5% (about
    // 410x205), shifted 10 pixels further right than the previous one, and tinted.
    auto bitmap = openfl::display::Bitmap::create(openfl::display::BitmapData::fromImage(data->image));
    bitmap->set_scaleX(0.05);
    bitmap->set_scaleY(0.05);
    bitmap->set_x(i * 10);
    bitmap->setColorTransform({0.5, 0.8, 1, 1, 20, 0, 0, 0});
    stage.addChild(bitmap);
  }
}

void blurredObjects(Stage& stage, int objects) {
  for (int i = 0; i < objects; ++i) {
    auto shape = openfl::display::Shape::create();
    shape->get_graphics()->beginFill(0x3366CC);
    // Draws a 40x40 square at a diagonal offset of 15 pixels per object, so the blurred regions
    // overlap.
    shape->get_graphics()->drawRect(i * 15, i * 15, 40, 40);
    shape->setFilters({openfl::filters::BlurFilter::create(255, 255, 15)});
    stage.addChild(shape);
  }
}

// Makes a 200x40 text field from a text symbol holding `bytes` copies of 'a' with no line break.
// The symbol is applied through a reflective call to __fromSymbol, together with a newly created
// library.
void longFieldText(Stage& stage, std::size_t bytes) {
  auto symbol = openfl::_internal::symbols::DynamicTextSymbol::create();
  symbol->width = 200;
  symbol->height = 40;
  symbol->fontHeight = 320;
  symbol->text = runtime::String(std::string(bytes, 'a'));
  auto field = openfl::text::TextField::create();
  runtime::callMethod(Value(field), "__fromSymbol", {Value(openfl::_internal::swf::SWFLite::create()), Value(symbol)});
  stage.addChild(field);
}

struct Case {
  const char* name;
  std::function<void(Stage&)> build;
};

void run(const Case& c) {
  // Flushing before fork keeps any buffered header text from being copied into the child and
  // printed a second time.
  std::fflush(stdout);
  const pid_t child = fork();
  // The parent only waits for the child, so cases run one at a time.
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return;
  }
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = statusKb("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  auto stage = Stage::create(450, 450, 0xFFFFFF);
  c.build(*stage);
  stage->render();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The peak minus the earlier resident size, in MB, alongside the time from stage creation
  // through one render.
  std::printf("%-44s %10.1f %10.2f\n", c.name, (statusKb("VmHWM:") - before) / 1024.0, seconds);
  std::fflush(stdout);
  // _exit skips static destructors and stdio flushing, which is why stdout is flushed explicitly
  // just before.
  _exit(0);
}

}  // namespace

int main() {
  registerProgramClasses();
  // Discards every log message so the table stays readable.
  lime::utils::Log::setSink([](const std::string&) {});  // the budgets' warnings
  const std::vector<Case> cases{
      {"doubling sprite, 22 outermost creations", [](Stage& s) { placeRoots(s, generated::doubling(40), 22); }},
      {"drawing of 99,990 commands placed 1,000 times", [](Stage& s) { placeRoots(s, drawingPlaced(99990, 1000), 1); }},
      {"10,000-stop gradient in 25,000 fills", [](Stage& s) { placeRoots(s, gradientRepeated(10000, 25000), 1); }},
      {"8192x4096 picture, 20 placements tinted", [](Stage& s) { tintedPicture(s, 20); }},
      {"5 objects under a blur of 255, quality 15", [](Stage& s) { blurredObjects(s, 5); }},
      {"library text field of one 20 MB line", [](Stage& s) { longFieldText(s, std::size_t{20} << 20); }},
  };
  std::printf("%-44s %10s %10s\n", "case", "peak MB", "seconds");
  for (const Case& c : cases) run(c);
  return 0;
}
