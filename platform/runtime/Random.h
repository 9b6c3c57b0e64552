#pragma once
// The process's one source of random integers. Seeded from the system at
// start-up; tests seed it to replay a sequence.
#include <cstdint>

namespace runtime {

class Random {
 public:
  // An integer from 0 to bound - 1, uniformly; 0 for a bound of 0 or less.
  static std::int32_t below(std::int32_t bound);
  static void seed(std::uint64_t seed);
};

}  // namespace runtime
