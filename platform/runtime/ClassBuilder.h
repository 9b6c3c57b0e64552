#pragma once
// Declaring classes and enums to the registry: the templates that build a
// class's table from member pointers. Only the .cpp files that register
// classes include this; everything else reads the table through
// runtime/Reflection.h.
//
//   runtime::ClassBuilder<AssetCache>("lime.utils.AssetCache")
//       .constructor(&AssetCache::create)
//       .field("audio", &AssetCache::audio)
//       .method("exists", &AssetCache::exists);
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "runtime/Containers.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

namespace runtime {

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
    if constexpr (std::is_base_of_v<Object, T>) {
      // The pointer's class is the one that declares the setField T uses.
      using DefaultWrite = void (Object::*)(std::string_view, const Value&);
      info_.writesThroughFields_ = std::is_same_v<decltype(&T::setField), DefaultWrite>;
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

  // A method written as a function of the instance: the by-name form of an
  // operation whose C++ form takes what no by-name caller holds (a box grown
  // in place, a pointer to a transform).
  template <class R, class... A>
  ClassBuilder& method(std::string name, R (*fn)(T&, A...)) {
    return addMethod<R, A...>(std::move(name), [fn](Object& o, auto&&... a) -> decltype(auto) {
      return fn(static_cast<T&>(o), std::forward<decltype(a)>(a)...);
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

  // The registry's declaration, also when this one repeats it.
  const ClassInfo& info() const { return repeated_ ? *registry().template classOf<T>() : info_; }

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
    if constexpr (!(std::is_same_v<A, Value> && ...)) {
      info_.constructors_.back().convertArgs = [](Function::Args& args) {
        std::size_t i = 0;
        (convertArg<A>(args[i++]), ...);
      };
    }
    return *this;
  }
  // The registry's declaration, also when this one repeats it.
  const EnumInfo& info() const { return repeated_ ? *registry().findEnum(info_.name()) : info_; }

 private:
  // An argument that already has its declared kind stays as it is.
  template <class A>
  static void convertArg(Value& v) {
    if constexpr (std::is_same_v<A, double>) {
      if (v.isFloat()) return;
    } else if constexpr (std::is_same_v<A, std::int32_t>) {
      if (v.isInt()) return;
    }
    if constexpr (!std::is_same_v<A, Value>) v = Convert<A>::to(Convert<A>::from(v));
  }

  std::unique_ptr<EnumInfo> repeated_;
  EnumInfo& info_;
};

}  // namespace runtime
