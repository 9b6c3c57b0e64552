/*
 * Builds progress events with byte counts, copies and prints them, and registers the class with
 * both counts as fields. Omitted arguments give a non-bubbling, non-cancelable event with zero
 * counts.
 */
#include "openfl/events/ProgressEvent.h"

#include "runtime/ClassBuilder.h"

namespace openfl::events {

using runtime::Ref;

Ref<ProgressEvent> ProgressEvent::create(runtime::String type, std::optional<bool> bubbles,
                                         std::optional<bool> cancelable, std::optional<double> bytesLoaded,
                                         std::optional<double> bytesTotal) {
  auto e = runtime::make<ProgressEvent>();
  e->initEvent(std::move(type), bubbles.value_or(false), cancelable.value_or(false));
  // The counts are doubles, so sizes past the 32-bit range stay exact up to 2^53 bytes.
  e->bytesLoaded = bytesLoaded.value_or(0);
  e->bytesTotal = bytesTotal.value_or(0);
  return e;
}

Ref<Event> ProgressEvent::clone() const {
  // The counts pass through create unchanged, so a clone reports the same progress.
  return create(get_type(), get_bubbles(), get_cancelable(), bytesLoaded, bytesTotal);
}

std::string ProgressEvent::toString() {
  return formatToString("ProgressEvent", " bytesLoaded=" + runtime::floatToString(bytesLoaded) +
                                             " bytesTotal=" + runtime::floatToString(bytesTotal));
}

void ProgressEvent::registerClass() {
  runtime::ClassBuilder<ProgressEvent>("openfl.events.ProgressEvent")
      .base<Event>()
      .constructor(&ProgressEvent::create)
      .field("bytesLoaded", &ProgressEvent::bytesLoaded)
      .field("bytesTotal", &ProgressEvent::bytesTotal);
}

}  // namespace openfl::events
