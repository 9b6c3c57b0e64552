// What reading the mascot's text table costs: for text assets of many small
// entries (up to the largest text the table accepts) and of one long entry,
// the time and the peak resident memory of reading it, the text itself
// included, in megabytes and in bytes per byte of text. Each row runs in a
// process of its own (its peak is that process's), against a baseline
// process that only holds the text; the trace lines go to /dev/null.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ProgramClasses.h"
#include "TextTable.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace {

std::string textOf(std::size_t entries, const std::string& entry) {
  std::string uranai;
  uranai.reserve(entries * (entry.size() + 13));
  for (std::size_t i = 0; i < entries; ++i) uranai += "<data>" + entry + "</data>";
  return "<all><Uranai>" + uranai + "</Uranai><Serif/><Song/><Story/><Ten/><Voice/></all>";
}

// Runs `work` in a child process; its peak resident memory in kB, and the
// time it took in milliseconds.
struct Run {
  long peakKb = 0;
  double ms = 0;
  bool ok = false;
};
Run inChild(const std::function<void()>& work) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    work();
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Run run;
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.peakKb = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void row(const char* name, const std::string& text) {
  auto categories = runtime::make<runtime::Array>();
  for (const char* c : {"Uranai", "Serif", "Song", "Story", "Ten", "Voice"}) categories->push(runtime::Value(c));
  const runtime::String source(text);
  const Run baseline = inChild([&] { std::printf("%zu", source.size()); });
  const Run read = inChild([&] {
    runtime::Value table;
    TextTable::read(source, *categories, table);
  });
  const double mb = static_cast<double>(text.size()) / 1e6;
  const double peakMb = static_cast<double>(read.peakKb - baseline.peakKb) * 1024 / 1e6;
  std::printf("%-32s %9.2f %10.0f %12.1f %10.1f  %s\n", name, mb, read.ms, peakMb, peakMb / mb,
              read.ok ? "" : "(failed)");
}

}  // namespace

int main() {
  registerProgramClasses();
  std::printf("%-32s %9s %10s %12s %10s\n", "text asset", "MB", "ms", "peak MB", "peak B/B");
  row("100,000 entries of 1 byte", textOf(100000, "x"));
  row("500,000 entries of 1 byte", textOf(500000, "x"));
  // The most one-byte entries under TextTable::kMaxTextBytes.
  row("1,190,000 entries of 1 byte", textOf(1190000, "x"));
  row("300,000 entries of 40 bytes", textOf(300000, std::string(40, 'y')));
  row("one entry of 70,000 characters", textOf(1, std::string(70000, 'z')));
  row("one entry of 16 MB", textOf(1, std::string(TextTable::kMaxTextBytes - 100, 'z')));
  return 0;
}
