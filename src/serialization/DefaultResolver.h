#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"

namespace serialization {

// Finds classes and enums by their full dotted names in the class registry.
class DefaultResolver : public runtime::Object {
 public:
  runtime::Ref<runtime::ClassObject> resolveClass(const runtime::String& name);
  runtime::Ref<runtime::EnumObject> resolveEnum(const runtime::String& name);

  static void registerClass();
};

}  // namespace serialization
