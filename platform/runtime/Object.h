#pragma once
// Base of everything with identity. Registered classes answer by-name reads,
// writes and calls through their ClassInfo; the dynamic containers
// (anonymous objects, arrays, maps) override the by-name hooks themselves.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/Value.h"

namespace runtime {

class ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The registered class of this object's dynamic type; null when the type was
  // never registered (a test's local subclass, say).
  const ClassInfo* classInfo() const;

  // By-name access. A read of an unknown name gives null; a write of a name the
  // class does not declare raises "Invalid field:" + name.
  virtual Value getField(std::string_view name);
  virtual void setField(std::string_view name, const Value& value);
  virtual bool hasField(std::string_view name) const;
  // Own and inherited member names (fields, then methods).
  virtual std::vector<std::string> fieldNames() const;
  // The readable form used by string conversion and messages.
  virtual std::string toString();

  template <class T = Object>
  Ref<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  friend class ClassInfo;  // an instance it makes knows its class from the start
  mutable const ClassInfo* classInfo_ = nullptr;
};

}  // namespace runtime
