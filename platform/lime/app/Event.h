#pragma once
// lime.app.Event: a typed multicast event.
//
//   Event<void(int, int)> onResize;
//   auto l = onResize.add([](int w, int h) { ... });       // a lambda: the returned handle is its identity
//   onResize.add(Listener<void(int, int)>::bind(self, &Window::resized), false, 10);
//   onResize.dispatch(640, 480);
//   onResize.remove(l);
//
// Listeners are kept ordered by descending priority and, among equal
// priorities, in order of addition. A dispatch calls the listeners that were
// registered when it started, in that order, skipping those removed meanwhile;
// listeners added during a dispatch are first called by the next one. A run-once
// listener is taken away just before it is called. `cancel()` from inside a
// listener stops the running dispatch; `canceled()` reads true until the next
// dispatch starts.
//
// Listener identity (what `remove` and `has` compare): a plain function is
// identified by its address; a bound method by its owner and its method, so two
// separately made bindings of the same method of the same object are the same
// listener; any other callable by its handle (copies of a handle are the same
// listener). A bound method holds its owner weakly: a listener that points back
// at its owner keeps nothing alive, and does nothing once the owner is gone.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "runtime/Object.h"

namespace lime::app {

template <class Sig>
class Listener;

template <class... A>
class Listener<void(A...)> {
 public:
  using Callback = std::function<void(A...)>;

  Listener() = default;

  Listener(std::nullptr_t) {}

  // A plain function is identified by its address; any other callable gets a
  // new identity, shared by copies of this handle. An empty callable gives the
  // null listener.
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, A...> &&
                                               !std::is_same_v<std::remove_cvref_t<F>, Listener>>>
  Listener(F&& fn) {
    using D = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(fn)) return;
    }
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      key_.type = typeid(D);
      static_assert(sizeof(D) <= sizeof(Key::code));
      std::memcpy(key_.code.data(), &fn, sizeof fn);
      call_ = std::make_shared<const Callback>(fn);
    } else {
      call_ = std::make_shared<const Callback>(std::forward<F>(fn));
      key_.owner = call_.get();
    }
  }

  // A method of an object, held weakly, identified by (object, method).
  template <class O, class M>
  static Listener bind(const runtime::Ref<O>& owner, M O::*method) {
    static_assert(sizeof(M O::*) <= sizeof(Key::code), "member function pointer too large");
    Listener l;
    if (!owner) return l;
    runtime::Weak<O> weak = owner;
    l.call_ = std::make_shared<const Callback>([weak, method](A... args) {
      if (auto self = weak.lock()) ((*self).*method)(args...);
    });
    l.key_.owner = owner.get();
    l.key_.type = typeid(method);
    std::memcpy(l.key_.code.data(), &method, sizeof method);
    return l;
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(A... args) const {
    if (call_) (*call_)(args...);
  }

  friend bool operator==(const Listener& a, const Listener& b) {
    if (!a.call_ || !b.call_) return !a.call_ && !b.call_;
    return a.key_.owner == b.key_.owner && a.key_.type == b.key_.type && a.key_.code == b.key_.code;
  }

 private:
  struct Key {
    const void* owner = nullptr;
    std::type_index type = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> code{};
  };
  std::shared_ptr<const Callback> call_;
  Key key_;
};

template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> : public runtime::Object {
 public:
  using ListenerType = Listener<void(A...)>;

  Event() = default;

  // Registers `listener` and returns it (the handle to remove it by). A null
  // listener is ignored. The same listener may be added more than once.
  ListenerType add(ListenerType listener, bool once = false, int priority = 0) {
    if (!listener) return listener;
    auto entry = std::make_shared<Entry>(Entry{listener, once, priority, false});
    auto at = entries_.begin();
    while (at != entries_.end() && (*at)->priority >= priority) ++at;
    entries_.insert(at, std::move(entry));
    return listener;
  }

  // Takes away every registration of `listener`, also from a running dispatch.
  void remove(const ListenerType& listener) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
      if (!(e->listener == listener)) return false;
      e->removed = true;
      return true;
    });
  }

  void removeAll() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  bool has(const ListenerType& listener) const {
    for (const auto& e : entries_) {
      if (e->listener == listener) return true;
    }
    return false;
  }

  std::size_t size() const { return entries_.size(); }

  void dispatch(A... args) {
    canceled_ = false;
    auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (canceled_) break;
      if (e->removed) continue;
      if (e->once) {
        e->removed = true;
        std::erase(entries_, e);
      }
      auto keep = e->listener;  // the listener may remove itself while running
      keep(args...);
    }
  }

  // Stops the running dispatch after the current listener.
  void cancel() { canceled_ = true; }
  bool canceled() const { return canceled_; }

 private:
  struct Entry {
    ListenerType listener;
    bool once;
    int priority;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  bool canceled_ = false;
};

}  // namespace lime::app
