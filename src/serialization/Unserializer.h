#pragma once
// Interim reader of the object serialization text format (null, Bool, Int,
// Float, String, arrays and anonymous objects) until the full reader lands.
#include "runtime/Runtime.h"

namespace serialization {

class Unserializer {
 public:
  static runtime::Value run(const runtime::String& text);
};

}  // namespace serialization
