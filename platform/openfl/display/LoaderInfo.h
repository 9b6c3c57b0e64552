#pragma once
// The loading state of a display object's content: for the root clip, the
// progress of the start-up preload, its parameters, and the dispatcher of
// errors that nobody caught.
#include <cstdint>

#include "openfl/events/EventDispatcher.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace openfl::display {

class DisplayObject;
class LoaderInfo;

// Receives "uncaughtError"; the event bubbles on to the loader information
// that owns this dispatcher.
class UncaughtErrorEvents : public events::EventDispatcher {
 public:
  static void registerClass();
  runtime::Ref<events::EventDispatcher> eventParent() override;
  runtime::Weak<LoaderInfo> loaderInfo_;
};

class LoaderInfo : public events::EventDispatcher {
 public:
  // The loader information of `content`, with these parameters (an empty
  // anonymous object when none are given).
  static runtime::Ref<LoaderInfo> create(const runtime::Ref<DisplayObject>& content = nullptr,
                                         const runtime::Value& parameters = runtime::Value());
  static void registerClass();

  // Stores the pair and dispatches "progress" with it.
  void _update(std::int32_t bytesLoaded, std::int32_t bytesTotal);
  // Once only: raises bytesLoaded to bytesTotal when lower, dispatches a last
  // "progress", then "complete". Later calls do nothing.
  void _complete();
  runtime::Ref<DisplayObject> get_content() const { return content_.lock(); }

  std::int32_t bytesLoaded = 0;
  std::int32_t bytesTotal = 0;
  runtime::Value parameters;
  runtime::String url;
  runtime::Ref<UncaughtErrorEvents> uncaughtErrorEvents;
  bool _completed = false;

 private:
  runtime::Weak<DisplayObject> content_;
};

}  // namespace openfl::display
