#pragma once
// Conversions between dynamic values and typed C++ values:
// Convert<T>::from turns a dynamic value into a field or argument of type T
// with the by-name write rules; Convert<T>::to gives the value back. A layer
// adds its own types (enumerations, listeners) by specializing Convert.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace runtime {

template <class T, class = void>
struct Convert;

template <>
struct Convert<Value> {
  static Value from(const Value& v) { return v; }
  static Value to(const Value& v) { return v; }
};
template <>
struct Convert<std::int32_t> {
  static std::int32_t from(const Value& v) { return v.toInt(); }
  static Value to(std::int32_t i) { return Value(i); }
};
// Unsigned words (pixel colours) travel as the runtime's 32-bit Int, wrapping.
template <>
struct Convert<std::uint32_t> {
  static std::uint32_t from(const Value& v) { return static_cast<std::uint32_t>(v.toInt()); }
  static Value to(std::uint32_t u) { return Value(static_cast<std::int32_t>(u)); }
};
template <>
struct Convert<double> {
  static double from(const Value& v) { return v.toFloat(); }
  static Value to(double f) { return Value(f); }
};
template <>
struct Convert<bool> {
  static bool from(const Value& v) { return v.toBool(); }
  static Value to(bool b) { return Value(b); }
};
template <>
struct Convert<String> {
  static String from(const Value& v) { return v.toString(); }
  static Value to(const String& s) { return Value(s); }
};
template <>
struct Convert<std::string> {
  static std::string from(const Value& v) { return v.toString().str(); }
  static Value to(const std::string& s) { return Value(s); }
};

template <class T>
struct IsTypedArray : std::false_type {};
template <class E>
struct IsTypedArray<TypedArray<E>> : std::true_type {};

// A class-typed field takes only an instance of that class (or a subclass).
template <class T>
struct Convert<Ref<T>, std::enable_if_t<std::is_polymorphic_v<T> && !IsTypedArray<T>::value>> {
  static Ref<T> from(const Value& v) {
    return v.as<T>();
  }
  static Value to(const Ref<T>& r) { return Value(std::dynamic_pointer_cast<Object>(r)); }
};
template <class T>
struct Convert<Weak<T>, std::enable_if_t<std::is_polymorphic_v<T>>> {
  static Weak<T> from(const Value& v) { return Convert<Ref<T>>::from(v); }
  static Value to(const Weak<T>& w) { return Convert<Ref<T>>::to(w.lock()); }
};
// While one lives on a thread, converting one array to a typed array again
// gives the typed array made the first time. A decoder holds one: no code
// changes its values meanwhile, and a file that repeats an array by
// back-reference (a gradient's stops in every fill) then holds it once.
class SharedConversions {
 public:
  SharedConversions();
  ~SharedConversions();
  SharedConversions(const SharedConversions&) = delete;
  SharedConversions& operator=(const SharedConversions&) = delete;
  struct Made;

 private:
  Made* made_;
  Made* previous_;
};

// Arrays of Int or Float convert element by element; a typed array of the same
// element type is taken as it is.
template <class E>
struct Convert<Ref<TypedArray<E>>> {
  static Ref<TypedArray<E>> from(const Value& v);
  static Value to(const Ref<TypedArray<E>>& r) { return Value(r); }
};
// An optional argument: null reads as "not given", so that the callee applies
// its own default (by-name calls pass null for every missing argument).
template <class T>
struct Convert<std::optional<T>> {
  static std::optional<T> from(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return Convert<T>::from(v);
  }
  static Value to(const std::optional<T>& o) { return o ? Convert<T>::to(*o) : Value(); }
};
template <>
struct Convert<void> {};

}  // namespace runtime
