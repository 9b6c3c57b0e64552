#pragma once
// The program's entry: its fixed configuration, the application and window
// made from it, the start-up registration, the preload of both libraries, the
// event loop, and the scene built once the preload has completed.
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"

namespace openfl::display {
class Stage;
}

class ApplicationMain : public runtime::Object {
 public:
  static void main();
  // Runs the whole program; returns only when the exit is cancelled.
  static void create(const runtime::Value& config);
  // Builds the scene on the stage's root clip; an error goes to the stage's error handler.
  static void start(const runtime::Ref<openfl::display::Stage>& stage);
  // The configuration object that main builds.
  static runtime::Ref<runtime::Anon> configuration();

  static void registerClass();
};
