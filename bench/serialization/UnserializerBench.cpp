// Decoding a generated symbol-library-like text of several megabytes, against
// parsing a JSON text of the same content with nlohmann-json (building its DOM)
// and with simdjson (its DOM parser, the practical limit of text parsing).
//
// The content: a library object whose map holds a few thousand symbols, each a
// sprite with frames of placed objects (instances with a matrix, shared between
// frames by back-references) or a shape with an array of drawing commands
// (enum values with float arguments); class names, labels and instance names
// repeat. The JSON text writes instances as objects with a "class" member, enum
// values as ["Constructor", arguments...], shared objects as {"ref": index}.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "ProgramClasses.h"
#include "runtime/Runtime.h"
#include "runtime/Serializer.h"
#include "serialization/Unserializer.h"

using runtime::Ref;
using runtime::Value;

namespace bench {

class Matrix : public runtime::Object {
 public:
  double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
};

class Symbol : public runtime::Object {
 public:
  runtime::String className;
  std::int32_t id = 0;
};

class Sprite : public Symbol {
 public:
  runtime::String baseClassName;
  Ref<runtime::Array> frames;
};

class Shape : public Symbol {
 public:
  Ref<runtime::Array> commands;
};

class Frame : public runtime::Object {
 public:
  runtime::String label;
  Ref<runtime::Array> objects;
};

class FrameObject : public runtime::Object {
 public:
  std::int32_t id = 0;
  std::int32_t depth = 0;
  runtime::String name;
  Ref<Matrix> matrix;
  Value type;
  Value visible;
};

class Library : public runtime::Object {
 public:
  double frameRate = 0;
  Ref<Sprite> root;
  Ref<runtime::IntMap> symbols;
};

void registerClasses() {
  runtime::ClassBuilder<Matrix>("bench.Matrix")
      .field("a", &Matrix::a)
      .field("b", &Matrix::b)
      .field("c", &Matrix::c)
      .field("d", &Matrix::d)
      .field("tx", &Matrix::tx)
      .field("ty", &Matrix::ty);
  runtime::ClassBuilder<Symbol>("bench.Symbol").field("className", &Symbol::className).field("id", &Symbol::id);
  runtime::ClassBuilder<Sprite>("bench.Sprite")
      .base<Symbol>()
      .field("baseClassName", &Sprite::baseClassName)
      .field("frames", &Sprite::frames);
  runtime::ClassBuilder<Shape>("bench.Shape").base<Symbol>().field("commands", &Shape::commands);
  runtime::ClassBuilder<Frame>("bench.Frame").field("label", &Frame::label).field("objects", &Frame::objects);
  runtime::ClassBuilder<FrameObject>("bench.FrameObject")
      .field("id", &FrameObject::id)
      .field("depth", &FrameObject::depth)
      .field("name", &FrameObject::name)
      .field("matrix", &FrameObject::matrix)
      .field("type", &FrameObject::type)
      .field("visible", &FrameObject::visible);
  runtime::ClassBuilder<Library>("bench.Library")
      .field("frameRate", &Library::frameRate)
      .field("root", &Library::root)
      .field("symbols", &Library::symbols);
  runtime::EnumBuilder("bench.ShapeCommand")
      .constructor("BeginFill", 2)
      .constructor("LineStyle", 3)
      .constructor("MoveTo", 2)
      .constructor("LineTo", 2)
      .constructor("CurveTo", 4)
      .constructor("EndFill");
  runtime::EnumBuilder("bench.FrameObjectType").constructor("CREATE").constructor("UPDATE").constructor("DESTROY");
}

// ------------------------------------------------------------------ content

Ref<Library> makeLibrary(int symbols) {
  std::mt19937 rng(12345);
  auto coord = [&] { return std::uniform_int_distribution<int>(-8000, 8000)(rng) / 20.0; };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto* commands = runtime::registry().findEnum("bench.ShapeCommand");
  const auto* types = runtime::registry().findEnum("bench.FrameObjectType");
  const char* labels[] = {"idle", "talk", "blink", "wave", "sleep"};

  auto library = runtime::make<Library>();
  library->frameRate = 24;
  library->symbols = runtime::make<runtime::IntMap>();
  for (int id = 1; id <= symbols; ++id) {
    if (id % 3 != 0) {
      auto shape = runtime::make<Shape>();
      shape->id = id;
      shape->commands = runtime::make<runtime::Array>();
      auto& cmds = shape->commands->items;
      cmds.push_back(Value(commands->create("BeginFill", {Value(pick(0xFFFFFF)), Value(1.0)})));
      cmds.push_back(Value(commands->create("LineStyle", {Value(1.5), Value(0), Value(1.0)})));
      cmds.push_back(Value(commands->create("MoveTo", {Value(coord()), Value(coord())})));
      int n = 10 + pick(40);
      for (int i = 0; i < n; ++i) {
        if (pick(2)) {
          cmds.push_back(Value(commands->create("LineTo", {Value(coord()), Value(coord())})));
        } else {
          cmds.push_back(Value(commands->create("CurveTo", {Value(coord()), Value(coord()), Value(coord()), Value(coord())})));
        }
      }
      cmds.push_back(Value(commands->create("EndFill")));
      library->symbols->set(id, Value(shape));
    } else {
      auto sprite = runtime::make<Sprite>();
      sprite->id = id;
      sprite->className = runtime::String("mascot.parts.Part" + std::to_string(id % 40));
      sprite->baseClassName = "openfl.display.MovieClip";
      sprite->frames = runtime::make<runtime::Array>();
      std::vector<Ref<FrameObject>> placed;
      int frames = 4 + pick(8);
      for (int f = 0; f < frames; ++f) {
        auto frame = runtime::make<Frame>();
        frame->label = f % 4 == 0 ? runtime::String(labels[pick(5)]) : runtime::String();
        frame->objects = runtime::make<runtime::Array>();
        int objects = 1 + pick(4);
        for (int o = 0; o < objects; ++o) {
          if (!placed.empty() && pick(3) == 0) {
            frame->objects->push(Value(placed[static_cast<std::size_t>(pick(static_cast<int>(placed.size())))]));
            continue;
          }
          auto fo = runtime::make<FrameObject>();
          fo->id = 1 + pick(id);
          fo->depth = o + 1;
          fo->name = runtime::String("instance" + std::to_string(pick(20)));
          fo->matrix = runtime::make<Matrix>();
          fo->matrix->a = 1;
          fo->matrix->d = 1;
          fo->matrix->tx = coord();
          fo->matrix->ty = coord();
          fo->type = Value(types->create(pick(3)));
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
    registerClasses();
    Documents d;
    Ref<Library> library = makeLibrary(6000);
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
    Value v = serialization::Unserializer::run(text);
    benchmark::DoNotOptimize(v);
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

BENCHMARK(BM_Unserializer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per document for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& r : reports) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      seconds[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::Documents& d = bench::documents();
  std::printf("serialized text %.2f MB, JSON text %.2f MB\n", d.text.size() / 1e6, d.json.size() / 1e6);
  bench::SummaryReporter reporter;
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
  line("nlohmann-json DOM", "BM_NlohmannDom", d.json.size());
  line("simdjson DOM", "BM_SimdjsonDom", d.json.size());
  return 0;
}
