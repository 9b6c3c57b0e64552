#pragma once
// The display list's error classes. They are thrown as runtime errors whose
// value is the error object; its string form is the message.
#include <optional>

#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"


namespace openfl::errors {

class Error : public runtime::Object {
 public:
  static runtime::Ref<Error> create(runtime::String message = {}, std::optional<std::int32_t> id = {});
  static void registerClass();
  std::string toString() override { return message.isNull() ? std::string("Error") : message.str(); }

  runtime::String message;
  runtime::String name;
  std::int32_t errorID = 0;
};

class ArgumentError : public Error {
 public:
  static void registerClass();
  static runtime::Ref<ArgumentError> create(runtime::String message = {});
};

class RangeError : public Error {
 public:
  static void registerClass();
  static runtime::Ref<RangeError> create(runtime::String message = {});
};

class TypeError : public Error {
 public:
  static void registerClass();
  static runtime::Ref<TypeError> create(runtime::String message = {});
};

// Raises the error class E with the message.
template <class E>
[[noreturn]] void raise(runtime::String message) {
  runtime::throwValue(runtime::Value(E::create(std::move(message))));
}

}  // namespace openfl::errors
