#include "lime/app/Event.h"
#include "lime/app/Future.h"

namespace lime::app {

// The event and future types the platform's own classes hold in fields. A
// template instantiation is named like the runtime's "Array<Int>": the class
// and its parameters.
void registerEventAndFutureClasses() {
  runtime::ClassBuilder<Event<void()>>("lime.app.Event<Void>");
  runtime::ClassBuilder<Event<void(std::int32_t, std::int32_t)>>("lime.app.Event<Int,Int>");
  runtime::ClassBuilder<Future<runtime::Value>>("lime.app.Future");
}

}  // namespace lime::app
