#include "lime/app/PlatformClasses.h"

#include "lime/app/Application.h"
#include "lime/app/Event.h"
#include "lime/app/Future.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflection.h"

namespace lime::app {

// The event and future types the platform's own classes hold in fields are
// registered here: a template instantiation is named like the runtime's
// "Array<Int>", the class and its parameters.
void registerPlatformClasses() {
  runtime::ClassBuilder<Event<void()>>("lime.app.Event<Void>");
  runtime::ClassBuilder<Event<void(std::int32_t, std::int32_t)>>("lime.app.Event<Int,Int>");
  runtime::ClassBuilder<Future<runtime::Value>>("lime.app.Future");
  Application::registerClass();
}

}  // namespace lime::app
