/*
 * Pins the runtime's value rules: conversions to int, float, bool and text, how a null string
 * differs from an empty one, equality, the text forms of containers, local date parsing and
 * printing, and that a thrown error carries its value. Two container tests check that dropping
 * very long chains of each container kind completes. They also check that anonymous objects of 3,
 * 9 and 20 fields keep find, overwrite, delete and order behaviour identical.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"


using runtime::Value;

namespace {

// One row of expectations: the int, float, bool and text forms a single input must give.
struct ConversionCase {
  const char* name;
  Value input;
  std::int32_t asInt;
  double asFloat;
  bool asBool;
  const char* text;
};

TEST(Value, ConversionsFollowTheFieldWriteRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Worked rows: -5.7 truncates to -5. 4294967297.0 is 2^32 + 1, so wrapping to 32 bits leaves 1.
  // 0.5, NaN and infinity are all false as a bool, and strings, even "12", give 0 and false.
  const ConversionCase cases[] = {
      {"null", Value(), 0, 0, false, "null"},
      {"true", Value(true), 1, 1, true, "true"},
      {"false", Value(false), 0, 0, false, "false"},
      {"int", Value(-12), -12, -12, true, "-12"},
      {"whole float", Value(1500.0), 1500, 1500, true, "1500"},
      {"float truncates toward zero", Value(-5.7), -5, -5.7, true, "-5.7"},
      {"half is false as a Bool", Value(0.5), 0, 0.5, false, "0.5"},
      {"float wraps to 32 bits", Value(4294967297.0), 1, 4294967297.0, true, "4294967297"},
      {"nan", Value(nan), 0, nan, false, "NaN"},
      {"infinity", Value(inf), 0, inf, false, "Infinity"},
      {"string", Value("12"), 0, 0, false, "12"},
      {"empty string", Value(""), 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.input.toInt(), c.asInt);
    // NaN never equals itself, so NaN rows are checked with isnan instead of EXPECT_EQ.
    if (std::isnan(c.asFloat)) {
      EXPECT_TRUE(std::isnan(c.input.toFloat()));
    } else {
      EXPECT_EQ(c.input.toFloat(), c.asFloat);
    }
    EXPECT_EQ(c.input.toBool(), c.asBool);
    EXPECT_EQ(c.input.text(), c.text);
  }
}

TEST(Value, NullStringIsNullAndDistinctFromEmpty) {
  EXPECT_TRUE(Value(runtime::String()).isNull());
  EXPECT_TRUE(Value(runtime::String("")).isString());
  EXPECT_TRUE(Value().toString().isNull());
  // A null string concatenates as the text null, which shows it is not treated as empty.
  EXPECT_EQ(runtime::String() + "x", "nullx");
}

TEST(Value, EqualityComparesNumbersByValueAndObjectsByIdentity) {
  auto a = runtime::make<runtime::Array>();
  auto b = runtime::make<runtime::Array>();
  // Int 1 and float 1.0 are equal, two distinct empty arrays are not, and null does not equal 0.
  EXPECT_TRUE(Value(1).equals(Value(1.0)));
  EXPECT_TRUE(Value("x").equals(Value(std::string("x"))));
  EXPECT_TRUE(Value(a).equals(Value(a)));
  EXPECT_FALSE(Value(a).equals(Value(b)));
  EXPECT_FALSE(Value().equals(Value(0)));
}

TEST(Value, StringFormsOfContainersAreReadableAndCycleSafe) {
  auto array = runtime::make<runtime::Array>(std::vector<Value>{Value(1), Value("a"), Value()});
  EXPECT_EQ(Value(array).text(), "[1,a,null]");
  auto anon = runtime::make<runtime::Anon>();
  anon->setField("b", Value(2));
  anon->setField("a", Value(true));
  // Fields print in the order they were added (b before a), not sorted by name.
  EXPECT_EQ(Value(anon).text(), "{b: 2, a: true}");
  array->push(Value(array));
  EXPECT_EQ(Value(array).text(), "[1,a,null,<cycle>]");
  array->items.clear();  // break the cycle so the test does not leak
}

TEST(Date, PrintsLocalTimeAndRefusesTimesOutsideTheCalendar) {
  auto local = runtime::Date::fromLocalString("2026-12-15 06:04:05");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->toString(), "2026-12-15 06:04:05");
  // A date with no time part is refused: only the full date-and-time text is read.
  EXPECT_EQ(runtime::Date::fromLocalString("2026-12-15"), nullptr);
  // 29 February is accepted in the leap year 2024; the loop below refuses it in 2023.
  ASSERT_TRUE(runtime::Date::fromLocalString("2024-02-29 23:59:59"));
  // Fields out of range are refused, not carried over into another date.
  for (const char* text : {"2020-13-45 99:99:9x", "2020-13-01 00:00:00", "2020-00-01 00:00:00", "2023-02-29 00:00:00",
                           "2020-04-31 00:00:00", "2020-01-00 00:00:00", "2020-01-01 24:00:00", "2020-01-01 00:60:00",
                           "2020-01-01 00:00:60", "2020-01-01 00:00:0x", "2020-01-01T00:00:00", "-020-01-01 00:00:00",
                           "2020-+1-01 00:00:00"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(runtime::Date::fromLocalString(text), nullptr);
  }
  // NaN, infinity and 1e300 milliseconds all print as Invalid Date rather than as a calendar time.
  for (double ms : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_EQ(runtime::Date(ms).toString(), "Invalid Date");
  }
}

TEST(Error, CarriesItsValueUnchanged) {
  auto payload = runtime::make<runtime::Anon>();
  try {
    runtime::throwValue(Value(payload));
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().objectValue(), payload);
  }
  try {
    runtime::throwInvalidCast();
  } catch (const runtime::Error& e) {
    // throwInvalidCast raises the same Error type, and its what() gives the text Invalid Cast.
    EXPECT_STREQ(e.what(), "Invalid Cast");
  }
}

}  // namespace

// Freeing a long chain of any container kind must not recurse once per link.
TEST(Containers, DeepChainsAreFreedWithoutRecursion) {
  // Each chain is 200000 links long, a length at which freeing by one recursive call per link
  // would be a stack risk.
  constexpr int kLinks = 200000;
  auto chainOf = [](auto wrap) {
    Value v;
    for (int i = 0; i < kLinks; ++i) v = wrap(v);
    return v;
  };
  // Each entry wraps the previous value in one container of its kind. In the ObjectMap row the
  // chain runs through keys rather than values.
  const std::pair<const char*, std::function<Value(const Value&)>> kinds[] = {
      {"Array", [](const Value& v) { return Value(runtime::make<runtime::Array>(std::vector<Value>{v})); }},
      {"Anon", [](const Value& v) {
         auto o = runtime::make<runtime::Anon>();
         o->setField("next", v);
         return Value(o);
       }},
      {"StringMap", [](const Value& v) {
         auto m = runtime::make<runtime::StringMap>();
         m->set("next", v);
         return Value(m);
       }},
      {"IntMap", [](const Value& v) {
         auto m = runtime::make<runtime::IntMap>();
         m->set(1, v);
         return Value(m);
       }},
      {"ObjectMap key", [](const Value& v) {
         auto m = runtime::make<runtime::ObjectMap>();
         m->set(v, Value(1));
         return Value(m);
       }},
      {"List", [](const Value& v) {
         auto l = runtime::make<runtime::List>();
         l->add(v);
         return Value(l);
       }},
  };
  for (const auto& [name, wrap] : kinds) {
    SCOPED_TRACE(name);
    Value chain = chainOf(wrap);
    // Dropping the only reference frees the whole chain here, and that step is the one under test.
    chain = Value();
  }
}

// Small objects are searched in order and larger ones through an index: both
// must find, overwrite and delete the same fields, keeping their order.
TEST(Containers, AnonymousObjectsFindFieldsBelowAndAboveTheIndexSize) {
  for (int count : {3, 9, 20}) {
    SCOPED_TRACE(count);
    auto o = runtime::make<runtime::Anon>();
    for (int i = 0; i < count; ++i) o->setField("f" + std::to_string(i), Value(i));
    // Overwriting f1 must not add a field: the size check right after still sees count fields.
    o->setField("f1", Value(100));
    EXPECT_EQ(o->fields().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(o->getField("f1").intValue(), 100);
    EXPECT_EQ(o->getField("f" + std::to_string(count - 1)).intValue(), count - 1);
    EXPECT_FALSE(o->hasField("missing"));
    // After f0 is deleted, f1 is first, so the remaining fields keep their order.
    EXPECT_TRUE(o->deleteField("f0"));
    EXPECT_FALSE(o->hasField("f0"));
    EXPECT_EQ(o->fields().front().first, "f1");
    EXPECT_EQ(o->getField("f2").intValue(), 2);
    // A field added after a deletion goes to the end, and lookup finds it on every path.
    o->setField("last", Value(1));
    EXPECT_EQ(o->fields().back().first, "last");
    EXPECT_TRUE(o->hasField("last"));
  }
}
