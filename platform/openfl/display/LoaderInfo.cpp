/*
 * Creates a display object's loader information together with its uncaught-error dispatcher, and
 * reports loading progress. _update stores the byte counts and dispatches "progress". _complete
 * ends loading once, with a last "progress" and then "complete". Both are registered with the
 * runtime under double-underscore names.
 */
#include "openfl/display/LoaderInfo.h"

#include "openfl/display/DisplayObject.h"
#include "openfl/events/ProgressEvent.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

// Events dispatched here travel on to the owning loader information, reached through its weak
// link.
runtime::Ref<events::EventDispatcher> UncaughtErrorEvents::eventParent() { return loaderInfo_.lock(); }

void UncaughtErrorEvents::registerClass() {
  runtime::ClassBuilder<UncaughtErrorEvents>("openfl.events.UncaughtErrorEvents").base<events::EventDispatcher>();
}

runtime::Ref<LoaderInfo> LoaderInfo::create(const runtime::Ref<DisplayObject>& content,
                                            const runtime::Value& parameters) {
  auto info = runtime::make<LoaderInfo>();
  info->content_ = content;
  info->parameters = parameters.isNull() ? runtime::Value(runtime::make<runtime::Anon>()) : parameters;
  info->uncaughtErrorEvents = runtime::make<UncaughtErrorEvents>();
  // The link back is weak, while the information holds its dispatcher through a strong reference.
  info->uncaughtErrorEvents->loaderInfo_ = info;
  return info;
}

void LoaderInfo::_update(std::int32_t loaded, std::int32_t total) {
  bytesLoaded = loaded;
  bytesTotal = total;
  dispatchEvent(events::ProgressEvent::create(events::ProgressEvent::PROGRESS, false, false, loaded, total));
}

void LoaderInfo::_complete() {
  if (_completed) return;
  _completed = true;
  // With 300 of 1000 bytes loaded, the count becomes 1000 of 1000, so the last progress event
  // reports a full load; a higher count stays as it is.
  if (bytesLoaded < bytesTotal) bytesLoaded = bytesTotal;
  _update(bytesLoaded, bytesTotal);
  dispatchEvent(events::Event::create(events::Event::COMPLETE));
}

void LoaderInfo::registerClass() {
  UncaughtErrorEvents::registerClass();
  runtime::ClassBuilder<LoaderInfo>("openfl.display.LoaderInfo")
      .base<events::EventDispatcher>()
      .field("bytesLoaded", &LoaderInfo::bytesLoaded)
      .field("bytesTotal", &LoaderInfo::bytesTotal)
      .field("parameters", &LoaderInfo::parameters)
      .field("url", &LoaderInfo::url)
      .field("uncaughtErrorEvents", &LoaderInfo::uncaughtErrorEvents)
      .field("__completed", &LoaderInfo::_completed)
      .property("content", &LoaderInfo::get_content, nullptr)
      .method("__update", &LoaderInfo::_update)
      .method("__complete", &LoaderInfo::_complete);
}

}  // namespace openfl::display
