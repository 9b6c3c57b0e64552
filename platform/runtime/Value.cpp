/*
 * Carries out the conversions and equality declared for Value. Numeric conversions go through
 * truncateToInt. String forms of objects go through stringify, so cycles and size stay bounded.
 */
#include "runtime/Value.h"

#include <charconv>
#include <cmath>

#include "runtime/Object.h"
#include "runtime/Stringify.h"

namespace runtime {

std::int32_t truncateToInt(double f) noexcept {
  if (!std::isfinite(f)) return 0;
  double t = std::trunc(f);
  // In range the cast is exact; for example, -3.7 truncates to -3.
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<std::int32_t>(t);
  // Wrap into 32 bits the way the runtime's integer arithmetic does.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

std::string floatToString(double f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // to_chars without a precision gives the shortest text that reads back as the same double, and
  // 64 bytes hold any such form.
  auto result = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, result.ptr);
}

std::int32_t Value::toInt() const noexcept {
  switch (kind()) {
    case Kind::Bool: return boolValue() ? 1 : 0;
    case Kind::Int: return intValue();
    case Kind::Float: return truncateToInt(floatValue());
    default: return 0;
  }
}

double Value::toFloat() const noexcept {
  switch (kind()) {
    case Kind::Bool: return boolValue() ? 1 : 0;
    case Kind::Int: return intValue();
    case Kind::Float: return floatValue();
    default: return 0;
  }
}

// Goes through toInt, so 0.5 truncates to 0 and is false, and NaN converts to 0 as well.
bool Value::toBool() const noexcept { return toInt() != 0; }

String Value::toString() const {
  switch (kind()) {
    case Kind::Null: return String();
    case Kind::String: return stringValue();
    default: return String(text());
  }
}

std::string Value::text() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return boolValue() ? "true" : "false";
    case Kind::Int: return std::to_string(intValue());
    case Kind::Float: return floatToString(floatValue());
    case Kind::String: return stringValue().str();
    case Kind::Object: return stringify(*objectValue());
  }
  return {};
}

bool Value::equals(const Value& other) const noexcept {
  // Mixed Int and Float compare as doubles, which hold every int32 exactly, so Int 2 equals Float
  // 2.0.
  if (isNumber() && other.isNumber()) {
    if (isInt() && other.isInt()) return intValue() == other.intValue();
    return toFloat() == other.toFloat();
  }
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return boolValue() == other.boolValue();
    case Kind::String: return stringValue() == other.stringValue();
    // Objects are equal only when both values hold the same pointer.
    case Kind::Object: return objectValue() == other.objectValue();
    default: return false;
  }
}

}  // namespace runtime
