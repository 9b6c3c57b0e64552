#include "serialization/DefaultResolver.h"

#include "runtime/ClassBuilder.h"

namespace serialization {

// Classes and enums are registered apart, so an enum's name finds no class and
// a class's name no enum.
runtime::Ref<runtime::ClassObject> DefaultResolver::resolveClass(const runtime::String& name) {
  const runtime::ClassInfo* cls = runtime::registry().findClass(name.view());
  return cls ? runtime::registry().classObject(cls) : nullptr;
}

runtime::Ref<runtime::EnumObject> DefaultResolver::resolveEnum(const runtime::String& name) {
  const runtime::EnumInfo* e = runtime::registry().findEnum(name.view());
  return e ? runtime::registry().enumObject(e) : nullptr;
}

void DefaultResolver::registerClass() {
  runtime::ClassBuilder<DefaultResolver>("serialization.DefaultResolver")
      .method("resolveClass", &DefaultResolver::resolveClass)
      .method("resolveEnum", &DefaultResolver::resolveEnum);
}

}  // namespace serialization
