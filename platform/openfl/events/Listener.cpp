/*
 * Gives a runtime function value a listener body, switches a listener between holding its object
 * strongly and weakly, and makes the call that skips a listener whose object is gone.
 */
#include "openfl/events/Listener.h"

namespace openfl::events {

using runtime::Ref;

Listener::Listener(const Ref<runtime::Function>& function) {
  if (!function) return;
  body_ = std::make_shared<Body>([](runtime::Object* self, const Ref<Event>& e) {
    static_cast<runtime::Function*>(self)->call({runtime::Value(e)});
  });
  // The function object is the identity, so two Listeners built from the same function compare
  // equal and either one removes the other.
  key_ = function.get();
  strong_ = function;
  object_ = function;
  bound_ = true;
}

Listener Listener::strengthened() const {
  Listener copy = *this;
  // When the object is already gone, lock gives null and the copy holds nothing.
  if (bound_) copy.strong_ = object_.lock();
  return copy;
}

Listener Listener::weakened() const {
  Listener copy = *this;
  copy.strong_ = nullptr;
  return copy;
}

bool Listener::operator()(const Ref<Event>& event) const {
  if (!body_) return false;
  if (!bound_) {
    (*body_)(nullptr, event);
    return true;
  }
  Ref<runtime::Object> self = object_.lock();
  if (!self) return false;
  (*body_)(self.get(), event);
  return true;
}

}  // namespace openfl::events
