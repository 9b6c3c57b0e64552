#pragma once
// The one ownership mechanism of the program: objects are shared by reference
// through std::shared_ptr. Owners hold a Ref; back-references (parent, stage,
// render parent, listeners pointing at their owner, caches of decoded data)
// hold a Weak so that object graphs are freed when their owner goes.
#include <memory>

namespace runtime {

template <class T>
using Ref = std::shared_ptr<T>;

template <class T>
using Weak = std::weak_ptr<T>;

// Makes an object in its blank state (every field zero, false or null). This is
// also how objects are made "without their constructor": a class's own
// construction logic lives in its static create(...), never in the C++ constructor.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace runtime
