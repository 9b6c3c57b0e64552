/*
 * Checks runtime::Random: below(n) stays within [0, n) and gives 0 for bounds of 1 or less, and
 * reseeding replays the same sequence.
 */
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using runtime::Random;

namespace {

TEST(Random, DrawsBelowTheBoundAndZeroForNoBound) {
  Random::seed(7);
  std::array<int, 10> seen{};
  for (int i = 0; i < 2000; ++i) {
    int r = Random::below(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    ++seen[r];
  }
  // With 2000 draws over 10 values, every value is expected at least once.
  for (int count : seen) EXPECT_GT(count, 0);
  // Zero, negative and INT32_MIN bounds all give 0.
  for (int bound : {0, -1, -2147483647 - 1}) EXPECT_EQ(Random::below(bound), 0);
  EXPECT_EQ(Random::below(1), 0);
}

TEST(Random, ASeedReplaysItsSequence) {
  auto draw = [] {
    std::vector<int> out;
    for (int i = 0; i < 20; ++i) out.push_back(Random::below(1000));
    return out;
  };
  Random::seed(42);
  auto first = draw();
  Random::seed(42);
  EXPECT_EQ(draw(), first);
  Random::seed(43);
  EXPECT_NE(draw(), first);
}

}  // namespace
