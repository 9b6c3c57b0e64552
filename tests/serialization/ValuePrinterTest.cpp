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
  const Case cases[] = {{1500, "1500.0"},  {1.5, "1.5"},       {1e300, "1e+300"}, {-0.0, "-0.0"},
                        {0.1, "0.1"},      {1e21, "1e+21"},    {5e-324, "5e-324"}, {-3, "-3.0"},
                        {std::nan(""), "nan"}, {std::numeric_limits<double>::infinity(), "inf"},
                        {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const Case& c : cases) {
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
  EXPECT_EQ(ValuePrinter::toString(Value(top)), "{a: [1], b: [1], self: <cycle>}");
  top->clear();

  auto node = runtime::make<serialtest::Node>();
  node->codes = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{1, 2});
  node->data = Value(runtime::make<runtime::FloatArray>(std::vector<double>{2}));
  EXPECT_EQ(ValuePrinter::toString(Value(node)), "serialtest.Node{name: null, next: null, data: [2.0], codes: [1, 2]}");
}

}  // namespace
