#pragma once
// Interim writer of the object serialization text format (null, Bool, Int,
// Float, String, arrays and anonymous objects) until the full writer lands.
#include <string>

#include "runtime/Containers.h"

namespace runtime {

class Serializer {
 public:
  static std::string run(const Value& value);
};

}  // namespace runtime
