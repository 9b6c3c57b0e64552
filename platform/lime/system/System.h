#pragma once
// Process-level services: the registered entry points, the clock, the end of
// the process and the guard around the program's entry.
#include <cstdint>
#include <functional>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"


namespace lime::system {

class System : public runtime::Object {
 public:
  static void registerClass();
  // Entry functions and configurations by project name.
  static runtime::Ref<runtime::StringMap> _applicationEntryPoint;
  static runtime::Ref<runtime::StringMap> _applicationConfig;

  // Stores the entry function and the configuration under the project name.
  static void _registerEntryPoint(runtime::String projectName, runtime::Value entryPoint, runtime::Value config);
  // Dispatches the current application's exit event with the code and, unless
  // a listener cancels it, ends the process with that code. Returns when cancelled.
  static void exit(std::int32_t code);
  // Milliseconds on the application's clock.
  static std::int32_t getTimer();

  // Runs the program's entry: standard output unbuffered, and an error that
  // escapes shown in the "Error" box and answered with -1. Returns 0 when the
  // entry returns (an exit cancelled by a listener).
  static std::int32_t runMain(const std::function<void()>& main);

  // Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Called
  // first thing in the process: otherwise the next file or connection opened
  // takes a closed one's number, and what is written to standard output or
  // error goes into it.
  static void openStandardStreams();
};

}  // namespace lime::system
