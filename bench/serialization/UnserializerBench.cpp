// Decoding a generated symbol-library-like text of several megabytes
// (LibraryContent.h), against parsing a JSON text of the same content with
// nlohmann-json (building its DOM) and with simdjson (its DOM parser, the
// practical limit of text parsing). The JSON text writes instances as objects
// with a "class" member, enum values as ["Constructor", arguments...], shared
// objects as {"ref": index}.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "ProgramClasses.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/LibraryContent.h"
#include "serialization/Unserializer.h"

using runtime::Ref;
using runtime::Value;

namespace bench {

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
