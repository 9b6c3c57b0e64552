#include "lime/system/System.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "lime/_internal/backend/native/NativeBackend.h"
#include "lime/app/Application.h"
#include "lime/system/ThreadPool.h"
#include "runtime/ClassBuilder.h"

namespace lime::system {

namespace native = _internal::backend::native;

namespace {

// The error box is drawn by a forked copy of this process, which inherits
// every lock as it was at the fork: a worker caught inside the C library
// (a read's error text, a file list) could leave the copy waiting for good.
// The workers end before the box is shown; once it is gone the pool takes
// work again, for whatever runs next in this process (another application).
void reportFatal(const std::string& message) {
  struct WorkersStopped {
    WorkersStopped() { ThreadPool::shared().stop(); }
    ~WorkersStopped() { ThreadPool::shared().resume(); }
  } stopped;
  native::showFatalError(message);
}

}  // namespace

runtime::Ref<runtime::StringMap> System::_applicationEntryPoint = runtime::make<runtime::StringMap>();
runtime::Ref<runtime::StringMap> System::_applicationConfig = runtime::make<runtime::StringMap>();

void System::_registerEntryPoint(runtime::String projectName, runtime::Value entryPoint, runtime::Value config) {
  _applicationEntryPoint->set(projectName.str(), entryPoint);
  _applicationConfig->set(projectName.str(), config);
}

// The windows close before the process ends, so that the native layer lets go
// of the display in order rather than from static destructors.
void System::exit(std::int32_t code) {
  if (auto app = app::Application::current) {
    if (app->dispatchExit(code)) return;
    auto windows = app->windows;
    for (const auto& w : windows) w->close();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

std::int32_t System::getTimer() {
  double ms = native::hasBackend() ? native::backend().now() : native::monotonicMs();
  return static_cast<std::int32_t>(ms);
}

std::int32_t System::runMain(const std::function<void()>& main) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    main();
    return 0;
  } catch (const runtime::Error& e) {
    reportFatal(e.value().text());
  } catch (const std::exception& e) {
    reportFatal(e.what());
  }
  return -1;
}

void System::registerClass() {
  runtime::ClassBuilder<System>("lime.system.System")
      .staticVar("__applicationEntryPoint", &System::_applicationEntryPoint)
      .staticVar("__applicationConfig", &System::_applicationConfig)
      .staticMethod("__registerEntryPoint", &System::_registerEntryPoint)
      .staticMethod("exit", &System::exit)
      .staticMethod("getTimer", &System::getTimer);
}

}  // namespace lime::system
