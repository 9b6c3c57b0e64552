#pragma once
// The runtime's dynamic containers: arrays, anonymous objects, maps, lists,
// dates and callable function values.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Object.h"

namespace runtime {

class Array;
template <class T>
class TypedArray;
class StringMap;
class IntMap;
class ObjectMap;
class List;

// A null reference to an array, map or list reads as an empty one (Ref.h).
template <>
struct MadeWhenNull<Array> : std::true_type {};
template <class E>
struct MadeWhenNull<TypedArray<E>> : std::true_type {};
template <>
struct MadeWhenNull<StringMap> : std::true_type {};
template <>
struct MadeWhenNull<IntMap> : std::true_type {};
template <>
struct MadeWhenNull<ObjectMap> : std::true_type {};
template <>
struct MadeWhenNull<List> : std::true_type {};

// Hash of names for maps keyed by std::string that are searched with a string_view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Destroying a container hands the objects that only it holds to a work list
// of the thread, drained by the outermost destruction, so that freeing a deep
// or long structure never recurses. A container's destructor opens a Release,
// passes every value it holds to hold(), and empties itself before the
// Release ends.
class Release {
 public:
  Release() noexcept;
  ~Release();
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;

  void hold(const Value& v);
  template <class Range, class Get>
  void holdAll(const Range& range, Get get) {
    for (const auto& item : range) hold(get(item));
  }

 private:
  std::vector<Ref<Object>>* list_;
  std::vector<Ref<Object>> own_;
};

// A growable array of dynamic values.
class Array : public Object {
 public:
  Array() = default;
  ~Array() override;
  explicit Array(std::vector<Value> items) : items(std::move(items)) {}
  std::size_t length() const { return items.size(); }
  // Out-of-range reads give null, as array reads of the runtime do.
  Value get(std::size_t i) const { return i < items.size() ? items[i] : Value(); }
  void push(Value v) { items.push_back(std::move(v)); }
  std::string toString() override;

  std::vector<Value> items;
};

// An array whose elements have one scalar type (Int or Float), as declared
// by a field typed "array of integers" or "array of floats".
template <class T>
class TypedArray : public Object {
  static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, double>);

 public:
  TypedArray() = default;
  explicit TypedArray(std::vector<T> items) : items(std::move(items)) {}
  std::size_t length() const { return items.size(); }
  std::string toString() override;

  std::vector<T> items;
};
using IntArray = TypedArray<std::int32_t>;
using FloatArray = TypedArray<double>;

// An anonymous object: fields by name, enumerated in the order they were first set.
class Anon : public Object {
 public:
  ~Anon() override;
  Value getField(std::string_view name) override;
  void setField(std::string_view name, const Value& value) override;
  bool hasField(std::string_view name) const override;
  std::vector<std::string> fieldNames() const override;
  std::string toString() override;
  bool deleteField(std::string_view name);
  void clear();
  const std::vector<std::pair<std::string, Value>>& fields() const { return fields_; }
  // The value of a field in place, or null when there is no such field.
  const Value* fieldValue(std::string_view name) const;
  // Gives back the room the field list grew into (once it is filled).
  void shrink() { fields_.shrink_to_fit(); }

 private:
  // Small objects, the common case, are searched in order: an index by name
  // is only built once they have more fields than this.
  static constexpr std::size_t kIndexFrom = 8;
  std::ptrdiff_t find(std::string_view name) const;

  std::vector<std::pair<std::string, Value>> fields_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

// Maps keyed by string and by integer iterate in key order.
class StringMap : public Object {
 public:
  ~StringMap() override;
  void set(std::string_view key, Value v) { entries.insert_or_assign(std::string(key), std::move(v)); }
  bool exists(std::string_view key) const { return entries.find(key) != entries.end(); }
  Value get(std::string_view key) const;
  bool remove(std::string_view key);
  std::string toString() override;

  std::map<std::string, Value, std::less<>> entries;
};

class IntMap : public Object {
 public:
  ~IntMap() override;
  void set(std::int32_t key, Value v) { entries.insert_or_assign(key, std::move(v)); }
  bool exists(std::int32_t key) const { return entries.count(key) != 0; }
  Value get(std::int32_t key) const;
  bool remove(std::int32_t key) { return entries.erase(key) != 0; }
  std::string toString() override;

  std::map<std::int32_t, Value> entries;
};

// A map keyed by object identity (scalar keys compare by value), in insertion order.
class ObjectMap : public Object {
 public:
  ~ObjectMap() override;
  void set(const Value& key, Value v);
  bool exists(const Value& key) const { return find(key) != entries.end(); }
  Value get(const Value& key) const;
  bool remove(const Value& key);
  std::string toString() override;

  std::vector<std::pair<Value, Value>> entries;

 private:
  std::vector<std::pair<Value, Value>>::const_iterator find(const Value& key) const;
};

// A linked list of values.
class List : public Object {
 public:
  ~List() override;
  void add(Value v) { items.push_back(std::move(v)); }
  void push(Value v) { items.push_front(std::move(v)); }
  std::size_t length() const { return items.size(); }
  std::string toString() override;

  std::deque<Value> items;
};

// A point in time, kept as milliseconds since 1970-01-01 00:00:00 UTC.
class Date : public Object {
 public:
  Date() = default;
  explicit Date(double ms) : millis(ms) {}
  // From a local-time text "YYYY-MM-DD hh:mm:ss"; null when the text is malformed.
  static Ref<Date> fromLocalString(std::string_view text);
  // Local time as "YYYY-MM-DD hh:mm:ss".
  std::string toString() override;

  double millis = 0;
};

// A callable value: closures, bound methods and static functions alike.
class Function : public Object {
 public:
  using Args = std::vector<Value>;
  using Body = std::function<Value(const Args&)>;
  Function() = default;
  explicit Function(Body body, bool pure = false) : body_(std::move(body)), pure_(pure) {}
  Value call(const Args& args = {}) const;
  std::string toString() override { return "<function>"; }
  // A pure function answers arguments of the same string forms alike every
  // time and does nothing else, so a caller may keep its answers.
  bool pure() const { return pure_; }

 private:
  Body body_;
  bool pure_ = false;
};

inline Ref<Function> makeFunction(Function::Body body) { return make<Function>(std::move(body)); }
inline Ref<Function> makePureFunction(Function::Body body) { return make<Function>(std::move(body), true); }

// Calls `f` when it is a function value; anything else raises the missing-member error.
Value callValue(const Value& f, const Function::Args& args = {});

}  // namespace runtime
