/*
 * The factories take optional flags so that each class can pick its own defaults. Every class
 * overrides clone, so a re-dispatched copy keeps its class and fields. initError gives all
 * factories one shared setup path, and the virtual eventName supplies the class name that
 * ErrorEvent::toString prints.
 */
#pragma once
// ErrorEvent (text and error id) and its subclasses IOErrorEvent and
// UncaughtErrorEvent (which also carries the error value).
#include "openfl/events/Event.h"

namespace openfl::events {

class ErrorEvent : public Event {
 public:
  static constexpr const char* ERROR = "error";

  static runtime::Ref<ErrorEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                         std::optional<bool> cancelable = {}, runtime::String text = {},
                                         std::optional<std::int32_t> id = {});
  static void registerClass();
  runtime::Ref<Event> clone() const override;
  std::string toString() override;

  runtime::String text;
  std::int32_t errorID = 0;

 protected:
  // Sets type and flags through initEvent, then the text and the id; every factory of the three
  // classes calls it.
  void initError(runtime::String type, bool bubbles, bool cancelable, runtime::String text, std::int32_t id);
  // Overridden by each subclass; ErrorEvent::toString prints it as the name inside the brackets.
  virtual const char* eventName() const { return "ErrorEvent"; }
};

class IOErrorEvent : public ErrorEvent {
 public:
  static constexpr const char* IO_ERROR = "ioError";

  static runtime::Ref<IOErrorEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                           std::optional<bool> cancelable = {}, runtime::String text = {},
                                           std::optional<std::int32_t> id = {});
  static void registerClass();
  runtime::Ref<Event> clone() const override;

 protected:
  const char* eventName() const override { return "IOErrorEvent"; }
};

class UncaughtErrorEvent : public ErrorEvent {
 public:
  static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

  // Bubbles and is cancelable unless told otherwise.
  static runtime::Ref<UncaughtErrorEvent> create(runtime::String type, std::optional<bool> bubbles = {},
                                                 std::optional<bool> cancelable = {},
                                                 runtime::Value error = runtime::Value());
  static void registerClass();
  runtime::Ref<Event> clone() const override;

  // Any runtime value, not only an Error object; clone passes it on to the copy.
  runtime::Value error;

 protected:
  const char* eventName() const override { return "UncaughtErrorEvent"; }
};

}  // namespace openfl::events
