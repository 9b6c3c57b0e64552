/*
 * Implements Object's by-name hooks on top of the class registry. Each hook finds the ClassInfo of
 * the object's dynamic type, cached after the first lookup, and reads, writes or lists members
 * through that table. Objects of unregistered types read as null, list no members, raise on any
 * write and print as "[object Object]".
 */
#include "runtime/Object.h"

#include <typeinfo>

#include "runtime/Reflection.h"

namespace runtime {

const ClassInfo* Object::classInfo() const {
  // Only a found class is kept, so an unregistered type is looked up again on every call.
  if (!classInfo_) classInfo_ = registry().findByType(typeid(*this));
  return classInfo_;
}

Value Object::getField(std::string_view name) {
  const ClassInfo* cls = classInfo();
  if (!cls) return Value();
  if (const FieldInfo* f = cls->findField(name)) return f->get(*this);
  if (const MethodInfo* m = cls->findMethod(name)) {
    // The bound function keeps the object alive through shared_from_this, so the object must
    // already be owned by a shared pointer.
    auto self = shared_from_this();
    return Value(makeFunction([self, m](const Function::Args& args) { return m->call(*self, args); }));
  }
  return Value();
}

void Object::setField(std::string_view name, const Value& value) {
  const ClassInfo* cls = classInfo();
  const FieldInfo* f = cls ? cls->findField(name) : nullptr;
  if (!f || !f->set) throwValue(Value("Invalid field:" + std::string(name)));
  f->set(*this, value);
}

bool Object::hasField(std::string_view name) const {
  const ClassInfo* cls = classInfo();
  return cls && (cls->findField(name) || cls->findMethod(name));
}

std::vector<std::string> Object::fieldNames() const {
  const ClassInfo* cls = classInfo();
  return cls ? cls->memberNames() : std::vector<std::string>{};
}

std::string Object::toString() {
  const ClassInfo* cls = classInfo();
  return "[object " + (cls ? cls->name() : std::string("Object")) + "]";
}

}  // namespace runtime
