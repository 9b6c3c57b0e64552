// Decoding a generated symbol library text of about 5 MB (SWFLite.unserialize,
// the symbol classes registered) against parsing a JSON text of the same
// content with simdjson (its DOM parser, the practical limit of text parsing)
// and with nlohmann-json (building its DOM), all in one run.
//
// BM_Unserializer times the decoding alone: the mascot decodes its library
// before the first frame and keeps it, and simdjson's parser reuses its memory
// between documents. BM_UnserializerAndFree adds freeing the graph.
//
// The content: a library whose map holds a few thousand symbols, each a
// sprite with frames of placed objects (instances with a matrix, shared between
// frames by back-references) or a shape with an array of drawing commands
// (enum values with float arguments); class names, labels and instance names
// repeat. The JSON text writes instances as objects with a "class" member, enum
// values as ["Constructor", arguments...], shared objects as {"ref": index}.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "BestTimes.h"
#include "ProgramClasses.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"

using runtime::Ref;
using runtime::Value;

namespace bench {

namespace swf = openfl::_internal::swf;
namespace symbols = openfl::_internal::symbols;
namespace timeline = openfl::_internal::timeline;
using swf::ShapeCommand;

// A symbol library of the program's own classes.
Ref<swf::SWFLite> makeLibrary(int symbolCount) {
  std::mt19937 rng(12345);
  auto coord = [&] { return std::uniform_int_distribution<int>(-8000, 8000)(rng) / 20.0; };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char* labels[] = {"idle", "talk", "blink", "wave", "sleep"};

  auto library = swf::SWFLite::create();
  library->frameRate = 24;
  for (int id = 1; id <= symbolCount; ++id) {
    if (id % 3 != 0) {
      auto shape = symbols::ShapeSymbol::create();
      shape->id = id;
      shape->commands = runtime::make<runtime::Array>();
      auto& cmds = shape->commands->items;
      cmds.push_back(Value(ShapeCommand::BeginFill(pick(0xFFFFFF), 1.0)));
      cmds.push_back(Value(ShapeCommand::LineStyle(Value(1.5), Value(0), Value(1.0))));
      cmds.push_back(Value(ShapeCommand::MoveTo(coord(), coord())));
      int n = 10 + pick(40);
      for (int i = 0; i < n; ++i) {
        if (pick(2)) {
          cmds.push_back(Value(ShapeCommand::LineTo(coord(), coord())));
        } else {
          cmds.push_back(Value(ShapeCommand::CurveTo(coord(), coord(), coord(), coord())));
        }
      }
      cmds.push_back(Value(ShapeCommand::EndFill()));
      library->symbols->set(id, Value(shape));
    } else {
      auto sprite = symbols::SpriteSymbol::create();
      sprite->id = id;
      sprite->className = runtime::String("mascot.parts.Part" + std::to_string(id % 40));
      sprite->baseClassName = "openfl.display.MovieClip";
      std::vector<Ref<timeline::FrameObject>> placed;
      int frames = 4 + pick(8);
      for (int f = 0; f < frames; ++f) {
        auto frame = timeline::Frame::create();
        frame->label = f % 4 == 0 ? runtime::String(labels[pick(5)]) : runtime::String();
        int objects = 1 + pick(4);
        for (int o = 0; o < objects; ++o) {
          if (!placed.empty() && pick(3) == 0) {
            frame->objects->push(Value(placed[static_cast<std::size_t>(pick(static_cast<int>(placed.size())))]));
            continue;
          }
          auto fo = timeline::FrameObject::create();
          fo->id = 1 + pick(id);
          fo->symbol = fo->id;
          fo->depth = o + 1;
          fo->name = runtime::String("instance" + std::to_string(pick(20)));
          fo->matrix = openfl::geom::Matrix::create(1, 0, 0, 1, coord(), coord());
          fo->type = timeline::FrameObjectType::value(static_cast<timeline::FrameObjectType::Index>(pick(3)));
          fo->visible = pick(4) ? Value() : Value(true);
          placed.push_back(fo);
          frame->objects->push(Value(fo));
        }
        sprite->frames->push(Value(frame));
      }
      library->symbols->set(id, Value(sprite));
      if (!library->root) library->root = sprite;
    }
  }
  return library;
}

// The same content as JSON, shared objects as {"ref": n} in writing order.
class JsonWriter {
 public:
  nlohmann::json write(const Value& v) {
    switch (v.kind()) {
      case runtime::Kind::Null: return nullptr;
      case runtime::Kind::Bool: return v.boolValue();
      case runtime::Kind::Int: return v.intValue();
      case runtime::Kind::Float: return v.floatValue();
      case runtime::Kind::String: return v.stringValue().str();
      case runtime::Kind::Object: break;
    }
    runtime::Object& o = *v.objectValue();
    auto seen = ids_.find(&o);
    if (seen != ids_.end()) return nlohmann::json{{"ref", seen->second}};
    if (auto e = v.as<runtime::EnumValue>()) {
      nlohmann::json out = nlohmann::json::array({e->name()});
      for (const Value& a : e->args) out.push_back(write(a));
      return out;
    }
    ids_.emplace(&o, static_cast<int>(ids_.size()));
    if (auto a = v.as<runtime::Array>()) {
      nlohmann::json out = nlohmann::json::array();
      for (const Value& x : a->items) out.push_back(write(x));
      return out;
    }
    if (auto m = v.as<runtime::IntMap>()) {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [k, x] : m->entries) out[std::to_string(k)] = write(x);
      return out;
    }
    nlohmann::json out = nlohmann::json::object();
    const runtime::ClassInfo* cls = o.classInfo();
    out["class"] = cls->name();
    for (const runtime::FieldInfo* f : cls->allFields()) {
      Value x = f->get(o);
      if (!x.isNull()) out[f->name] = write(x);
    }
    return out;
  }

 private:
  std::map<const runtime::Object*, int> ids_;
};

// ---------------------------------------------------------------- documents

struct Documents {
  std::string text;
  std::string json;
  simdjson::padded_string paddedJson;
};

const Documents& documents() {
  static Documents docs = [] {
    registerProgramClasses();
    Documents d;
    Ref<swf::SWFLite> library = makeLibrary(4750);
    d.text = runtime::Serializer::run(Value(library));
    d.json = JsonWriter().write(Value(library)).dump();
    d.paddedJson = simdjson::padded_string(d.json);
    return d;
  }();
  return docs;
}

void BM_Unserializer(benchmark::State& state) {
  const Documents& d = documents();
  runtime::String text(d.text);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Ref<swf::SWFLite> library = swf::SWFLite::unserialize(text);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(library);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    library.reset();  // freed outside the timed span
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.text.size()));
}

void BM_UnserializerAndFree(benchmark::State& state) {
  const Documents& d = documents();
  runtime::String text(d.text);
  for (auto _ : state) {
    Ref<swf::SWFLite> library = swf::SWFLite::unserialize(text);
    benchmark::DoNotOptimize(library);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.text.size()));
}

void BM_NlohmannDom(benchmark::State& state) {
  const Documents& d = documents();
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(d.json);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.json.size()));
}

void BM_SimdjsonDom(benchmark::State& state) {
  const Documents& d = documents();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element e;
    auto error = parser.parse(d.paddedJson).get(e);
    if (error) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.json.size()));
}

BENCHMARK(BM_Unserializer)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnserializerAndFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

// Every reader runs on the core the program started on: the machine is
// shared and its cores run at different speeds, so a ratio between readers
// timed on different cores would mostly tell which cores they got.
void stayOnThisCore() {
  int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::stayOnThisCore();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::Documents& d = bench::documents();
  std::printf("serialized text %.2f MB, JSON text %.2f MB\n", d.text.size() / 1e6, d.json.size() / 1e6);
  bench::BestTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& s = reporter.seconds;
  if (!s.count("BM_Unserializer")) return 0;
  double ours = s["BM_Unserializer"];
  std::printf("\n%-18s %10s %12s %22s\n", "reader", "MB/s", "ms/document", "time vs Unserializer");
  auto line = [&](const char* name, const char* key, std::size_t bytes) {
    if (!s.count(key)) return;
    std::printf("%-18s %10.1f %12.2f %21.2fx\n", name, bytes / s[key] / 1e6, s[key] * 1e3, s[key] / ours);
  };
  line("Unserializer", "BM_Unserializer", d.text.size());
  line("  and freeing", "BM_UnserializerAndFree", d.text.size());
  line("nlohmann-json DOM", "BM_NlohmannDom", d.json.size());
  line("simdjson DOM", "BM_SimdjsonDom", d.json.size());
  if (s.count("BM_SimdjsonDom")) {
    double simd = s["BM_SimdjsonDom"];
    std::printf("\nthe same content: Unserializer takes %.2fx simdjson's time (MB/s of their own texts: %.2fx)\n",
                ours / simd, (d.json.size() / simd) / (d.text.size() / ours));
  }
  return 0;
}
