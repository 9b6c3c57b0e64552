#pragma once
// lime.utils.Log: the asset layer's log.
//
//   Log::error("There is no asset library named \"default\"", "lime.utils.Assets");
//
// Every message names the reporting class by its full dotted name. A message
// is emitted when `Log::level` is at least the message's own level. An error
// becomes "[" + class + "] ERROR: " + message and, while `throwErrors` is true
// (from start-up on), is raised as a runtime::Error with that string as its
// value; otherwise the line is printed. Warnings print "[class] WARNING: ...",
// info, debug and verbose messages "[class] ...". Lines go to standard output,
// or to the sink a test installs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/String.h"


namespace lime::utils {

namespace LogLevel {
inline constexpr std::int32_t NONE = 0;
inline constexpr std::int32_t ERROR = 1;
inline constexpr std::int32_t WARN = 2;
inline constexpr std::int32_t INFO = 3;
inline constexpr std::int32_t DEBUG = 4;
inline constexpr std::int32_t VERBOSE = 5;
}  // namespace LogLevel

class Log {
 public:
  using Sink = std::function<void(const std::string& line)>;

  static std::int32_t level;
  static bool throwErrors;

  static void error(const runtime::String& message, std::string_view className);
  static void warn(const runtime::String& message, std::string_view className);
  static void info(const runtime::String& message, std::string_view className);
  static void debug(const runtime::String& message, std::string_view className);
  static void verbose(const runtime::String& message, std::string_view className);

  // The level the command line asks for: VERBOSE when an argument after the
  // program name is "-v" or "-verbose", else INFO.
  static void init(int argc, const char* const* argv);
  static void init(const std::vector<std::string>& args);

  // Where printed lines go (without their line end); an empty sink means
  // standard output. Returns the sink it replaces.
  static Sink setSink(Sink sink);

  static void registerClass();
};

}  // namespace lime::utils
