/*
 * Each call compares the static level with its own level, builds a line with the class name and a
 * tag, and prints it through the installed sink or to standard output. While throwErrors holds, an
 * error is raised as a runtime value carrying that line. init resets the level from command-line
 * arguments. setSink swaps the output target and hands back the old one for restoring.
 */
#include "lime/utils/Log.h"

#include "runtime/ClassBuilder.h"

#include <cstdio>

namespace lime::utils {

// At INFO, error, warn and info messages pass, and errors are raised until throwErrors is cleared.
std::int32_t Log::level = LogLevel::INFO;
bool Log::throwErrors = true;

namespace {

Log::Sink& sink() {
  static Log::Sink s;
  return s;
}

// A nonempty sink gets the bare line; otherwise the line end is appended and the line goes out in
// one fwrite.
void print(const std::string& line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Example: class "lime.utils.Assets", tag "ERROR: ", message "x" gives "[lime.utils.Assets] ERROR:
// x"; the lower levels pass an empty tag.
std::string prefixed(std::string_view className, std::string_view tag, const runtime::String& message) {
  std::string line;
  line.append("[").append(className).append("] ").append(tag).append(message.text());
  return line;
}

}  // namespace

void Log::error(const runtime::String& message, std::string_view className) {
  if (level < LogLevel::ERROR) return;
  std::string line = prefixed(className, "ERROR: ", message);
  if (throwErrors) runtime::throwValue(runtime::Value(line));
  print(line);
}

void Log::warn(const runtime::String& message, std::string_view className) {
  if (level >= LogLevel::WARN) print(prefixed(className, "WARNING: ", message));
}

void Log::info(const runtime::String& message, std::string_view className) {
  if (level >= LogLevel::INFO) print(prefixed(className, "", message));
}

void Log::debug(const runtime::String& message, std::string_view className) {
  if (level >= LogLevel::DEBUG) print(prefixed(className, "", message));
}

void Log::verbose(const runtime::String& message, std::string_view className) {
  if (level >= LogLevel::VERBOSE) print(prefixed(className, "", message));
}

void Log::init(const std::vector<std::string>& args) {
  // The level is reset first, so a second init without -v drops back to INFO; index 0, the program
  // name, is skipped.
  level = LogLevel::INFO;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-v" || args[i] == "-verbose") level = LogLevel::VERBOSE;
  }
}

void Log::init(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // A null argv entry becomes an empty string instead of being read.
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  init(args);
}

Log::Sink Log::setSink(Sink s) {
  Sink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

// By name the reporting class comes second, as in the C++ calls.
void Log::registerClass() {
  runtime::ClassBuilder<Log>("lime.utils.Log")
      .staticVar("level", &Log::level)
      .staticVar("throwErrors", &Log::throwErrors)
      .staticMethod("error", +[](runtime::String m, runtime::String c) { Log::error(m, c.view()); })
      .staticMethod("warn", +[](runtime::String m, runtime::String c) { Log::warn(m, c.view()); })
      .staticMethod("info", +[](runtime::String m, runtime::String c) { Log::info(m, c.view()); })
      .staticMethod("debug", +[](runtime::String m, runtime::String c) { Log::debug(m, c.view()); })
      .staticMethod("verbose", +[](runtime::String m, runtime::String c) { Log::verbose(m, c.view()); });
}

}  // namespace lime::utils
