// The running program's cost on a real window (run it under xvfb-run):
//  idle:     a static mascot-like scene and a running 3-second timer for 10 s:
//            CPU time used (goal: under 0.5% of one core) and peak RSS;
//  animated: a scene with one object moving every frame at 60 fps: the time
//            of each frame (update, frame step, drawing, upload, present) and
//            CPU per second.
// Usage: WindowLoopBench [idle-seconds] [animated-seconds] [surface|renderer]
// (how frames reach the window: its surface, the default, or an SDL renderer
// with a texture).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "lime/_internal/backend/native/SDLBackend.h"
#include "openfl/Lib.h"
#include "openfl/OpenflClasses.h"
#include "openfl/display/Application.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/Event.h"
#include "openfl/events/TimerEvent.h"
#include "openfl/utils/Timer.h"

namespace native = lime::_internal::backend::native;
using runtime::Ref;
using runtime::Value;

namespace {

double cpuMs() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

long peakRssKb() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

// Times each update plus render of the loop.
class TimedApplication : public openfl::display::Application {
 public:
  std::vector<double> frameMs;
  bool timing = false;

 protected:
  void update(std::int32_t delta) override {
    start_ = native::backend().now();
    openfl::display::Application::update(delta);
  }
  void render() override {
    openfl::display::Application::render();
    if (timing) frameMs.push_back(native::backend().now() - start_);
  }

 private:
  double start_ = 0;
};

Ref<runtime::Anon> config() {
  auto w = runtime::make<runtime::Anon>();
  w->setField("title", Value("Zelvic"));
  w->setField("width", Value(450));
  w->setField("height", Value(450));
  w->setField("resizable", Value(true));
  w->setField("background", Value(0));
  w->setField("hardware", Value(true));
  auto c = runtime::make<runtime::Anon>();
  c->setField("fps", Value(60));
  c->setField("windows", Value(runtime::make<runtime::Array>(std::vector<Value>{Value(w)})));
  return c;
}

// A picture of a few hundred gradient-filled paths, five buttons and a panel.
void buildScene(const Ref<openfl::display::DisplayObjectContainer>& root) {
  auto picture = openfl::display::Sprite::create();
  auto g = picture->get_graphics();
  for (int i = 0; i < 300; ++i) {
    auto colors = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0x204080 + i * 97, 0xF0C080 - i * 13});
    auto alphas = runtime::make<runtime::FloatArray>(std::vector<double>{1.0, 0.8});
    auto ratios = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0, 255});
    g->beginGradientFill(openfl::display::GradientType::LINEAR, colors, alphas, ratios);
    double x = (i * 37) % 420, y = (i * 53) % 420;
    g->moveTo(x, y);
    g->curveTo(x + 30, y - 10, x + 30, y + 20);
    g->lineTo(x + 5, y + 25);
    g->endFill();
  }
  root->addChild(picture);
  for (int i = 0; i < 5; ++i) {
    auto b = openfl::display::Sprite::create();
    b->buttonMode = true;
    b->get_graphics()->beginFill(0x3366CC, 0.9);
    b->get_graphics()->drawRoundRect(0, 0, 80, 30, 10, 10);
    b->get_graphics()->endFill();
    b->set_x(10 + i * 87);
    b->set_y(400);
    root->addChild(b);
  }
  auto panel = openfl::display::Sprite::create();
  panel->get_graphics()->beginFill(0xFFFFFF, 0.85);
  panel->get_graphics()->drawRect(20, 280, 410, 100);
  root->addChild(panel);
}

struct Run {
  double cpu = 0;
  double wall = 0;
  int frames = 0;
};

// Runs the loop for `seconds` after one second of warming up (start-up and
// the first frames are not counted).
Run runFor(const Ref<TimedApplication>& app, double seconds) {
  Run r;
  double begin = native::backend().now();
  double cpu0 = 0, t0 = 0;
  bool counting = false;
  lime::app::Listener<void(std::int32_t)> watch = [&](std::int32_t) {
    double now = native::backend().now();
    if (!counting && now - begin >= 1000) {
      counting = true;
      app->timing = true;
      cpu0 = cpuMs();
      t0 = now;
    }
    if (counting) ++r.frames;
    if (counting && now - t0 >= seconds * 1000) {
      r.cpu = cpuMs() - cpu0;
      r.wall = now - t0;
      app->timing = false;
      app->quit(0);
    }
  };
  app->onUpdate.add(watch);
  app->exec();
  app->onUpdate.remove(watch);
  return r;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  double idleSeconds = argc > 1 ? std::atof(argv[1]) : 10;
  double animatedSeconds = argc > 2 ? std::atof(argv[2]) : 5;
  if (!std::getenv("DISPLAY")) {
    std::printf("WindowLoopBench needs an X server: run it under xvfb-run\n");
    return 0;
  }
  bool renderer = argc > 3 && std::string(argv[3]) == "renderer";
  native::installBackend(std::make_unique<native::SDLBackend>(
      nullptr, renderer ? native::SDLBackend::Presentation::Renderer : native::SDLBackend::Presentation::WindowSurface));
  openfl::registerClasses();
  auto app = runtime::make<TimedApplication>();
  app->set_frameRate(60);
  lime::app::Application::current = app;
  app->create(Value(config()));
  buildScene(openfl::Lib::current);
  std::printf("renderer: %s\n", app->windows.front()->native()->rendererName().c_str());

  int ticks = 0;
  auto timer = openfl::utils::Timer::create(3000);
  timer->addEventListener(openfl::events::TimerEvent::TIMER, [&](const Ref<openfl::events::Event>&) { ++ticks; });
  timer->start();
  Run idle = runFor(app, idleSeconds);
  timer->stop();
  std::printf("idle:     %.1f s, %d frames, %d timer ticks, CPU %.1f ms = %.3f%% of one core, peak RSS %.1f MB\n",
              idle.wall / 1000, idle.frames, ticks, idle.cpu, 100 * idle.cpu / idle.wall, peakRssKb() / 1024.0);
  std::vector<double> idleFrames = app->frameMs;

  auto ball = openfl::display::Sprite::create();
  ball->get_graphics()->beginFill(0xFFCC00);
  ball->get_graphics()->drawCircle(0, 0, 30);
  openfl::Lib::current->addChild(ball);
  int n = 0;
  ball->addEventListener(openfl::events::Event::ENTER_FRAME, [&](const Ref<openfl::events::Event>&) {
    ++n;
    ball->set_x(225 + 150 * ((n % 120) / 60.0 - 1));
    ball->set_y(150);
  });
  app->frameMs.clear();
  Run animated = runFor(app, animatedSeconds);
  std::printf("animated: %.1f s, %d frames (%.1f fps), frame time median %.3f ms, p95 %.3f ms, "
              "CPU %.1f ms per second (%.2f%% of one core), peak RSS %.1f MB\n",
              animated.wall / 1000, animated.frames, animated.frames * 1000 / animated.wall,
              percentile(app->frameMs, 0.5), percentile(app->frameMs, 0.95), animated.cpu * 1000 / animated.wall,
              100 * animated.cpu / animated.wall, peakRssKb() / 1024.0);
  std::printf("idle frame time median %.3f ms\n", percentile(idleFrames, 0.5));

  // The share of the drawing itself: the same scene drawn into the stage's
  // frame without the window (no upload, no present).
  auto stage = openfl::display::Application::stageOf(app->windows.front());
  std::vector<double> drawMs;
  for (int i = 0; i < 200; ++i) {
    ball->set_x(100 + i % 100);
    double t = native::backend().now();
    stage->__runFrame(16);
    drawMs.push_back(native::backend().now() - t);
  }
  std::printf("of which the stage's frame step and drawing: median %.3f ms; upload and present: about %.3f ms\n",
              percentile(drawMs, 0.5), percentile(app->frameMs, 0.5) - percentile(drawMs, 0.5));
  openfl::Lib::current = nullptr;
  lime::app::Application::current = nullptr;
  app.reset();
  native::installBackend(nullptr);
  return 0;
}
