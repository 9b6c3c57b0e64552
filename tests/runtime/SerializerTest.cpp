/*
 * Checks the writer against the reader. Each case pins the exact text written for one kind of
 * value, then reads that text back and compares printed dumps rather than identities. The fixture
 * registers the test classes before every test, so the class and enum names in the texts resolve.
 * Later tests trace how shared objects are numbered in the order the reader fills its object
 * cache, how cycles and graphs of every container kind survive a round trip, and which values the
 * writer refuses with an error instead of writing.
 */
#include "runtime/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lime/utils/Bytes.h"
#include "serialization/Unserializer.h"
#include "serialization/ValuePrinter.h"
#include "support/SerialTestClasses.h"

using runtime::Serializer;
using runtime::Value;
using serialization::Unserializer;
using serialization::ValuePrinter;

namespace {

class SerializerTest : public ::testing::Test {
 protected:
  void SetUp() override { serialtest::registerClasses(); }

  // Writes the value and feeds the text straight to the reader in one step. The result is a graph
  // of new objects, so callers compare it by its printed form and not by identity.
  static Value roundTrip(const Value& v) { return Unserializer::run(runtime::String(Serializer::run(v))); }
};

// Builds a T from the forwarded arguments and wraps it in a Value, so container and object cases
// can be written inline in the tables.
template <class T, class... A>
Value obj(A&&... args) {
  return Value(runtime::make<T>(std::forward<A>(args)...));
}

TEST_F(SerializerTest, WritesTheTokensTheReaderReads) {
  const double inf = std::numeric_limits<double>::infinity();
  auto point = runtime::make<serialtest::Point>();
  // Only x is set. y stays zero and is still written (y1:yz), while label, left null, is left out
  // of the text: null fields are skipped, zero ones are not.
  point->x = 1;
  auto anon = runtime::make<runtime::Anon>();
  // b is added before a, and a holds an explicit null. The expected text keeps insertion order and
  // writes the null as n rather than dropping it.
  anon->setField("b", Value(1));
  anon->setField("a", Value());
  struct Case {
    const char* name;
    Value value;
    const char* text;
  };
  // Worked rows: 1500.0 is written as d1500 and not as an int token, zero has its own token z, and
  // NaN and the infinities each take one letter. In the repeated-string row the second "ab" is
  // written as R0, a reference to entry 0 of the string cache, instead of being spelled out again.
  const Case cases[] = {
      {"null", Value(), "n"},
      {"bools", obj<runtime::Array>(std::vector<Value>{Value(true), Value(false)}), "atfh"},
      {"zero", Value(0), "z"},
      {"int", Value(-12), "i-12"},
      {"whole float stays a float", Value(1500.0), "d1500"},
      {"float", Value(0.1), "d0.1"},
      {"nan", Value(std::nan("")), "k"},
      {"infinities", obj<runtime::Array>(std::vector<Value>{Value(inf), Value(-inf)}), "apmh"},
      {"string escapes", Value("a b%+\xC3\xA9"), "y17:a%20b%25%2B%C3%A9"},
      {"repeated strings once", obj<runtime::Array>(std::vector<Value>{Value("ab"), Value("ab")}), "ay2:abR0h"},
      {"anonymous object in field order", Value(anon), "oy1:bi1y1:ang"},
      {"instance with its settable non-null fields", Value(point), "cy16:serialtest.Pointy1:xi1y1:yzg"},
      {"bytes", obj<lime::utils::Bytes>(std::vector<std::uint8_t>{1, 2, 3, 4}), "s6:AQIDBA"},
      {"date", obj<runtime::Date>(1500.0), "v1500"},
      {"class", Value(runtime::registry().classObject(runtime::registry().findClass("serialtest.Point"))),
       "Ay16:serialtest.Point"},
      {"enum", Value(runtime::registry().enumObject(&serialtest::op())), "By13:serialtest.Op"},
      {"enum value", Value(serialtest::op().create("Move", {Value(1), Value(2.5)})), "wy13:serialtest.Opy4:Move:2i1d2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text must match exactly. The round trip is then judged by the printed dump, because the
    // read value is a separate object with equal content.
    EXPECT_EQ(Serializer::run(c.value), c.text);
    EXPECT_EQ(ValuePrinter::toString(roundTrip(c.value)), ValuePrinter::toString(c.value));
  }
}

// Objects are numbered as the reader fills its cache: containers before
// their content, enum values after their arguments.
TEST_F(SerializerTest, NumbersSharedObjectsInReadingOrder) {
  auto inner = runtime::make<runtime::Anon>();
  auto wrap = serialtest::op().create("Wrap", {Value(inner)});
  auto stop = serialtest::op().create("Stop");
  auto date = runtime::make<runtime::Date>(5.0);
  auto top = runtime::make<runtime::Array>(
      std::vector<Value>{Value(wrap), Value(inner), Value(wrap), Value(date), Value(stop), Value(date), Value(stop)});
  std::string text = Serializer::run(Value(top));
  // Object index 0 is the outer array. Index 1 is the anonymous object, read as Wrap's argument,
  // and index 2 is the Wrap value once its argument is done. The date is 3 and Stop is 4, so the
  // repeats are written r1, r2, r3 and r4. String entry 0 is the enum name, which Stop reuses as
  // R0.
  EXPECT_EQ(text, "awy13:serialtest.Opy4:Wrap:1ogr1r2v5wR0y4:Stop:0r3r4h");
  auto back = Unserializer::run(runtime::String(text)).as<runtime::Array>();
  ASSERT_TRUE(back);
  auto readWrap = back->items[0].as<runtime::EnumValue>();
  EXPECT_EQ(readWrap->args[0].objectValue(), back->items[1].objectValue());
  EXPECT_EQ(back->items[2].objectValue(), readWrap);
  EXPECT_EQ(back->items[5].objectValue(), back->items[3].objectValue());
  // Stop has no arguments and comes back as the very constant the enum hands out, so it equals the
  // original object, unlike every other read object here.
  EXPECT_EQ(back->items[4].objectValue(), stop);
}

TEST_F(SerializerTest, RoundTripsAGraphOfEveryKind) {
  auto node = runtime::make<serialtest::Node>();
  node->name = "first";
  node->codes = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{3, -4});
  auto second = runtime::make<serialtest::Node>();
  // Giving the second node the same name makes the writer reuse the string cache across two
  // instances.
  second->name = "first";
  node->next = second;
  auto p3 = runtime::make<serialtest::Point3>();
  p3->x = 7;
  // An empty label and negative zero are values the dump must keep apart from null and plain zero.
  p3->label = "";
  p3->z = -0.0;
  auto smap = runtime::make<runtime::StringMap>();
  smap->set("k", Value(p3));
  smap->set("", Value());
  auto imap = runtime::make<runtime::IntMap>();
  imap->set(-3, Value("x"));
  imap->set(9, Value(smap));
  auto omap = runtime::make<runtime::ObjectMap>();
  omap->set(Value(node), Value(1));
  omap->set(Value("s"), Value(p3));
  auto list = runtime::make<runtime::List>();
  list->add(Value(imap));
  list->add(Value());
  std::string all;
  // The string holds every byte value from 0 to 255, so escaping is exercised over the whole byte
  // range.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  auto top = runtime::make<runtime::Anon>();
  top->setField("node", Value(node));
  top->setField("again", Value(node));
  top->setField("list", Value(list));
  top->setField("omap", Value(omap));
  top->setField("bytes", obj<lime::utils::Bytes>(std::vector<std::uint8_t>{255, 0, 7, 8, 9}));
  top->setField("all bytes", Value(all));
  top->setField("dates", obj<runtime::Array>(std::vector<Value>{
                             obj<runtime::Date>(std::nan("")), obj<runtime::Date>(-std::numeric_limits<double>::infinity()),
                             obj<runtime::Date>(1.5e12)}));
  // The smallest subnormal and a large exponent check that floats read back with identical printed
  // values.
  top->setField("floats", obj<runtime::FloatArray>(std::vector<double>{5e-324, 1e300, -2.5}));

  Value back = roundTrip(Value(top));
  EXPECT_EQ(ValuePrinter::toString(back), ValuePrinter::toString(Value(top)));
  auto readTop = back.as<runtime::Anon>();
  // The node reached through two fields must come back as one object, not as two copies.
  EXPECT_EQ(readTop->getField("node").objectValue(), readTop->getField("again").objectValue());
  // Writing what was read gives the same text again.
  EXPECT_EQ(Serializer::run(back), Serializer::run(Value(top)));
}

TEST_F(SerializerTest, CyclesComeBackAsCycles) {
  auto array = runtime::make<runtime::Array>();
  auto node = runtime::make<serialtest::Node>();
  node->data = Value(array);
  array->push(Value(node));
  array->push(Value(array));
  // The array is object entry 0, so both the node's data field and the array's second item are
  // written as r0.
  EXPECT_EQ(Serializer::run(Value(array)), "acy15:serialtest.Nodey4:datar0gr0h");
  auto back = roundTrip(Value(array)).as<runtime::Array>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items[1].objectValue(), back);
  EXPECT_EQ(back->items[0].as<serialtest::Node>()->data.objectValue(), back);
  // Emptying both arrays breaks the cycles so the test does not leak them.
  back->items.clear();
  array->items.clear();
}

TEST_F(SerializerTest, RefusesWhatTheFormatCannotHold) {
  // Passes only when the writer raises a runtime error whose text equals the given message.
  auto expectError = [](const Value& v, const char* message) {
    try {
      Serializer::run(v);
      ADD_FAILURE() << "no error for " << message;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.value().text(), message);
    }
  };
  expectError(Value(runtime::makeFunction([](const runtime::Function::Args&) { return Value(); })),
              "Cannot serialize a function");

  // An enum value reached again inside its own arguments: as written from the
  // array it is fine, as the top value it cannot be numbered.
  auto array = runtime::make<runtime::Array>();
  auto wrap = serialtest::op().create("Wrap", {Value(array)});
  array->push(Value(wrap));
  expectError(Value(wrap), "Cannot serialize an enum value inside its own arguments");
  // Written from the array, the array takes index 0 first. Wrap's argument is then a reference
  // back to it, and reading restores the cycle through the enum value.
  auto back = roundTrip(Value(array)).as<runtime::Array>();
  EXPECT_EQ(back->items[0].as<runtime::EnumValue>()->args[0].objectValue(), back);
  back->items.clear();
  array->items.clear();

  // As deep as the reader reads, and no deeper.
  auto nest = [](int depth) {
    // Builds depth arrays, each holding the next, so nest(1) is one empty array and nest(3) is
    // [[[]]].
    auto root = runtime::make<runtime::Array>();
    auto at = root;
    for (int i = 1; i < depth; ++i) {
      auto next = runtime::make<runtime::Array>();
      at->push(Value(next));
      at = next;
    }
    return root;
  };
  // nest(MAX_DEPTH) both writes and reads back. One level more is refused by the writer itself,
  // with the message checked below.
  EXPECT_NO_THROW(roundTrip(Value(nest(Serializer::MAX_DEPTH))));
  expectError(Value(nest(Serializer::MAX_DEPTH + 1)), "Nesting too deep");
}

}  // namespace
