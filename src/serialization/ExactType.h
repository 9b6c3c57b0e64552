#pragma once
// Exact-type tests on runtime objects, which spare a dynamic_cast for the
// common case of an object of exactly the class asked for.
#include <typeinfo>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace serialization {

template <class T>
bool is(const runtime::Object& o) {
  return typeid(o) == typeid(T);
}

// The object a value holds when it is a T, without taking a reference; an
// object of exactly that class spares the search.
template <class T>
const T* objectAs(const runtime::Value& v) {
  if (!v.isObject()) return nullptr;
  const runtime::Object& o = *v.objectValue();
  return is<T>(o) ? static_cast<const T*>(&o) : dynamic_cast<const T*>(&o);
}

}  // namespace serialization
