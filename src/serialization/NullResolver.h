#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace serialization {

// Resolves nothing: with it installed every class or enum token fails.
class NullResolver : public runtime::Object {
 public:
  runtime::Value resolveClass(const runtime::String& name);
  runtime::Value resolveEnum(const runtime::String& name);

  // The one shared resolver, made on first use.
  static runtime::Ref<NullResolver> get();
  static runtime::Ref<NullResolver> instance;

  static void registerClass();
};

}  // namespace serialization
