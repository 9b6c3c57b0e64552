#pragma once
// The one-line form of a value printed by the serial-dump tool (and used by
// tests to compare decoded values).
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/Value.h"


namespace serialization {

class ValuePrinter {
 public:
  static void print(std::ostream& out, const runtime::Value& value);
  static std::string toString(const runtime::Value& value);
  // The form, or nothing when it would be longer than `maxBytes`.
  static std::optional<std::string> toString(const runtime::Value& value, std::size_t maxBytes);
  // The float form: shortest text that reads back the same, ".0" added when
  // it has no ".", "e" or letter; nan, inf, -inf.
  static std::string floatText(double f);
  // A double-quoted literal with \" \\ \n \r \t and \u00XX escapes.
  static std::string quote(std::string_view s);
};

}  // namespace serialization
