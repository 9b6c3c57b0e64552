#pragma once
// Implemented by objects whose value is a run of bytes (the byte arrays of the
// layers above): the serializer writes them as one "s" token. The runtime
// knows the run, not the class that holds it.
#include <cstdint>
#include <vector>

namespace runtime {

class RawBytes {
 public:
  virtual const std::vector<std::uint8_t>& rawBytes() const = 0;

 protected:
  ~RawBytes() = default;
};

}  // namespace runtime
