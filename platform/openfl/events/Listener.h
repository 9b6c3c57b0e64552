#pragma once
// An event listener with an identity, so that the same listener can be
// removed again. Three kinds:
//
//   // a lambda: keep the Listener to remove it later
//   Listener onDone = [](const Ref<Event>& e) { ... };
//   loader->addEventListener("complete", onDone);
//   loader->removeEventListener("complete", onDone);
//
//   // a member function: equal bindings are the same listener; the
//   // dispatcher holds the object (see EventDispatcher::addEventListener)
//   button->addEventListener("click", this, &Main::onClickButton);
//   button->removeEventListener("click", this, &Main::onClickButton);
//
//   // a runtime function value (by-name calls): identity is the function object
//   d->addEventListener("change", Listener(someFunction));
//
// A member function may take any event subclass (const Ref<MouseEvent>&); an
// event of another class reaching it raises "Invalid Cast". Lambdas take
// const Ref<Event>&. A lambda that captures a strong reference to the object
// it listens on makes a cycle: capture a Weak instead.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "openfl/events/Event.h"
#include "runtime/Containers.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::events {

class Listener {
 public:
  Listener() = default;

  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> &&
                                     !std::is_convertible_v<F, runtime::Ref<runtime::Function>> &&
                                     std::is_invocable_v<F&, const runtime::Ref<Event>&>>>
  Listener(F&& f) {  // NOLINT: a lambda converts implicitly
    auto body = std::make_shared<Body>(
        [fn = std::forward<F>(f)](runtime::Object*, const runtime::Ref<Event>& e) mutable { fn(e); });
    key_ = body.get();
    body_ = std::move(body);
  }

  explicit Listener(const runtime::Ref<runtime::Function>& function);

  template <class T, class A>
  Listener(T* object, void (T::*method)(A)) {
    using E = typename std::remove_cvref_t<A>::element_type;
    static_assert(std::is_base_of_v<runtime::Object, T> && std::is_base_of_v<Event, E>);
    static_assert(sizeof(method) <= sizeof(method_));
    body_ = std::make_shared<Body>([method](runtime::Object* self, const runtime::Ref<Event>& e) {
      auto typed = std::dynamic_pointer_cast<E>(e);
      if (e && !typed) runtime::throwInvalidCast();
      (static_cast<T*>(self)->*method)(typed);
    });
    runtime::Object* base = object;
    key_ = base;
    std::memcpy(method_.data(), &method, sizeof(method));
    object_ = base->weak_from_this();
    bound_ = true;
  }

  // The same listener holding its object (a member binding's object, a
  // function value) weakly; lambdas are returned unchanged.
  Listener weakened() const;
  // The same listener holding its object strongly; lambdas are returned unchanged.
  Listener strengthened() const;
  // The object a member binding or function value calls; null for lambdas
  // and once the object is gone.
  runtime::Ref<runtime::Object> boundObject() const { return bound_ ? object_.lock() : nullptr; }

  // Calls the listener; false when its object is gone (nothing was called).
  bool operator()(const runtime::Ref<Event>& event) const;
  bool expired() const { return bound_ && object_.expired(); }
  explicit operator bool() const { return body_ != nullptr; }
  bool operator==(const Listener& other) const { return key_ == other.key_ && method_ == other.method_; }

 private:
  using Body = std::function<void(runtime::Object*, const runtime::Ref<Event>&)>;
  std::shared_ptr<Body> body_;
  const void* key_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  runtime::Weak<runtime::Object> object_;  // the bound object, when bound_
  runtime::Ref<runtime::Object> strong_;   // the bound object, when held strongly
  bool bound_ = false;
};

}  // namespace openfl::events

// By-name calls pass listeners as function values.
template <>
struct runtime::Convert<openfl::events::Listener> {
  static openfl::events::Listener from(const Value& v) {
    auto f = v.as<runtime::Function>();
    return f ? openfl::events::Listener(f) : openfl::events::Listener();
  }
  static Value to(const openfl::events::Listener&) { return Value(); }
};
