#pragma once
// The standard library's JSON reader and writer over dynamic values.
//
//   Value v = Json::parse("{\"a\":[1,2.5,\"x\"]}");   // Anon {a: Array [1, 2.5, "x"]}
//   String text = Json::stringify(v);                  // {"a":[1,2.5,"x"]}
#include "runtime/Value.h"

namespace runtime {

class Json {
 public:
  // Objects become anonymous objects (fields in text order; a repeated key
  // keeps its last value), arrays become Array, integers that fit 32 bits Int,
  // other numbers Float. Text that is not JSON (a null string included) raises
  // "Invalid JSON: " followed by the reason.
  static Value parse(const String& text);
  // Compact text, no indentation.
  static String stringify(const Value& value);
};

}  // namespace runtime
