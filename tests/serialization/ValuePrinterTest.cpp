/*
 * Tests the value printer's text forms: float formatting, string quoting with escapes, printing of
 * shared and cyclic containers, quoting of anonymous-object keys, and the limits on output size
 * and nesting depth. Each test builds its values with the runtime's constructors and compares the
 * printed text exactly.
 */
#include "serialization/ValuePrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/SerialTestClasses.h"

using runtime::Value;
using serialization::ValuePrinter;

namespace {

TEST(ValuePrinter, Floats) {
  struct Case {
    double value;
    const char* text;
  };
  // Integral values always get a fractional part (1500 gives "1500.0", -3 gives "-3.0"), -0.0
  // keeps its sign, extreme magnitudes switch to exponent form, and non-finite values print as
  // nan, inf or -inf.
  const Case cases[] = {{1500, "1500.0"},  {1.5, "1.5"},       {1e300, "1e+300"}, {-0.0, "-0.0"},
                        {0.1, "0.1"},      {1e21, "1e+21"},    {5e-324, "5e-324"}, {-3, "-3.0"},
                        {std::nan(""), "nan"}, {std::numeric_limits<double>::infinity(), "inf"},
                        {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const Case& c : cases) {
    // The loop shares one assertion, so the expected text labels which case failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValuePrinter::floatText(c.value), c.text);
  }
}

TEST(ValuePrinter, StringsAreQuotedWithEscapes) {
  EXPECT_EQ(ValuePrinter::quote(std::string("\"\\\n\r\t\x01\x1f\x7f \xC3\xA9\0", 12)),
            "\"\\\"\\\\\\n\\r\\t\\u0001\\u001f\\u007f \xC3\xA9\\u0000\"");
}

TEST(ValuePrinter, SharedContainersPrintInFullAndCyclesOnce) {
  serialtest::registerClasses();
  auto shared = runtime::make<runtime::Array>(std::vector<Value>{Value(1)});
  auto top = runtime::make<runtime::Anon>();
  top->setField("a", Value(shared));
  top->setField("b", Value(shared));
  top->setField("self", Value(top));
  // The shared array prints in full at each place it appears; only a reference back to an object
  // still being printed becomes <cycle>.
  EXPECT_EQ(ValuePrinter::toString(Value(top)), "{a: [1], b: [1], self: <cycle>}");
  // Removes the fields, including top's reference to itself.
  top->clear();

  auto node = runtime::make<serialtest::Node>();
  node->codes = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{1, 2});
  node->data = Value(runtime::make<runtime::FloatArray>(std::vector<double>{2}));
  // Class instances print with their registered name and every field, unset ones as null.
  EXPECT_EQ(ValuePrinter::toString(Value(node)), "serialtest.Node{name: null, next: null, data: [2.0], codes: [1, 2]}");
}

// Keys that could break the one-line form or make it ambiguous are quoted.
TEST(ValuePrinter, AnonymousKeysOutsideLettersDigitsAndUnderscoresAreQuoted) {
  auto o = runtime::make<runtime::Anon>();
  for (const char* key : {"name", "5", "snake_case", "a\nb", "a: b", "", "k\xC3\xA9", "{x}"}) o->setField(key, Value(1));
  EXPECT_EQ(ValuePrinter::toString(Value(o)),
            "{name: 1, 5: 1, snake_case: 1, \"a\\nb\": 1, \"a: b\": 1, \"\": 1, \"k\xC3\xA9\": 1, \"{x}\": 1}");
}

// Sharing doubles the form per level; a bounded print gives up instead.
TEST(ValuePrinter, BoundedPrintStopsAtItsLimitAndDeepChainsAreCut) {
  auto level = runtime::make<runtime::Array>();
  // Each level holds the previous one twice, so the full text doubles per level: 60 levels would
  // need about 2^60 copies, far past the 1<<20 limit.
  for (int i = 0; i < 60; ++i) level = runtime::make<runtime::Array>(std::vector<Value>{Value(level), Value(level)});
  EXPECT_FALSE(ValuePrinter::toString(Value(level), 1 << 20));
  // "[]" is exactly 2 characters, so a limit of 2 succeeds and a limit of 1 fails.
  EXPECT_EQ(ValuePrinter::toString(Value(runtime::make<runtime::Array>()), 2), "[]");
  EXPECT_FALSE(ValuePrinter::toString(Value(runtime::make<runtime::Array>()), 1));

  Value chain;
  for (int i = 0; i < 200000; ++i) chain = Value(runtime::make<runtime::Array>(std::vector<Value>{chain}));
  std::string text = ValuePrinter::toString(chain);
  // The 200000-deep chain is cut with "[...]" at its centre, between matching brackets, keeping
  // the text under 3000 characters.
  EXPECT_EQ(text.substr(text.size() / 2 - 2, 5), "[...]");
  EXPECT_LT(text.size(), 3000u);
}

}  // namespace
