/*
 * Builds the display list's error objects and registers their classes with the runtime.
 * Error::create sets the name "Error" and an id, while the three subclasses go through makeNamed,
 * which sets only message and name. Each subclass registration declares Error as its base, so
 * message, name and errorID are registered once, on Error.
 */
#include "openfl/errors/Error.h"

#include "runtime/ClassBuilder.h"

namespace openfl::errors {

using runtime::Ref;

Ref<Error> Error::create(runtime::String message, std::optional<std::int32_t> id) {
  auto e = runtime::make<Error>();
  e->message = std::move(message);
  e->name = "Error";
  // A missing id becomes 0, so Error.create("x") has errorID 0.
  e->errorID = id.value_or(0);
  return e;
}

// The subclasses have no id argument; errorID keeps the field's default of 0.
template <class E>
static Ref<E> makeNamed(runtime::String message, const char* name) {
  auto e = runtime::make<E>();
  e->message = std::move(message);
  e->name = name;
  return e;
}

Ref<ArgumentError> ArgumentError::create(runtime::String message) {
  return makeNamed<ArgumentError>(std::move(message), "ArgumentError");
}
Ref<RangeError> RangeError::create(runtime::String message) {
  return makeNamed<RangeError>(std::move(message), "RangeError");
}
Ref<TypeError> TypeError::create(runtime::String message) {
  return makeNamed<TypeError>(std::move(message), "TypeError");
}

void Error::registerClass() {
  runtime::ClassBuilder<Error>("openfl.errors.Error")
      .constructor(&Error::create)
      .field("message", &Error::message)
      .field("name", &Error::name)
      .field("errorID", &Error::errorID);
}

void ArgumentError::registerClass() {
  runtime::ClassBuilder<ArgumentError>("openfl.errors.ArgumentError")
      .base<Error>()
      .constructor(&ArgumentError::create);
}

void RangeError::registerClass() {
  runtime::ClassBuilder<RangeError>("openfl.errors.RangeError").base<Error>().constructor(&RangeError::create);
}

void TypeError::registerClass() {
  runtime::ClassBuilder<TypeError>("openfl.errors.TypeError").base<Error>().constructor(&TypeError::create);
}

}  // namespace openfl::errors
