#pragma once
// The dynamic value: null, Bool, Int (32-bit), Float (double), String or a
// reference to an object. Everything with identity (arrays, anonymous objects,
// maps, enum values, instances) is an Object. Conversions between kinds are
// written once, in Value.cpp, and are the ones the by-name field writes use.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "runtime/Ref.h"
#include "runtime/String.h"

namespace runtime {

class Object;

enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, Object };

class Value {
 public:
  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : data_(b) {}
  Value(std::int32_t i) noexcept : data_(i) {}
  Value(double f) noexcept : data_(f) {}
  Value(String s) noexcept : data_(std::move(s)) { nullStringToNull(); }
  Value(const char* s) : Value(String(s)) {}
  Value(std::string s) : Value(String(std::move(s))) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Value(std::shared_ptr<T> o) noexcept : data_(objectData(std::move(o))) {}

  Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
  bool isNull() const noexcept { return kind() == Kind::Null; }
  bool isBool() const noexcept { return kind() == Kind::Bool; }
  bool isInt() const noexcept { return kind() == Kind::Int; }
  bool isFloat() const noexcept { return kind() == Kind::Float; }
  bool isNumber() const noexcept { return isInt() || isFloat(); }
  bool isString() const noexcept { return kind() == Kind::String; }
  bool isObject() const noexcept { return kind() == Kind::Object; }

  // Exact accessors, for the matching kind; another kind raises "Invalid Cast".
  bool boolValue() const { return exact<bool>(); }
  std::int32_t intValue() const { return exact<std::int32_t>(); }
  double floatValue() const { return exact<double>(); }
  const String& stringValue() const { return exact<String>(); }
  const Ref<Object>& objectValue() const { return exact<Ref<Object>>(); }

  // The object when this value holds one of class T (or a subclass), else null.
  template <class T>
  Ref<T> as() const {
    if (!isObject()) return nullptr;
    const Ref<Object>& o = objectValue();
    // Most casts name the object's own class: a type check spares the search.
    if constexpr (std::is_base_of_v<Object, T>) {
      const std::conditional_t<true, Object, T>& object = *o;  // a dependent type: Object is complete by now
      if (typeid(object) == typeid(T)) return std::static_pointer_cast<T>(o);
    }
    return std::dynamic_pointer_cast<T>(o);
  }

  // Conversions of the by-name field writes.
  // Int: numbers truncate toward zero (out-of-range and NaN wrap as the
  // runtime's 32-bit arithmetic does), Bool gives 0 or 1, anything else 0.
  std::int32_t toInt() const noexcept;
  // Float: numbers as they are, Bool gives 0 or 1, anything else 0.
  double toFloat() const noexcept;
  // Bool: true when the integer form is not 0 (so 0.5, strings and objects are false).
  bool toBool() const noexcept;
  // The string form; null gives the null string.
  String toString() const;
  // The string form for messages: null gives "null".
  std::string text() const;

  // Equality as the runtime's == on dynamic values: numbers by value across
  // Int and Float, strings by content, objects by identity.
  bool equals(const Value& other) const noexcept;

 private:
  using Data = std::variant<std::monostate, bool, std::int32_t, double, String, Ref<Object>>;
  // Built in place, so that no empty variant is assigned over (which GCC's
  // flow analysis misreads under the sanitizers).
  static Data objectData(Ref<Object> o) noexcept {
    if (!o) return Data();
    return Data(std::in_place_index<5>, std::move(o));
  }
  template <class T>
  const T& exact() const {
    if (const T* held = std::get_if<T>(&data_)) return *held;
    wrongKind();
  }
  [[noreturn]] static void wrongKind();
  void nullStringToNull() noexcept {
    if (std::get<String>(data_).isNull()) data_ = std::monostate{};
  }
  Data data_;
};

// The string form of a float: whole values without ".0", NaN and infinities by name.
std::string floatToString(double f);
// Truncation toward zero into 32 bits, wrapping like the runtime's integer casts.
std::int32_t truncateToInt(double f) noexcept;

}  // namespace runtime
