/*
 * A single process-wide 64-bit Mersenne Twister, seeded from random_device on first use, serves
 * every draw and every reseed.
 */
#include "runtime/Random.h"

#include <random>

namespace runtime {

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

std::int32_t Random::below(std::int32_t bound) {
  if (bound <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(generator());
}

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

}  // namespace runtime
