/*
 * Provides a resolver whose class and enum lookups always answer a null value, kept as one shared
 * instance that registration creates and also exposes as a static variable.
 */
#include "serialization/NullResolver.h"

#include "runtime/ClassBuilder.h"

namespace serialization {

runtime::Ref<NullResolver> NullResolver::instance;

// Any name, known or not, gives the null Value.
runtime::Value NullResolver::resolveClass(const runtime::String&) { return runtime::Value(); }
runtime::Value NullResolver::resolveEnum(const runtime::String&) { return runtime::Value(); }

runtime::Ref<NullResolver> NullResolver::get() {
  // Made only while instance is null, so a cleared instance is rebuilt on the next call.
  if (!instance) instance = runtime::make<NullResolver>();
  return instance;
}

void NullResolver::registerClass() {
  runtime::ClassBuilder<NullResolver>("serialization.NullResolver")
      .method("resolveClass", &NullResolver::resolveClass)
      .method("resolveEnum", &NullResolver::resolveEnum)
      .staticVar("instance", &NullResolver::instance);
  get();
}

}  // namespace serialization
