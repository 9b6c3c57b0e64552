// One 450 x 450 frame of a mascot-like scene: a few hundred curved paths with
// gradient fills (some stroked), a scaled bitmap with alpha, a masked clip
// and a glowing group. The display list is timed with everything moving (a
// full repaint: no layer can be kept), with the stage marked but nothing
// below it changed, with one small object moving over the scene, and
// unchanged. The reference draws the same paths, gradients, bitmap and clip
// with plain cairo calls (the glowing group without its glow: plain cairo
// has no blur).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/GlowFilter.h"
#include "openfl/geom/Matrix.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

// One filled path of the scene: centre and radius, gradient kind, whether it gets a 2-pixel
// outline, three 0xRRGGBB gradient colours, and the group it is drawn into.
struct Blob {
  double x, y, r;
  bool radial, stroked;
  std::uint32_t c0, c1, c2;
  int group;  // 0 body, 1 masked clip, 2 glowing group
};

// A fixed-seed linear congruential generator, so each benchmark builds the same 360 blobs: indices
// 0-299 go to the body, 300-339 to the masked clip, 340-359 to the glowing group.
std::vector<Blob> makeBlobs() {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 of the 32 state bits divided by 2^24, giving a value in [0, 1); unsigned overflow
    // in the step above wraps, which the generator relies on.
    return (seed >> 8) / double(1u << 24);
  };
  std::vector<Blob> blobs;
  for (int i = 0; i < 360; ++i) {
    Blob b;
    b.group = i < 300 ? 0 : i < 340 ? 1 : 2;
    b.x = 20 + next() * 410;
    b.y = 20 + next() * 410;
    // Masked blobs are moved into the square 100..220, around the mask circle; the two draws above
    // are still spent, so later blobs keep the same sequence.
    if (b.group == 1) b.x = 100 + next() * 120, b.y = 100 + next() * 120;
    if (b.group == 2) b.x = 280 + next() * 100, b.y = 60 + next() * 100;
    // Radius in [4, 18).
    b.r = 4 + next() * 14;
    b.radial = next() < 0.3;
    b.stroked = next() < 0.33;
    b.c0 = std::uint32_t(next() * 0xFFFFFF);
    b.c1 = std::uint32_t(next() * 0xFFFFFF);
    b.c2 = std::uint32_t(next() * 0xFFFFFF);
    blobs.push_back(b);
  }
  return blobs;
}

// The blob outline: eight quadratic segments around its centre.
template <class Move, class Curve>
void outline(const Blob& b, Move move, Curve curve) {
  // Sixteen points 22.5 degrees apart: even k are segment ends, odd k are control points pushed
  // out to 1.25 r; points with k not a multiple of 4 are pulled in to 0.85 r. For example, k = 4
  // gives (x, y + r) and k = 2 gives 0.85 r at 45 degrees.
  const int n = 8;
  auto pt = [&](int k, double scale) {
    double a = 2 * std::numbers::pi * k / (2 * n);
    double rr = b.r * scale * (k % 4 == 0 ? 1.0 : 0.85);
    return std::pair{b.x + rr * std::cos(a), b.y + rr * std::sin(a)};
  };
  auto [sx, sy] = pt(0, 1);
  move(sx, sy);
  for (int k = 1; k <= n; ++k) {
    auto [cx, cy] = pt(2 * k - 1, 1.25);
    // The modulo makes the eighth segment end at k = 0, closing the outline where it began.
    auto [ex, ey] = pt((2 * k) % (2 * n), 1);
    curve(cx, cy, ex, ey);
  }
}

Ref<BitmapData> makeBitmap() {
  // Pixel (10, 20) gets alpha 30, red 20, green 40 and blue 0x80; x * 2 and y * 2 stay below 256,
  // so no channel spills into the next.
  auto bd = BitmapData::create(128, 128, true, 0);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      std::uint32_t a = (x + y) & 0xFF;
      bd->setPixel32(x, y, static_cast<std::int32_t>((a << 24) | (std::uint32_t(x * 2) << 16) | (std::uint32_t(y * 2) << 8) | 0x80));
    }
  }
  return bd;
}

// Members initialise in declaration order, so the bitmap and blobs exist before the constructor
// body uses them.
struct Scene {
  Ref<Stage> stage = Stage::create(450, 450, 0xFFFFFF);
  Ref<Sprite> root = Sprite::create();
  Ref<BitmapData> bitmap = makeBitmap();
  std::vector<Blob> blobs = makeBlobs();

  Scene() {
    stage->addChild(root);
    auto masked = Sprite::create();
    auto glowing = Sprite::create();
    for (const Blob& b : blobs) {
      auto s = Shape::create();
      auto g = s->get_graphics();
      if (b.stroked) g->lineStyle(2, 0x202020, 1);
      auto m = openfl::geom::Matrix::create();
      // The gradient box is the blob's bounding square, rotated 0.3 rad; PlainCairo builds the
      // same box, so both draw the same gradients.
      m->createGradientBox(2 * b.r, 2 * b.r, 0.3, b.x - b.r, b.y - b.r);
      auto colors = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{std::int32_t(b.c0), std::int32_t(b.c1), std::int32_t(b.c2)});
      auto alphas = runtime::make<runtime::FloatArray>(std::vector<double>{1, 0.9, 1});
      auto ratios = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0, 128, 255});
      g->beginGradientFill(b.radial ? GradientType::RADIAL : GradientType::LINEAR, colors, alphas, ratios, m);
      outline(b, [&](double x, double y) { g->moveTo(x, y); }, [&](double cx, double cy, double x, double y) { g->curveTo(cx, cy, x, y); });
      g->endFill();
      (b.group == 0 ? root : b.group == 1 ? masked : glowing)->addChild(s);
    }
    auto bmp = Bitmap::create(bitmap, PixelSnapping::AUTO, true);
    bmp->set_x(280);
    bmp->set_y(260);
    bmp->set_scaleX(1.3);
    bmp->set_scaleY(1.3);
    bmp->set_alpha(0.8);
    root->addChild(bmp);
    auto mask = Shape::create();
    mask->get_graphics()->beginFill(0);
    mask->get_graphics()->drawCircle(170, 170, 70);
    // Child order sets the draw order that PlainCairo repeats: body blobs, bitmap, masked clip,
    // then the glowing group on top.
    root->addChild(masked);
    root->addChild(mask);
    masked->set_mask(mask);
    glowing->setFilters({openfl::filters::GlowFilter::create(0xFFFF00, 1, 8, 8, 2, 2)});
    root->addChild(glowing);
    // One render before any timing, so no timed frame is the first one ever drawn.
    stage->render();
  }
};

void DisplayListRedraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // Marks the stage for drawing while nothing below it has changed.
    scene.stage->setRenderDirty();
    scene.stage->render();
    benchmark::DoNotOptimize(scene.stage->frameData());
  }
  state.SetItemsProcessed(state.iterations());
}

void DisplayListAllMoving(benchmark::State& state) {
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    // Alternates x between 1 and 0, so the whole root moves every frame.
    scene.root->set_x((++frame & 1) ? 1 : 0);
    scene.stage->render();
    benchmark::DoNotOptimize(scene.stage->frameData());
  }
  state.SetItemsProcessed(state.iterations());
}

// A small sprite on top moves; the rest stays and is composited from kept layers.
void DisplayListOneMoving(benchmark::State& state) {
  Scene scene;
  auto cursor = Shape::create();
  cursor->get_graphics()->beginFill(0xFF0000);
  cursor->get_graphics()->drawCircle(0, 0, 8);
  scene.stage->addChild(cursor);
  int frame = 0;
  for (auto _ : state) {
    // Moves the cursor one pixel per frame, wrapping at 450.
    cursor->set_x(++frame % 450);
    scene.stage->render();
    benchmark::DoNotOptimize(scene.stage->frameData());
  }
  state.SetItemsProcessed(state.iterations());
}

void DisplayListUnchanged(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // Nothing has changed since the last frame; the result is kept so the call is not optimised
    // away.
    bool drawn = scene.stage->render();
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(state.iterations());
}

void PlainCairo(benchmark::State& state) {
  Scene scene;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 450, 450);
  cairo_t* cr = cairo_create(surface);
  // Patterns made once, as a hand-written program would.
  std::vector<cairo_pattern_t*> patterns;
  for (const Blob& b : scene.blobs) {
    // Patterns are laid out in the gradient's own space from -819.2 to 819.2, which the gradient
    // box maps onto the blob.
    cairo_pattern_t* p = b.radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2)
                                  : cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
    // Ratios 0, 128 and 255 from the Scene, divided by 255 to give cairo offsets in 0..1.
    const double alphas[] = {1, 0.9, 1}, offsets[] = {0, 128 / 255.0, 1};
    const std::uint32_t colors[] = {b.c0, b.c1, b.c2};
    for (int i = 0; i < 3; ++i) {
      cairo_pattern_add_color_stop_rgba(p, offsets[i], ((colors[i] >> 16) & 0xFF) / 255.0,
                                        ((colors[i] >> 8) & 0xFF) / 255.0, (colors[i] & 0xFF) / 255.0, alphas[i]);
    }
    auto m = openfl::geom::Matrix::create();
    m->createGradientBox(2 * b.r, 2 * b.r, 0.3, b.x - b.r, b.y - b.r);
    // A cairo pattern matrix maps user space to pattern space, the inverse of the box's mapping.
    m->invert();
    cairo_matrix_t pm{m->a, m->b, m->c, m->d, m->tx, m->ty};
    cairo_pattern_set_matrix(p, &pm);
    // PAD repeats the end colours outside the gradient.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    patterns.push_back(p);
  }
  auto drawBlob = [&](std::size_t i) {
    const Blob& b = scene.blobs[i];
    double px = 0, py = 0;
    outline(
        b, [&](double x, double y) { cairo_move_to(cr, x, y), px = x, py = y; },
        [&](double cx, double cy, double x, double y) {
          // A quadratic segment as a cubic: each cubic control point lies two thirds of the way
          // from an end toward the quadratic control. From (0,0) via (3,0) to (3,3) this gives
          // (2,0) and (3,1); px and py keep the current point the formula needs.
          cairo_curve_to(cr, px + 2.0 / 3 * (cx - px), py + 2.0 / 3 * (cy - py), x + 2.0 / 3 * (cx - x),
                         y + 2.0 / 3 * (cy - y), x, y);
          px = x, py = y;
        });
    cairo_set_source(cr, patterns[i]);
    if (b.stroked) {
      // Keeps the path so the outline can be stroked after the fill.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  };
  cairo_surface_t* bmp = scene.bitmap->surface();
  // Set once before the loop; each save and restore pair inside it leaves the rule in place.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : state) {
    // White over the whole surface, as the stage's background, clearing the previous frame.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (std::size_t i = 0; i < scene.blobs.size(); ++i) {
      if (scene.blobs[i].group == 0) drawBlob(i);
    }
    cairo_save(cr);
    cairo_translate(cr, 280, 260);
    cairo_scale(cr, 1.3, 1.3);
    cairo_set_source_surface(cr, bmp, 0, 0);
    // Bilinear filtering, to match the smoothing flag passed to Bitmap::create.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // The clip in scaled space limits the alpha paint to the 128 x 128 bitmap.
    cairo_rectangle(cr, 0, 0, 128, 128);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, 0.8);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_arc(cr, 170, 170, 70, 0, 2 * std::numbers::pi);
    cairo_clip(cr);
    for (std::size_t i = 0; i < scene.blobs.size(); ++i) {
      if (scene.blobs[i].group == 1) drawBlob(i);
    }
    cairo_restore(cr);
    for (std::size_t i = 0; i < scene.blobs.size(); ++i) {
      if (scene.blobs[i].group == 2) drawBlob(i);
    }
    // Flushes pending drawing before the pixel data is read.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  state.SetItemsProcessed(state.iterations());
  // The patterns outlive every iteration and are freed only after the loop.
  for (cairo_pattern_t* p : patterns) cairo_pattern_destroy(p);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(PlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayListRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayListAllMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayListOneMoving)->Unit(benchmark::kMillisecond);
// Microseconds, since this benchmark times renders of a scene in which nothing has changed.
BENCHMARK(DisplayListUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
