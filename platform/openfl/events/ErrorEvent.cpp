/*
 * Implements the error events' factories, copies and string form. Each create builds an object and
 * calls initError, which sets the base event fields and then text and errorID. The classes differ
 * only in their default flags: ErrorEvent neither bubbles nor cancels, IOErrorEvent bubbles, and
 * UncaughtErrorEvent bubbles, is cancelable and carries an error value with empty text. Each clone
 * rebuilds through its own class's create from the current fields, so a copy keeps its class,
 * type, flags and payload but starts with no target and no dispatch state.
 */
#include "openfl/events/ErrorEvent.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

void ErrorEvent::initError(runtime::String type, bool bubbles, bool cancelable, runtime::String t, std::int32_t id) {
  initEvent(std::move(type), bubbles, cancelable);
  // A null text argument becomes the empty string, so it reads back as empty text rather than
  // null.
  text = t.isNull() ? runtime::String("") : std::move(t);
  errorID = id;
}

Ref<ErrorEvent> ErrorEvent::create(runtime::String type, std::optional<bool> bubbles, std::optional<bool> cancelable,
                                   runtime::String text, std::optional<std::int32_t> id) {
  auto e = runtime::make<ErrorEvent>();
  e->initError(std::move(type), bubbles.value_or(false), cancelable.value_or(false), std::move(text), id.value_or(0));
  return e;
}

Ref<Event> ErrorEvent::clone() const { return create(get_type(), get_bubbles(), get_cancelable(), text, errorID); }

std::string ErrorEvent::toString() {
  // eventName is virtual, so each subclass prints its own name, e.g. [IOErrorEvent type="ioError"
  // bubbles=true cancelable=false text="x" errorID=0].
  return formatToString(eventName(), " text=\"" + text.text() + "\" errorID=" + std::to_string(errorID));
}

Ref<IOErrorEvent> IOErrorEvent::create(runtime::String type, std::optional<bool> bubbles,
                                       std::optional<bool> cancelable, runtime::String text,
                                       std::optional<std::int32_t> id) {
  auto e = runtime::make<IOErrorEvent>();
  e->initError(std::move(type), bubbles.value_or(true), cancelable.value_or(false), std::move(text), id.value_or(0));
  return e;
}

Ref<Event> IOErrorEvent::clone() const { return create(get_type(), get_bubbles(), get_cancelable(), text, errorID); }

Ref<UncaughtErrorEvent> UncaughtErrorEvent::create(runtime::String type, std::optional<bool> bubbles,
                                                   std::optional<bool> cancelable, runtime::Value error) {
  auto e = runtime::make<UncaughtErrorEvent>();
  e->initError(std::move(type), bubbles.value_or(true), cancelable.value_or(true), "", 0);
  e->error = std::move(error);
  return e;
}

Ref<Event> UncaughtErrorEvent::clone() const { return create(get_type(), get_bubbles(), get_cancelable(), error); }

void ErrorEvent::registerClass() {
  runtime::ClassBuilder<ErrorEvent>("openfl.events.ErrorEvent")
      .base<Event>()
      .constructor(&ErrorEvent::create)
      .field("text", &ErrorEvent::text)
      .field("errorID", &ErrorEvent::errorID);
}

void IOErrorEvent::registerClass() {
  runtime::ClassBuilder<IOErrorEvent>("openfl.events.IOErrorEvent")
      .base<ErrorEvent>()
      .constructor(&IOErrorEvent::create);
}

void UncaughtErrorEvent::registerClass() {
  runtime::ClassBuilder<UncaughtErrorEvent>("openfl.events.UncaughtErrorEvent")
      .base<ErrorEvent>()
      .constructor(&UncaughtErrorEvent::create)
      .field("error", &UncaughtErrorEvent::error);
}

}  // namespace openfl::events
