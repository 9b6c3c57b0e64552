#pragma once
// A scene run through the application's real loop on the headless backend,
// either stepped on every frame deadline or as the loop sleeps through the
// deadlines at which nothing runs code and nothing drawn changes. Sleeping
// must change nothing but when the quiet steps run, so a test runs a scene
// both ways and compares everything a run saw: the display list with the
// clips' frames and the presented pixels at each observation, the clock
// times of the frames presented, and every line written to standard output
// (trace lines), script, tick and event the scene noted, with the clock time
// of the step it came in.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lime/_internal/backend/native/HeadlessBackend.h"
#include "openfl/Lib.h"
#include "openfl/display/Application.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Stage.h"
#include "openfl/events/Event.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/text/TextField.h"
#include "openfl/utils/Timer.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "support/Headless.h"

namespace support {

// The display application, stepped on every deadline when `awake`; it
// keeps the clock time of each step the loop woke for, and a digest of each
// frame such a step presented to its first window.
class LoopApp : public openfl::display::Application {
 public:
  bool awake = false;
  std::vector<double> stepTimes;
  std::vector<std::uint64_t> presentedFrames;

 protected:
  double timeToNextChange() override { return awake ? 0 : Application::timeToNextChange(); }
  void update(std::int32_t delta) override {
    stepTimes.push_back(lime::_internal::backend::native::backend().now());
    Application::update(delta);
  }
  void render() override {
    auto& headless = static_cast<lime::_internal::backend::native::HeadlessBackend&>(
        lime::_internal::backend::native::backend());
    auto presented = [&] { return headless.windows().empty() ? 0 : headless.windows().front()->presentTimes().size(); };
    const std::size_t before = presented();
    Application::render();
    if (presented() > before) presentedFrames.push_back(digest(headless.windows().front()->readFrame().pixels));
  }

 private:
  static std::uint64_t digest(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
  }
};

// One run of a scene: the objects its changes act on, and what was seen.
struct LoopRun {
  lime::_internal::backend::native::HeadlessBackend* backend = nullptr;
  runtime::Ref<LoopApp> app;
  runtime::Ref<openfl::display::Stage> stage;
  std::vector<runtime::Ref<openfl::display::DisplayObject>> objects;  // also observed while off the stage
  std::vector<runtime::Ref<runtime::Object>> keep;                    // what the scene's code needs alive
  std::vector<std::string> log;                     // lines, scripts, ticks and events, with their clock time
  std::vector<std::string> observations;            // the display list at each observation
  std::vector<std::vector<std::uint32_t>> frames;   // the presented pixels at each observation
  std::vector<double> presents;                     // the clock at each frame presented
  std::vector<double> steps;                        // the clock at each step the loop woke for
  std::vector<std::uint64_t> presentedFrames;       // a digest of each frame those steps presented
  double now() const { return backend->now(); }
  void note(const std::string& what) {
    std::ostringstream out;
    out.precision(10);
    out << now() << " " << what;
    log.push_back(out.str());
  }
};

// While it lives, every line written to standard output goes to the run's
// log instead, with the clock time it was written at.
class OutputToLog {
 public:
  explicit OutputToLog(LoopRun& run) : run_(run), saved_(stdout) {
    std::fflush(stdout);
    cookie_io_functions_t io{};
    io.write = &OutputToLog::write;
    stream_ = fopencookie(this, "w", io);
    if (!stream_) return;
    std::setbuf(stream_, nullptr);  // unbuffered: each line is noted as it is written
    stdout = stream_;
  }
  ~OutputToLog() {
    if (!stream_) return;
    std::fflush(stream_);
    stdout = saved_;
    std::fclose(stream_);
    if (!partial_.empty()) run_.note(partial_);
  }
  OutputToLog(const OutputToLog&) = delete;
  OutputToLog& operator=(const OutputToLog&) = delete;

 private:
  static ssize_t write(void* cookie, const char* data, size_t size) {
    auto* self = static_cast<OutputToLog*>(cookie);
    for (size_t i = 0; i < size; ++i) {
      if (data[i] != '\n') {
        self->partial_ += data[i];
        continue;
      }
      self->run_.note(self->partial_);
      self->partial_.clear();
    }
    return static_cast<ssize_t>(size);
  }

  LoopRun& run_;
  FILE* saved_;
  FILE* stream_ = nullptr;
  std::string partial_;
};

// The display list as text: names, places, visibility, the clips' frames
// and the text fields' texts.
inline void describeDisplayList(const openfl::display::DisplayObject& o, std::ostringstream& out) {
  out << "(" << (o.get_name().isNull() ? "" : o.get_name().str()) << " " << o.get_x() << "," << o.get_y()
      << (o.get_visible() ? "" : " hidden");
  if (auto* clip = dynamic_cast<const openfl::display::MovieClip*>(&o)) out << " frame " << clip->get_currentFrame();
  if (auto* field = dynamic_cast<const openfl::text::TextField*>(&o)) out << " \"" << field->get_text().text() << "\"";
  if (auto* c = dynamic_cast<const openfl::display::DisplayObjectContainer*>(&o)) {
    for (const auto& child : c->children_) describeDisplayList(*child, out);
  }
  out << ")";
}

// Keeps the display list and the presented pixels.
inline void observe(LoopRun& r) {
  std::ostringstream out;
  out << r.now() << " ";
  describeDisplayList(*r.stage, out);
  for (const auto& o : r.objects) {
    if (!o->get_stage()) describeDisplayList(*o, out);  // off the stage for now
  }
  r.observations.push_back(out.str());
  r.frames.push_back(r.backend->windows().front()->readFrame().pixels);
}

// Something done from outside at `at` ms after the start, then the scene is
// observed. It comes with a mouse move to (x, y) on the window, after the
// events of `input` (a click, say) at the same time.
struct LoopChange {
  double at;
  std::function<void(LoopRun&)> act;
  double x = 150, y = 70;
  std::vector<lime::_internal::backend::native::NativeEvent> input = {};
};

inline const auto justLook = [](LoopRun&) {};

// A press and a release at (x, y), observed after them.
inline LoopChange clickAt(double at, double x, double y) {
  using lime::_internal::backend::native::EventType;
  return {at, justLook, x, y,
          {{.type = EventType::MouseDown, .x = x, .y = y}, {.type = EventType::MouseUp, .x = x, .y = y}}};
}

// What a run does: the clock starts at `gridOffset`, the application is made
// from `config`, `build` makes the scene, the changes come at their times
// (counted from the start) and the loop is ended at `end`.
struct LoopPlan {
  runtime::Ref<runtime::Anon> config;
  std::function<void(LoopRun&)> build;
  std::vector<LoopChange> changes;
  double end;
  double gridOffset = 0;
};

inline void runThroughLoop(const LoopPlan& plan, bool awake, LoopRun& r) {
  namespace native = lime::_internal::backend::native;
  auto backend = std::make_unique<native::HeadlessBackend>();
  r.backend = backend.get();
  native::installBackend(std::move(backend));
  lime::app::Application::current = nullptr;
  r.backend->advance(plan.gridOffset);
  r.app = runtime::make<LoopApp>();
  r.app->awake = awake;
  lime::app::Application::current = r.app;
  {
    OutputToLog output(r);
    r.app->create(runtime::Value(plan.config));
    r.stage = openfl::display::Application::stageOf(r.app->windows.front());
    plan.build(r);
    auto pending = std::make_shared<std::deque<LoopChange>>(plan.changes.begin(), plan.changes.end());
    std::stable_sort(pending->begin(), pending->end(), [](const LoopChange& a, const LoopChange& b) { return a.at < b.at; });
    pending->push_back({plan.end, [](LoopRun& run) { run.app->quit(0); }});
    for (const LoopChange& change : *pending) {
      for (native::NativeEvent event : change.input) r.backend->injectAt(plan.gridOffset + change.at, event);
      r.backend->injectAt(plan.gridOffset + change.at,
                          {.type = native::EventType::MouseMove, .x = change.x, .y = change.y});
    }
    // Only the moves that carry the changes come to the stage as "mouseMove".
    r.stage->addEventListener(openfl::events::MouseEvent::MOUSE_MOVE,
                              [&r, pending](const runtime::Ref<openfl::events::Event>&) {
                                LoopChange change = pending->front();
                                pending->pop_front();
                                change.act(r);
                                observe(r);
                              });
    r.app->exec();
  }
  r.steps = r.app->stepTimes;
  r.presentedFrames = r.app->presentedFrames;
  r.presents = r.backend->windows().front()->presentTimes();
  openfl::utils::Timer::stopAll();
  openfl::Lib::current = nullptr;
  lime::app::Application::current = nullptr;
}

inline void tearDownRun(LoopRun& r) {
  r.objects.clear();
  r.keep.clear();
  r.stage.reset();
  r.app.reset();
  lime::_internal::backend::native::installBackend(nullptr);
}

// Expects the sleeping run to have seen what the run stepped on every
// deadline saw.
inline void expectSameRuns(const LoopRun& sleeping, const LoopRun& every) {
  EXPECT_EQ(sleeping.observations, every.observations);
  EXPECT_EQ(sleeping.log, every.log);
  EXPECT_EQ(sleeping.presents, every.presents) << "frames presented at other times";
  EXPECT_EQ(sleeping.presentedFrames, every.presentedFrames) << "other frames presented";
  EXPECT_EQ(sleeping.frames.size(), every.frames.size());
  for (std::size_t i = 0; i < std::min(sleeping.frames.size(), every.frames.size()); ++i) {
    EXPECT_TRUE(sleeping.frames[i] == every.frames[i]) << "the frames differ at observation " << i;
  }
}

// The steps a run woke for in each whole second of its clock (counted from
// `start`) in which no frame was presented, up to `end`.
inline std::vector<int> wakeUpsInSecondsWithoutPresents(const LoopRun& r, double start, double end) {
  std::vector<int> counts;
  for (double from = start; from + 1000 <= end; from += 1000) {
    auto within = [&](double t) { return t >= from && t < from + 1000; };
    if (std::any_of(r.presents.begin(), r.presents.end(), within)) continue;
    counts.push_back(static_cast<int>(std::count_if(r.steps.begin(), r.steps.end(), within)));
  }
  return counts;
}

}  // namespace support
