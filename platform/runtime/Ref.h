#pragma once
// The one ownership mechanism of the program: objects are shared by reference
// through std::shared_ptr. Owners hold a Ref; back-references (parent, stage,
// render parent, listeners pointing at their owner, caches of decoded data)
// hold a Weak so that object graphs are freed when their owner goes.
//
// Any reference field can be written null, or with a value of another kind
// (which leaves null), by name. So a Ref is a shared_ptr whose use through
// -> or * never dereferences null:
// - a null collection (array, map, list: the classes that declare
//   `MadeWhenNull`) is an empty one: using it makes one in its place, so that
//   it reads as empty and keeps what is written into it;
// - any other null reference raises the runtime's "Null Object Reference".
// get() and the tests for null (`if (ref)`) stay as they are.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace runtime {

// Declared true (Containers.h) by the classes a null reference to which
// reads as an empty one.
template <class T>
struct MadeWhenNull : std::false_type {};

[[noreturn]] void throwNullReference();

template <class T>
class Ref : public std::shared_ptr<T> {
  using Base = std::shared_ptr<T>;

 public:
  using Base::Base;
  using Base::operator=;
  Ref() noexcept = default;
  Ref(const Base& other) noexcept : Base(other) {}
  Ref(Base&& other) noexcept : Base(std::move(other)) {}
  Ref& operator=(std::nullptr_t) noexcept {
    this->reset();
    return *this;
  }

  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!this->get()) madeOrRaise();
    return *this->get();
  }

 private:
  void madeOrRaise() const {
    if constexpr (MadeWhenNull<std::remove_cv_t<T>>::value) {
      // The reference is the collection's holder (a field, a local copy):
      // it now holds an empty one.
      const_cast<Ref&>(*this) = Base(std::make_shared<T>());
    } else {
      throwNullReference();
    }
  }
};

template <class T>
class Weak : public std::weak_ptr<T> {
  using Base = std::weak_ptr<T>;

 public:
  using Base::Base;
  using Base::operator=;
  Weak() noexcept = default;
  Weak(const Base& other) noexcept : Base(other) {}
  Weak(Base&& other) noexcept : Base(std::move(other)) {}

  Ref<T> lock() const noexcept { return Ref<T>(Base::lock()); }
};

// Makes an object in its blank state (every field zero, false or null). This is
// also how objects are made "without their constructor": a class's own
// construction logic lives in its static create(...), never in the C++ constructor.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

}  // namespace runtime

template <class T>
struct std::hash<runtime::Ref<T>> : std::hash<std::shared_ptr<T>> {};
