#pragma once
// A console reporter that also keeps each benchmark's best time per iteration
// over its repetitions, for a summary: the machine is shared, and the best run
// is the least disturbed one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class BestTimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& r : reports) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      double t = r.real_accumulated_time / static_cast<double>(r.iterations);
      auto [it, added] = seconds.emplace(r.run_name.function_name, t);
      if (!added) it->second = std::min(it->second, t);
    }
  }
  // Best seconds per iteration, by benchmark function name.
  std::map<std::string, double> seconds;
};

}  // namespace bench
