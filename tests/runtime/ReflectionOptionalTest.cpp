/*
 * Checks Convert for std::optional: a null Value becomes nullopt and back, and other values
 * convert as the inner type would, so true gives 1.0 and 7.9 truncates to 7.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/Convert.h"
#include "runtime/Value.h"


using runtime::Value;

namespace {

TEST(ReflectionOptional, NullIsNotGivenAndOtherValuesConvert) {
  using C = runtime::Convert<std::optional<double>>;
  EXPECT_FALSE(C::from(Value()).has_value());
  EXPECT_EQ(C::from(Value(3)), 3.0);
  EXPECT_EQ(C::from(Value(true)), 1.0);
  EXPECT_TRUE(C::to(std::nullopt).isNull());
  EXPECT_EQ(C::to(2.5).floatValue(), 2.5);
  EXPECT_EQ(runtime::Convert<std::optional<std::int32_t>>::from(Value(7.9)), 7);
}

}  // namespace
