#include "openfl/display/LoaderInfo.h"

#include "openfl/display/DisplayObject.h"
#include "openfl/events/ProgressEvent.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

runtime::Ref<events::EventDispatcher> UncaughtErrorEvents::__eventParent() { return __loaderInfo.lock(); }

void UncaughtErrorEvents::registerClass() {
  runtime::ClassBuilder<UncaughtErrorEvents>("openfl.events.UncaughtErrorEvents").base<events::EventDispatcher>();
}

runtime::Ref<LoaderInfo> LoaderInfo::create(const runtime::Ref<DisplayObject>& content,
                                            const runtime::Value& parameters) {
  auto info = runtime::make<LoaderInfo>();
  info->content_ = content;
  info->parameters = parameters.isNull() ? runtime::Value(runtime::make<runtime::Anon>()) : parameters;
  info->uncaughtErrorEvents = runtime::make<UncaughtErrorEvents>();
  info->uncaughtErrorEvents->__loaderInfo = info;
  return info;
}

void LoaderInfo::__update(std::int32_t loaded, std::int32_t total) {
  bytesLoaded = loaded;
  bytesTotal = total;
  dispatchEvent(events::ProgressEvent::create(events::ProgressEvent::PROGRESS, false, false, loaded, total));
}

void LoaderInfo::__complete() {
  if (__completed) return;
  __completed = true;
  if (bytesLoaded < bytesTotal) bytesLoaded = bytesTotal;
  __update(bytesLoaded, bytesTotal);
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
      .field("__completed", &LoaderInfo::__completed)
      .property("content", &LoaderInfo::get_content, nullptr)
      .method("__update", &LoaderInfo::__update)
      .method("__complete", &LoaderInfo::__complete);
}

}  // namespace openfl::display
