#pragma once
// Errors are exceptions carrying any value; catching code gets the value back
// unchanged through value().
#include <exception>
#include <string>

#include "runtime/Value.h"

namespace runtime {

class Error : public std::exception {
 public:
  explicit Error(Value value);
  const Value& value() const noexcept { return value_; }
  // The value's string form.
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Value value_;
  std::string text_;
};

[[noreturn]] void throwValue(Value value);

// The error of a failed conversion.
[[noreturn]] void throwInvalidCast();

}  // namespace runtime
