#pragma once
// Run-time reflection. Each class is declared once, in its own .cpp, with a
// ClassBuilder: dotted name, base, interfaces, fields by member pointer,
// methods, constructor and statics. Every by-name operation (create, read,
// write, call, member listing, type tests) derives from that one table.
//
//   runtime::ClassBuilder<AssetCache>("lime.utils.AssetCache")
//       .constructor(&AssetCache::create)
//       .field("audio", &AssetCache::audio)
//       .method("exists", &AssetCache::exists);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace runtime {

class ClassInfo;
class EnumInfo;

// ---------------------------------------------------------------- conversions
// Convert<T>::from turns a dynamic value into a field or argument of type T
// with the by-name write rules; Convert<T>::to gives the value back.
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
    if (!v.isObject()) return nullptr;
    return std::dynamic_pointer_cast<T>(v.objectValue());
  }
  static Value to(const Ref<T>& r) { return Value(std::dynamic_pointer_cast<Object>(r)); }
};
template <class T>
struct Convert<Weak<T>, std::enable_if_t<std::is_polymorphic_v<T>>> {
  static Weak<T> from(const Value& v) { return Convert<Ref<T>>::from(v); }
  static Value to(const Weak<T>& w) { return Convert<Ref<T>>::to(w.lock()); }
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

// Whether a field of type F keeps an object value unchanged.
template <class F>
bool holdsUnchanged(const Value& v) {
  if constexpr (std::is_same_v<F, Value>) {
    return true;
  } else if constexpr (requires { typename F::element_type; } && !std::is_same_v<F, String>) {
    if (!v.isObject()) return false;
    F converted = Convert<F>::from(v);
    return Convert<F>::to(converted).equals(v);
  } else {
    return false;
  }
}

// ------------------------------------------------------------------- members
struct FieldInfo {
  std::string name;
  std::function<Value(Object&)> get;
  std::function<void(Object&, const Value&)> set;
  // False for properties: their accessors may convert, copy or validate, so a
  // value written is not always the value read back.
  bool stored = true;
  // For stored fields: whether the value is kept as it is, without a
  // conversion that would change it (an object into a field of its class or
  // of type any; scalars never count).
  std::function<bool(const Value&)> holds = nullptr;
};

struct MethodInfo {
  std::string name;
  std::function<Value(Object&, const Function::Args&)> call;
};

struct StaticInfo {
  std::string name;
  std::function<Value()> get;
  std::function<void(const Value&)> set;  // empty for static functions
};

// ------------------------------------------------------------------- classes
class ClassInfo {
 public:
  ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

  const std::string& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  const std::vector<const ClassInfo*>& interfaces() const { return interfaces_; }
  bool isInterface() const { return isInterface_; }
  std::type_index type() const { return type_; }

  // True for this class, its bases and every interface they implement.
  bool isSubclassOf(const ClassInfo* other) const;

  // An instance with every field zero, false or null; null for interfaces and
  // abstract classes.
  Ref<Object> createEmpty() const;
  // An instance made by the class's constructor; raises when it has none.
  Ref<Object> construct(const Function::Args& args) const;
  bool canCreateEmpty() const { return static_cast<bool>(createEmpty_); }
  bool hasConstructor() const { return static_cast<bool>(construct_); }

  // Lookups include inherited members.
  const FieldInfo* findField(std::string_view name) const;
  const MethodInfo* findMethod(std::string_view name) const;
  const StaticInfo* findStatic(std::string_view name) const;

  // Declared fields, base-class fields first, in declaration order.
  std::vector<const FieldInfo*> allFields() const;
  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  // Own and inherited member names: fields, then methods.
  std::vector<std::string> memberNames() const;
  std::vector<std::string> staticNames() const;

 private:
  template <class T>
  friend class ClassBuilder;
  void index() const;

  std::string name_;
  std::type_index type_;
  const ClassInfo* base_ = nullptr;
  std::vector<const ClassInfo*> interfaces_;
  bool isInterface_ = false;
  std::function<Ref<Object>()> createEmpty_;
  std::function<Ref<Object>(const Function::Args&)> construct_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<StaticInfo> statics_;
  // Flattened name lookups, built on first use after registration.
  mutable std::unordered_map<std::string_view, const FieldInfo*> fieldIndex_;
  mutable std::unordered_map<std::string_view, const MethodInfo*> methodIndex_;
  mutable bool indexed_ = false;
};

// --------------------------------------------------------------------- enums
class EnumValue;

class EnumInfo {
 public:
  struct Constructor {
    std::string name;
    int argCount;
    Ref<EnumValue> shared;  // the one value of an argument-less constructor
    // Converts the arguments to their declared types in place; empty when the
    // constructor keeps its arguments as they are.
    std::function<void(Function::Args&)> convertArgs;
  };
  explicit EnumInfo(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<Constructor>& constructors() const { return constructors_; }
  std::vector<std::string> constructorNames() const;
  // Index of the constructor, or -1.
  int indexOf(std::string_view name) const;

  // An unknown name or index, or a wrong argument count, raises.
  Ref<EnumValue> create(std::string_view name, Function::Args args = {}) const;
  Ref<EnumValue> create(int index, Function::Args args = {}) const;

 private:
  friend class EnumBuilder;
  std::string name_;
  std::vector<Constructor> constructors_;
};

class EnumValue : public Object {
 public:
  EnumValue(const EnumInfo* e, int index, Function::Args args)
      : enumInfo(e), index(index), args(std::move(args)) {}
  const std::string& name() const { return enumInfo->constructors()[index].name; }
  Value arg(std::size_t i) const { return i < args.size() ? args[i] : Value(); }
  // "Name" or "Name(a,b)".
  std::string toString() override;

  ~EnumValue() override;

  const EnumInfo* const enumInfo;
  const int index;
  Function::Args args;  // not changed after construction; emptied when freed
};

// A class or an enum as a value (the serialized "A" and "B" tokens, Font.registerFont's argument).
class ClassObject : public Object {
 public:
  explicit ClassObject(const ClassInfo* info) : info(info) {}
  std::string toString() override { return info->name(); }
  Value getField(std::string_view name) override;
  void setField(std::string_view name, const Value& value) override;
  const ClassInfo* const info;
};

class EnumObject : public Object {
 public:
  explicit EnumObject(const EnumInfo* info) : info(info) {}
  std::string toString() override { return info->name(); }
  const EnumInfo* const info;
};

// ------------------------------------------------------------------ registry
class ClassRegistry {
 public:
  static ClassRegistry& instance();

  const ClassInfo* findClass(std::string_view name) const;
  const EnumInfo* findEnum(std::string_view name) const;
  const ClassInfo* findByType(std::type_index type) const;
  template <class T>
  const ClassInfo* classOf() const {
    return findByType(typeid(T));
  }
  // Every registered class and enum, in registration order.
  const std::vector<const ClassInfo*>& classes() const { return classOrder_; }
  const std::vector<const EnumInfo*>& enums() const { return enumOrder_; }

  // Registering a second class under a name already taken is an invariant
  // violation of the program: it aborts with a message.
  ClassInfo& addClass(std::string name, std::type_index type);
  EnumInfo& addEnum(std::string name);
  // The class object of a registered class, one per class.
  Ref<ClassObject> classObject(const ClassInfo* info);
  Ref<EnumObject> enumObject(const EnumInfo* info);

 private:
  std::unordered_map<std::string, std::unique_ptr<ClassInfo>, NameHash, std::equal_to<>> classes_;
  std::unordered_map<std::string, std::unique_ptr<EnumInfo>, NameHash, std::equal_to<>> enums_;
  std::unordered_map<std::type_index, const ClassInfo*> byType_;
  std::vector<const ClassInfo*> classOrder_;
  std::vector<const EnumInfo*> enumOrder_;
  std::unordered_map<const void*, Ref<Object>> classObjects_;
};

inline ClassRegistry& registry() { return ClassRegistry::instance(); }

// ------------------------------------------------------------------- builder
namespace detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

// A base or interface that cannot be registered is a fault of the program:
// prints which one and aborts.
[[noreturn]] void missingClass(const std::string& cls, const char* what, const char* type);

// Calls `fn` with the dynamic arguments converted to its parameter types
// (missing arguments read as null) and converts the result back.
template <class R, class... A>
struct Invoker {
  template <class Fn>
  static Value run(const Fn& fn, const Function::Args& args) {
    return call(fn, args, std::index_sequence_for<A...>{});
  }

 private:
  template <class Fn, std::size_t... I>
  static Value call(const Fn& fn, const Function::Args& args, std::index_sequence<I...>) {
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
    if constexpr (std::is_void_v<R>) {
      fn(Convert<Plain<A>>::from(arg(I))...);
      return Value();
    } else {
      return Convert<Plain<R>>::to(fn(Convert<Plain<A>>::from(arg(I))...));
    }
  }
};

}  // namespace detail

// A class that declares itself with a static registerClass() can be registered
// on demand, when another class names it as its base or interface.
template <class T>
concept SelfRegistering = requires { T::registerClass(); };

// The registered class of T, registering it first through T::registerClass()
// when it is not registered yet; null when that is not possible.
template <class T>
const ClassInfo* ensureRegistered() {
  if (const ClassInfo* info = registry().template classOf<T>()) return info;
  if constexpr (SelfRegistering<T>) T::registerClass();
  return registry().template classOf<T>();
}

// Declaring a class a second time (the same type under the same name) leaves
// the first declaration in place, so registration functions may run in any
// order and any number of times: a base registers itself before its subclass.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string name) : info_(declare(std::move(name))) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && std::is_base_of_v<Object, T>) {
      info_.createEmpty_ = [] { return Ref<Object>(make<T>()); };
    }
  }

  template <class B>
  ClassBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base_ = ensureRegistered<B>();
    if (!info_.base_) missing("base class", typeid(B).name());
    return *this;
  }

  template <class I>
  ClassBuilder& implements() {
    auto* iface = ensureRegistered<I>();
    if (!iface) missing("interface", typeid(I).name());
    info_.interfaces_.push_back(iface);
    return *this;
  }

  ClassBuilder& interface() {
    info_.isInterface_ = true;
    return *this;
  }

  template <class C, class F>
  ClassBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields_.push_back(FieldInfo{
        std::move(name),
        [member](Object& o) { return Convert<F>::to(static_cast<T&>(o).*member); },
        [member](Object& o, const Value& v) { static_cast<T&>(o).*member = Convert<F>::from(v); },
        true, &holdsUnchanged<F>});
    return *this;
  }

  // A field holding a value of one enumeration: a write takes only a value of
  // that enumeration and gives null for anything else.
  template <class C>
  ClassBuilder& enumField(std::string name, Ref<EnumValue> C::*member, const EnumInfo& type) {
    static_assert(std::is_base_of_v<C, T>);
    const EnumInfo* info = &type;
    info_.fields_.push_back(FieldInfo{std::move(name), [member](Object& o) { return Value(static_cast<T&>(o).*member); },
                                      [member, info](Object& o, const Value& v) {
                                        auto e = v.as<EnumValue>();
                                        static_cast<T&>(o).*member = e && e->enumInfo == info ? e : nullptr;
                                      }});
    return *this;
  }

  // A field read and written through accessors (a property with get_/set_).
  template <class G, class S>
  ClassBuilder& property(std::string name, G getter, S setter) {
    using R = detail::Plain<std::invoke_result_t<G, T&>>;
    FieldInfo f{std::move(name), [getter](Object& o) { return Convert<R>::to(std::invoke(getter, static_cast<T&>(o))); },
                nullptr, false, nullptr};
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      f.set = [setter](Object& o, const Value& v) { std::invoke(setter, static_cast<T&>(o), Convert<R>::from(v)); };
    }
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  template <class C, class R, class... A>
  ClassBuilder& method(std::string name, R (C::*fn)(A...)) {
    return addMethod<R, A...>(std::move(name), [fn](Object& o, auto&&... a) -> decltype(auto) {
      return (static_cast<T&>(o).*fn)(std::forward<decltype(a)>(a)...);
    });
  }
  template <class C, class R, class... A>
  ClassBuilder& method(std::string name, R (C::*fn)(A...) const) {
    return addMethod<R, A...>(std::move(name), [fn](Object& o, auto&&... a) -> decltype(auto) {
      return (static_cast<const T&>(o).*fn)(std::forward<decltype(a)>(a)...);
    });
  }

  // The class's constructor: a static factory taking the constructor's arguments.
  template <class R, class... A>
  ClassBuilder& constructor(R (*create)(A...)) {
    info_.construct_ = [create](const Function::Args& args) {
      return detail::Invoker<R, A...>::run(create, args).template as<Object>();
    };
    return *this;
  }

  template <class V>
  ClassBuilder& staticVar(std::string name, V* var) {
    info_.statics_.push_back(StaticInfo{std::move(name), [var] { return Convert<V>::to(*var); },
                                        [var](const Value& v) { *var = Convert<V>::from(v); }});
    return *this;
  }

  // A read-only static (an enumeration's value, say): writes by name raise.
  template <class V>
  ClassBuilder& staticConst(std::string name, const V* var) {
    info_.statics_.push_back(StaticInfo{std::move(name), [var] { return Convert<V>::to(*var); }, nullptr});
    return *this;
  }

  template <class R, class... A>
  ClassBuilder& staticMethod(std::string name, R (*fn)(A...)) {
    auto body = [fn](const Function::Args& args) {
      return detail::Invoker<R, A...>::run(fn, args);
    };
    info_.statics_.push_back(StaticInfo{std::move(name), [body] { return Value(makeFunction(body)); }, nullptr});
    return *this;
  }

  const ClassInfo& info() const { return info_; }

 private:
  template <class R, class... A, class Fn>
  ClassBuilder& addMethod(std::string name, Fn fn) {
    info_.methods_.push_back(MethodInfo{std::move(name), [fn](Object& o, const Function::Args& args) {
                                          auto bound = [&](auto&&... a) -> decltype(auto) {
                                            return fn(o, std::forward<decltype(a)>(a)...);
                                          };
                                          return detail::Invoker<R, A...>::run(bound, args);
                                        }});
    return *this;
  }
  // The registry's new entry, or a scratch one that is dropped when T is
  // already registered under this name.
  ClassInfo& declare(std::string name) {
    const ClassInfo* known = registry().template classOf<T>();
    if (!known || known->name() != name) return registry().addClass(std::move(name), typeid(T));
    repeated_ = std::make_unique<ClassInfo>(std::move(name), typeid(T));
    return *repeated_;
  }
  [[noreturn]] void missing(const char* what, const char* type) { detail::missingClass(info_.name(), what, type); }

  std::unique_ptr<ClassInfo> repeated_;
  ClassInfo& info_;
};

class EnumBuilder {
 public:
  // An enum declared again under the same name keeps its first declaration.
  explicit EnumBuilder(std::string name);
  // Constructors are declared in index order.
  EnumBuilder& constructor(std::string name, int argCount = 0);
  // A constructor with typed arguments: each argument is converted to its type
  // with the by-name write rules when a value is made (Value keeps it as it is).
  //   .constructorOf<double, double>("MoveTo")
  template <class... A>
  EnumBuilder& constructorOf(std::string name) {
    constructor(std::move(name), static_cast<int>(sizeof...(A)));
    if constexpr (sizeof...(A) > 0) {
      info_.constructors_.back().convertArgs = [](Function::Args& args) {
        std::size_t i = 0;
        ((args[i] = Convert<A>::to(Convert<A>::from(args[i])), ++i), ...);
      };
    }
    return *this;
  }
  const EnumInfo& info() const { return info_; }

 private:
  std::unique_ptr<EnumInfo> repeated_;
  EnumInfo& info_;
};

// ------------------------------------------------------- by-name operations
// Reads a field (or a method bound to the object) by name; null for null or unknown.
Value getField(const Value& target, std::string_view name);
void setField(const Value& target, std::string_view name, const Value& value);
// Writes a stored field by name, never through a property's setter: a name
// that is a property, a method or nothing of the class raises
// "Invalid field:" + name.
void setPlainField(const Value& target, std::string_view name, const Value& value);
// The stored field of that name that would keep `value` unchanged, or null.
const FieldInfo* findFieldHolding(const Value& target, std::string_view name, const Value& value);
// Calls a method by name; a missing member raises "Invalid call to missing member " + name.
Value callMethod(const Value& target, std::string_view name, const Function::Args& args = {});
Value getStatic(const ClassInfo* cls, std::string_view name);
void setStatic(const ClassInfo* cls, std::string_view name, const Value& value);

// Type tests: instance of a class or subclass, or implements an interface.
bool isOfType(const Value& v, const ClassInfo* cls);
// The full dotted class name of a value: "Int", "Float", "Bool", "String" for
// scalars, null for null and unregistered types.
String className(const Value& v);

// A value as class T: null stays null; anything that is not a T raises "Invalid Cast".
template <class T>
Ref<T> cast(const Value& v) {
  if (v.isNull()) return nullptr;
  auto r = Convert<Ref<T>>::from(v);
  if (!r) throwInvalidCast();
  return r;
}

}  // namespace runtime
