// Runs the serial-dump tool on small generated files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Everything one tool run wrote, with its exit code or -1.
struct Result {
  std::string output;
  int status;
};

Result runTool(const std::string& args) {
  // 2>&1 sends error lines into the same pipe, so they are compared as output.
  std::string command = std::string(MASCOT_BINARY_DIR) + "/tools/serial-dump " + args + " 2>&1";
  Result r{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  int status = pclose(pipe);
  // A run that ends by a signal reports -1 instead of an exit code.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SerialDump, PrintsTheValueOrTheError) {
  // Skips rather than fails when the tool was not built.
  if (!std::filesystem::exists(std::string(MASCOT_BINARY_DIR) + "/tools/serial-dump")) GTEST_SKIP() << "tool not built";
  // The pid in the name keeps concurrent test processes apart.
  auto dir = std::filesystem::temp_directory_path() / ("serial-dump-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;
    const char* output;
    int status;
  };
  // Each case gives the file's content, the tool's exact output and its exit status: 0 when a
  // value was printed, 1 on error.
  const Case cases[] = {
      {"aoy4:namey3:%22gr1d1e3nh", "[{name: \"\\\"\"}, {name: \"\\\"\"}, 1000.0, null]\n", 0},
      {"by1:bi1y1:ai2h", "StringMap{\"a\": 2, \"b\": 1}\n", 0},
      {"Ay26:serialization.Unserializer", "Class(serialization.Unserializer)\n", 0},
      {"cy28:openfl._internal.swf.SWFLitey9:frameRated24y7:symbolsq:1cy45:openfl._legacy._internal.symbols.BitmapSymboly2:idi1ghg",
       "openfl._internal.swf.SWFLite{frameRate: 24.0, library: null, root: null, symbols: "
       "IntMap{1: openfl._internal.symbols.BitmapSymbol{className: null, id: 1, alpha: null, path: null, smooth: null}}}\n",
       0},
      {"X", "error: Invalid char X at position 0\n", 1},
      {"xi5", "error: 5\n", 1},
      // Keys that would break the line or read as two are quoted.
      {"oy4:namei1y1:5i2y5:a%0Abi3y6:a%3A+bi4g", "{name: 1, 5: 2, \"a\\nb\": 3, \"a: b\": 4}\n", 0},
      // A cycle is printed once and freed (the sanitizer build checks leaks).
      {"ar0oy4:selfr1gh", "[<cycle>, {self: <cycle>}]\n", 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = dir / ("case" + std::to_string(i++) + ".txt");
    std::ofstream(file, std::ios::binary) << c.text;
    Result r = runTool(file.string());
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.status, c.status);
  }
  // Arrays each holding two references to the one before: the full form
  // doubles per level. The tool gives up with one line of error.
  std::string doubling = "aah";
  // Level i refers twice to level i, so with 40 levels a fully expanded dump would be about 2^40
  // times the nested size.
  for (int i = 1; i <= 40; ++i) doubling += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
  doubling += "h";
  auto file = dir / "doubling.txt";
  std::ofstream(file, std::ios::binary) << doubling;
  Result huge = runTool(file.string());
  EXPECT_EQ(huge.output.substr(0, 7), "error: ");
  // The only newline is the final character, so the error is exactly one line.
  EXPECT_EQ(huge.output.find('\n'), huge.output.size() - 1);
  EXPECT_EQ(huge.status, 1);

  // A missing file must fail with status 1; its message is not checked.
  Result missing = runTool((dir / "missing.txt").string());
  EXPECT_EQ(missing.status, 1);
  // No argument gives the usage line and status 2.
  Result usage = runTool("");
  EXPECT_EQ(usage.output, "usage: serial-dump FILE\n");
  EXPECT_EQ(usage.status, 2);
  // EXPECT checks do not return early, so this cleanup runs even after failures.
  std::filesystem::remove_all(dir);
}

}  // namespace
