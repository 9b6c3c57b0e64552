// The running program's cost on a real window (run it under xvfb-run), for
// both ways a frame reaches the window in the same run: the window's own
// surface (the default) and an SDL renderer with a streaming texture (OpenGL
// under Xvfb, through Mesa's llvmpipe).
//
// Each path runs each scenario in a process of its own (the bench starts
// itself again with "--child"), so that the peak RSS of one is not the
// other's. Scenarios, on a 450x450 mascot-like scene at 60 fps:
//  idle:  nothing moves, a 3-second timer ticks; the loop sleeps
//         (goals: under 0.3% of one core, peak RSS under 40 MB);
//  mover: one 40x40 object moves every frame (goal: under 3% of one core);
//  scene: the whole scene animates, so every frame is drawn and presented
//         whole (goal: present under 0.5 ms per full frame).
// The first second of each run (start-up and first frames) is not counted.
// CPU is the process's user plus system time over all its threads, from
// getrusage (the same counters as /proc/self/stat, without its 10 ms clock
// ticks); peak RSS is VmHWM of /proc/self/status at the end. The X server's
// CPU over the same time is shown beside it when the server can be found: the
// window surface's copy to the screen is done there.
//
// Usage: WindowLoopBench [idle-seconds] [animated-seconds] [surface|renderer|both]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

extern char** environ;

namespace native = lime::_internal::backend::native;
using runtime::Ref;
using runtime::Value;

namespace {

// ------------------------------------------------------------ measuring

double cpuMs() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double peakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// The X server of $DISPLAY: a process whose argument list holds ":N".
pid_t findXServer() {
  const char* display = std::getenv("DISPLAY");
  if (!display || display[0] != ':') return 0;
  std::string wanted = std::string(display).substr(0, std::string(display).find('.'));
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::stringstream split(cmdline);
    for (std::string arg; std::getline(split, arg, '\0');) args.push_back(arg);
    if (args.empty()) continue;
    std::string program = std::filesystem::path(args[0]).filename();
    if (program.rfind("Xvfb", 0) != 0 && program.rfind("Xorg", 0) != 0 && program != "X") continue;
    if (std::find(args.begin(), args.end(), wanted) != args.end()) return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

// User plus system time of another process, in milliseconds (clock ticks).
double processCpuMs(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::stringstream fields(stat.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) {
      stime = std::atof(field.c_str());
      break;
    }
  }
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// ------------------------------------------------------------ timed presentation

// What the windows presented while counting.
struct PresentLog {
  bool counting = false;
  std::vector<double> fullMs;     // presents of (almost) the whole frame
  std::vector<double> partialMs;  // presents of a few changed rectangles
  double changedPixels = 0;
  double lastMs = 0;  // the present of the current step
};

// A window that times each present of the window it wraps.
class TimedWindow : public native::NativeWindow {
 public:
  TimedWindow(std::unique_ptr<native::NativeWindow> inner, PresentLog& log) : inner_(std::move(inner)), log_(log) {}
  std::uint32_t id() const override { return inner_->id(); }
  void setTitle(const std::string& title) override { inner_->setTitle(title); }
  int width() const override { return inner_->width(); }
  int height() const override { return inner_->height(); }
  bool fullscreen() const override { return inner_->fullscreen(); }
  void setFullscreen(bool on) override { inner_->setFullscreen(on); }
  void setCursor(native::Cursor cursor) override { inner_->setCursor(cursor); }
  void presentAgain() override { inner_->presentAgain(); }
  native::FramePixels readFrame() override { return inner_->readFrame(); }
  std::string rendererName() const override { return inner_->rendererName(); }

  void present(const native::FrameView& frame) override {
    double start = native::monotonicMs();
    inner_->present(frame);
    double ms = native::monotonicMs() - start;
    if (!log_.counting) return;
    double whole = static_cast<double>(frame.width) * frame.height;
    double area = 0;
    for (const auto& r : frame.changed) area += static_cast<double>(r.width) * r.height;
    if (frame.changed.empty()) area = whole;
    (area >= 0.9 * whole ? log_.fullMs : log_.partialMs).push_back(ms);
    log_.changedPixels += area;
    log_.lastMs = ms;
  }

 private:
  std::unique_ptr<native::NativeWindow> inner_;
  PresentLog& log_;
};

// The SDL backend with timed windows.
class TimedBackend : public native::NativeBackend {
 public:
  TimedBackend(native::SDLBackend::Presentation presentation, PresentLog& log)
      : inner_(nullptr, presentation), log_(log) {}
  std::unique_ptr<native::NativeWindow> createWindow(const native::WindowConfig& config) override {
    return std::make_unique<TimedWindow>(inner_.createWindow(config), log_);
  }
  bool pollEvent(native::NativeEvent& event) override { return inner_.pollEvent(event); }
  double now() override { return inner_.now(); }
  void waitUntil(double deadline) override { inner_.waitUntil(deadline); }
  void wake() override { inner_.wake(); }
  bool showErrorBox(const std::string& title, const std::string& message) override {
    return inner_.showErrorBox(title, message);
  }
  std::string name() const override { return inner_.name(); }

 private:
  native::SDLBackend inner_;
  PresentLog& log_;
};

// Times each loop step that presented a frame: update, frame step, drawing, present.
class TimedApplication : public openfl::display::Application {
 public:
  PresentLog* log = nullptr;
  std::vector<double> frameMs;
  int steps = 0;  // wake-ups that ran an update, presented or not

 protected:
  void update(std::int32_t delta) override {
    start_ = native::monotonicMs();
    log->lastMs = -1;
    openfl::display::Application::update(delta);
  }
  void render() override {
    openfl::display::Application::render();
    if (!log->counting) return;
    ++steps;
    if (log->lastMs >= 0) frameMs.push_back(native::monotonicMs() - start_);
  }

 private:
  double start_ = 0;
};

// ------------------------------------------------------------ the scene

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

struct Scene {
  Ref<openfl::display::Sprite> picture;
  std::vector<Ref<openfl::display::Sprite>> buttons;
  Ref<openfl::display::Sprite> panel;
};

// A picture of a few hundred gradient-filled paths, five buttons and a panel.
Scene buildScene(const Ref<openfl::display::DisplayObjectContainer>& root) {
  Scene scene;
  scene.picture = openfl::display::Sprite::create();
  auto g = scene.picture->get_graphics();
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
  root->addChild(scene.picture);
  for (int i = 0; i < 5; ++i) {
    auto b = openfl::display::Sprite::create();
    b->buttonMode = true;
    b->get_graphics()->beginFill(0x3366CC, 0.9);
    b->get_graphics()->drawRoundRect(0, 0, 80, 30, 10, 10);
    b->get_graphics()->endFill();
    b->set_x(10 + i * 87);
    b->set_y(400);
    root->addChild(b);
    scene.buttons.push_back(b);
  }
  scene.panel = openfl::display::Sprite::create();
  scene.panel->get_graphics()->beginFill(0xFFFFFF, 0.85);
  scene.panel->get_graphics()->drawRect(20, 280, 410, 100);
  root->addChild(scene.panel);
  return scene;
}

// A 40x40 square crossing the scene and back, a few pixels a frame. (The
// listeners hold plain pointers: the stage keeps the objects.)
void addMover(const Ref<openfl::display::DisplayObjectContainer>& root) {
  auto mover = openfl::display::Sprite::create();
  mover->get_graphics()->beginFill(0xFFCC00);
  mover->get_graphics()->drawRect(0, 0, 40, 40);
  root->addChild(mover);
  mover->set_y(150);
  mover->addEventListener(openfl::events::Event::ENTER_FRAME,
                          [target = mover.get(), frame = 0](const Ref<openfl::events::Event>&) mutable {
                            int n = frame++ % 240;
                            target->set_x(20 + 3 * (n < 120 ? n : 240 - n));
                          });
}

// Everything changes every frame: the picture fades and sways, the buttons and
// the panel fade in and out.
void animateScene(const Scene& scene) {
  std::vector<openfl::display::Sprite*> buttons;
  for (const auto& b : scene.buttons) buttons.push_back(b.get());
  auto animate = [picture = scene.picture.get(), panel = scene.panel.get(), buttons,
                  frame = 0](const Ref<openfl::events::Event>&) mutable {
    double t = frame++ / 60.0;
    picture->set_alpha(0.8 + 0.2 * std::sin(t * 3));
    picture->set_x(std::round(4 * std::sin(t * 3)));
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->set_alpha(0.6 + 0.4 * std::sin(t * 2 + i));
    panel->set_alpha(0.7 + 0.3 * std::cos(t * 2));
  };
  scene.picture->addEventListener(openfl::events::Event::ENTER_FRAME, animate);
}

// ------------------------------------------------------------ one run (child process)

int runScenario(const std::string& path, const std::string& scenario, double seconds) {
  PresentLog log;
  native::installBackend(std::make_unique<TimedBackend>(
      path == "renderer" ? native::SDLBackend::Presentation::Renderer : native::SDLBackend::Presentation::WindowSurface,
      log));
  openfl::registerLayerClasses();
  auto app = runtime::make<TimedApplication>();
  app->log = &log;
  app->set_frameRate(60);
  lime::app::Application::current = app;
  app->create(Value(config()));
  Scene scene = buildScene(openfl::Lib::current);
  if (scenario == "mover") addMover(openfl::Lib::current);
  if (scenario == "scene") animateScene(scene);

  pid_t xServer = findXServer();
  double cpu0 = 0, x0 = 0, t0 = 0;
  double cpu = 0, xCpu = 0, wall = 0;
  int ticks = 0;
  using openfl::events::TimerEvent;
  auto tick = openfl::utils::Timer::create(3000);
  tick->addEventListener(TimerEvent::TIMER, [&](const Ref<openfl::events::Event>&) { ++ticks; });
  auto begin = openfl::utils::Timer::create(1000, 1);
  begin->addEventListener(TimerEvent::TIMER, [&](const Ref<openfl::events::Event>&) {
    log.counting = true;
    cpu0 = cpuMs();
    x0 = processCpuMs(xServer);
    t0 = native::monotonicMs();
  });
  auto end = openfl::utils::Timer::create(1000 + seconds * 1000, 1);
  end->addEventListener(TimerEvent::TIMER, [&](const Ref<openfl::events::Event>&) {
    log.counting = false;
    cpu = cpuMs() - cpu0;
    xCpu = processCpuMs(xServer) - x0;
    wall = native::monotonicMs() - t0;
    app->quit(0);
  });
  tick->start();
  begin->start();
  end->start();
  app->exec();

  std::printf("result renderer=%s seconds=%.3f steps=%d frames=%zu ticks=%d cpu=%.4f xcpu=%.4f xfound=%d rss=%.2f "
              "frame50=%.4f frame95=%.4f full50=%.4f full95=%.4f fulln=%zu partial50=%.4f partialn=%zu "
              "pixels=%.0f\n",
              app->windows.front()->native()->rendererName().c_str(), wall / 1000, app->steps, app->frameMs.size(),
              ticks, 100 * cpu / wall, 100 * xCpu / wall, xServer > 0 ? 1 : 0, peakRssMb(),
              percentile(app->frameMs, 0.5), percentile(app->frameMs, 0.95), percentile(log.fullMs, 0.5),
              percentile(log.fullMs, 0.95), log.fullMs.size(), percentile(log.partialMs, 0.5), log.partialMs.size(),
              app->frameMs.empty() ? 0.0 : log.changedPixels / app->frameMs.size());
  openfl::utils::Timer::stopAll();
  openfl::Lib::current = nullptr;
  lime::app::Application::current = nullptr;
  app.reset();
  native::installBackend(nullptr);
  return 0;
}

// ------------------------------------------------------------ the whole run (parent process)

using Result = std::map<std::string, std::string>;

// Runs one scenario in a fresh process of this program and reads its result line.
Result runChild(const std::string& path, const std::string& scenario, double seconds) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string secondsText = std::to_string(seconds);
  std::vector<std::string> args{self, "--child", path, scenario, secondsText};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  if (spawned != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  Result result;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("result ", 0) != 0) continue;
    std::stringstream fields(line.substr(7));
    for (std::string field; fields >> field;) {
      auto eq = field.find('=');
      if (eq != std::string::npos) result[field.substr(0, eq)] = field.substr(eq + 1);
    }
  }
  return result;
}

double number(const Result& r, const char* key) {
  auto it = r.find(key);
  return it == r.end() ? NAN : std::atof(it->second.c_str());
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printRun(const std::string& path, const std::string& scenario, const Result& r) {
  if (r.empty()) {
    std::printf("%-8s %-6s  (the run failed)\n", path.c_str(), scenario.c_str());
    return;
  }
  char xCpu[32] = "   -";
  if (number(r, "xfound") > 0) std::snprintf(xCpu, sizeof xCpu, "%6.2f%%", number(r, "xcpu"));
  std::printf("%-8s %-6s %-8s %5.1f s %6.0f %6.0f %7.3f%% %8s %7.1f MB  %6.3f / %6.3f ms  %6.3f / %6.3f ms (%4.0f)"
              "  %6.3f ms (%4.0f)  %7.0f\n",
              path.c_str(), scenario.c_str(), r.at("renderer").c_str(), number(r, "seconds"), number(r, "steps"),
              number(r, "frames"), number(r, "cpu"), xCpu, number(r, "rss"), number(r, "frame50"),
              number(r, "frame95"), number(r, "full50"), number(r, "full95"), number(r, "fulln"),
              number(r, "partial50"), number(r, "partialn"), number(r, "pixels"));
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

int runAll(double idleSeconds, double animatedSeconds, const std::vector<std::string>& paths) {
  std::printf("WindowLoopBench: 450x450 window at 60 fps; each line is a process of its own, the first second "
              "not counted\nload average at the start: %s\n\n",
              loadAverage().c_str());
  std::printf("%-8s %-6s %-8s %7s %6s %6s %8s %8s %10s  %-19s  %-26s  %-16s  %7s\n", "path", "run", "renderer",
              "time", "steps", "frames", "CPU", "X server", "peak RSS", "frame p50 / p95", "full present p50 / p95 (n)",
              "partial p50 (n)", "px/frame");
  std::map<std::string, std::map<std::string, Result>> results;
  for (const std::string& path : paths) {
    for (const char* scenario : {"idle", "mover", "scene"}) {
      double seconds = std::string(scenario) == "idle" ? idleSeconds : animatedSeconds;
      Result r = runChild(path, scenario, seconds);
      printRun(path, scenario, r);
      std::fflush(stdout);
      results[path][scenario] = r;
    }
  }
  std::printf("\nload average at the end: %s\n", loadAverage().c_str());
  std::printf("goals: peak RSS under 40 MB, idle under 0.3%% of a core, the mover under 3%%, full present under "
              "0.5 ms\n");
  for (const std::string& path : paths) {
    auto& r = results[path];
    double rss = 0;
    for (auto& [name, run] : r) rss = std::max(rss, number(run, "rss"));
    double idle = number(r["idle"], "cpu"), mover = number(r["mover"], "cpu"), present = number(r["scene"], "full50");
    std::printf("%-8s peak RSS %.1f MB: %s; idle %.3f%%: %s; mover %.2f%%: %s; full present %.3f ms: %s\n",
                path.c_str(), rss, verdict(rss < 40), idle, verdict(idle < 0.3), mover, verdict(mover < 3), present,
                verdict(present < 0.5));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::printf("WindowLoopBench needs an X server: run it under xvfb-run\n");
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--child") return runScenario(argv[2], argv[3], std::atof(argv[4]));
  double idleSeconds = argc > 1 ? std::atof(argv[1]) : 10;
  double animatedSeconds = argc > 2 ? std::atof(argv[2]) : 10;
  std::string which = argc > 3 ? argv[3] : "both";
  std::vector<std::string> paths;
  if (which != "renderer") paths.push_back("surface");
  if (which != "surface") paths.push_back("renderer");
  return runAll(idleSeconds, animatedSeconds, paths);
}
