/*
 * Each helper wraps a message value in an Error and throws it, and Error keeps that value together
 * with its text form.
 */
#include "runtime/Error.h"

namespace runtime {

Error::Error(Value value) : value_(std::move(value)), text_(value_.text()) {}

void throwValue(Value value) { throw Error(std::move(value)); }

void throwInvalidCast() { throw Error(Value("Invalid Cast")); }

void throwNullReference() { throw Error(Value("Null Object Reference")); }

void Value::wrongKind() { throwInvalidCast(); }

}  // namespace runtime
