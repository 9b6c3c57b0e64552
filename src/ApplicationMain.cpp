/*
 * Starts the program. main builds a fixed configuration and registers an entry function that
 * reruns create with whatever configuration it receives; main then calls create itself. create
 * makes the application and window, sets up resources and a preloader, and runs the event loop.
 * When the loop ends, create exits the process with the loop's code. start builds the document
 * class on the stage once the preload completes.
 */
#include "ApplicationMain.h"

#include "DocumentClass.h"
#include "ManifestResources.h"
#include "lime/system/System.h"
#include "lime/utils/AssetLibrary.h"
#include "openfl/display/Application.h"
#include "openfl/display/DefaultPreloader.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Preloader.h"
#include "openfl/display/Stage.h"
#include "openfl/events/FullScreenEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"

using runtime::Ref;
using runtime::Value;

// The window fields come first. x and y hold null values, and parameters holds an empty anonymous
// object.
Ref<runtime::Anon> ApplicationMain::configuration() {
  auto window = runtime::make<runtime::Anon>();
  const std::pair<const char*, Value> windowFields[] = {
      {"allowHighDPI", Value(false)},  {"alwaysOnTop", Value(false)},  {"antialiasing", Value(0)},
      {"background", Value(0)},        {"borderless", Value(false)},   {"colorDepth", Value(16)},
      {"depthBuffer", Value(false)},   {"display", Value(0)},          {"fullscreen", Value(false)},
      {"hardware", Value(true)},       {"height", Value(450)},         {"hidden", Value(false)},
      {"maximized", Value(false)},     {"minimized", Value(false)},    {"parameters", Value(runtime::make<runtime::Anon>())},
      {"resizable", Value(true)},      {"stencilBuffer", Value(true)}, {"title", Value("Zelvic")},
      {"vsync", Value(false)},         {"width", Value(450)},          {"x", Value()},
      {"y", Value()},
  };
  // Fields are set in table order onto the anonymous object.
  for (const auto& [name, value] : windowFields) window->setField(name, value);
  auto config = runtime::make<runtime::Anon>();
  // windows is an array holding a reference to the single window object built above.
  const std::pair<const char*, Value> fields[] = {
      {"build", Value("237")},
      {"company", Value("parvek.quimbarel")},
      {"file", Value("Zelvic")},
      {"fps", Value(60)},
      {"name", Value("Zelvic")},
      {"orientation", Value("landscape")},
      {"packageName", Value("Zelvic")},
      {"version", Value("1.0.0")},
      {"windows", Value(runtime::make<runtime::Array>(std::vector<Value>{Value(window)}))},
  };
  for (const auto& [name, value] : fields) config->setField(name, value);
  return config;
}

void ApplicationMain::main() {
  auto config = configuration();
  // The entry passes its first argument on as the configuration, or null when it is called with no
  // arguments.
  auto entry = runtime::makeFunction([](const runtime::Function::Args& args) {
    create(args.empty() ? Value() : args[0]);
    return Value();
  });
  // Registration comes before create because create returns only after the event loop ends.
  lime::system::System::_registerEntryPoint("Zelvic", Value(entry), Value(config));
  create(Value(config));
}

void ApplicationMain::create(const Value& config) {
  auto app = openfl::display::Application::create();
  app->create(config);
  ManifestResources::init(config);

  auto preloader = openfl::display::Preloader::create(openfl::display::DefaultPreloader::create());
  app->setPreloader(Value(preloader));
  // The qualified call runs the lime base class's create rather than any override.
  preloader->lime::app::Preloader::create(config);

  // The completion handler holds the stage weakly. If the stage is gone by then, start receives
  // null and returns at once. This line also reads the first window, which the configuration
  // supplies.
  runtime::Weak<openfl::display::Stage> stage = openfl::display::Application::stageOf(app->windows.front());
  preloader->onComplete->add([stage] { start(stage.lock()); });
  for (const Value& library : ManifestResources::preloadLibraries->items) {
    // An entry that is not an AssetLibrary is passed on as null.
    preloader->addLibrary(library.as<lime::utils::AssetLibrary>());
  }
  for (const Value& name : ManifestResources::preloadLibraryNames->items) preloader->addLibraryName(name.toString());
  preloader->load();

  const std::int32_t exitCode = app->exec();
  lime::system::System::exit(exitCode);
}

void ApplicationMain::start(const Ref<openfl::display::Stage>& stage) {
  // The stage is null when the weak hold has expired.
  if (!stage) return;
  try {
    // The stage's first child is reused when it is a container; otherwise a new MovieClip is added
    // as the root.
    auto current = std::dynamic_pointer_cast<openfl::display::DisplayObjectContainer>(stage->getChildAt(0));
    if (!current) {
      current = openfl::display::MovieClip::create();
      stage->addChild(current);
    }
    DocumentClass::create(current);
    // A RESIZE event follows construction. A full-screen event is sent only when the window is
    // already full screen.
    stage->dispatchEvent(openfl::events::Event::create(openfl::events::Event::RESIZE, false, false));
    auto window = stage->get_window();
    if (window && window->get_fullscreen()) {
      stage->dispatchEvent(
          openfl::events::FullScreenEvent::create(openfl::events::FullScreenEvent::FULL_SCREEN, false, false, true, true));
    }
  } catch (const runtime::Error& e) {
    // An error thrown while building goes to the stage's handler with its thrown value and does
    // not leave start.
    stage->_handleError(e.value());
  }
}

void ApplicationMain::registerClass() {
  runtime::ClassBuilder<ApplicationMain>("ApplicationMain")
      .staticMethod("main", &ApplicationMain::main)
      .staticMethod("create", &ApplicationMain::create)
      .staticMethod("start", &ApplicationMain::start);
}
