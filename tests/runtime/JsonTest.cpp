/*
 * Checks Json::parse and Json::stringify through runtime values. Parsed objects become Anon with
 * fields in first-seen key order, and numbers split into Int or Float by range. Malformed input
 * raises a runtime Error whose message starts "Invalid JSON: ". Stringify writes compact text,
 * turns non-finite numbers into null and cuts cycles. A separate test checks that Date renders
 * out-of-range times as "Invalid Date".
 */
#include "runtime/Json.h"

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"

#include <gtest/gtest.h>

#include <cmath>


namespace {

using runtime::Json;
using runtime::String;
using runtime::Value;

// Returns the message of the runtime Error that parsing raises, or a marker text when parsing
// succeeds.
std::string raised(const String& text) {
  try {
    Json::parse(text);
  } catch (const runtime::Error& e) {
    return e.value().text();
  }
  return "<nothing raised>";
}

TEST(Json, ParsesIntoDynamicValues) {
  // 4294967296 is 2^32, outside the 32-bit integer range, so it must come back as Float. Key b
  // appears twice.
  Value v = Json::parse(R"({"b":true,"i":7,"big":4294967296,"f":2.5,"s":"x\u00e9","n":null,"a":[1,"2"],"o":{"k":1},"b":false})");
  auto o = v.as<runtime::Anon>();
  ASSERT_TRUE(o);
  // The repeated b keeps its first position in the order, while its value is the later false.
  EXPECT_EQ(o->fieldNames(), (std::vector<std::string>{"b", "i", "big", "f", "s", "n", "a", "o"}));
  EXPECT_FALSE(o->getField("b").boolValue()) << "a repeated key keeps its last value";
  EXPECT_TRUE(o->getField("i").isInt());
  EXPECT_TRUE(o->getField("big").isFloat());
  EXPECT_DOUBLE_EQ(o->getField("f").floatValue(), 2.5);
  EXPECT_EQ(o->getField("s").text(), "x\xc3\xa9");
  EXPECT_TRUE(o->hasField("n"));
  EXPECT_TRUE(o->getField("n").isNull());
  auto a = o->getField("a").as<runtime::Array>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->get(1).text(), "2");
  EXPECT_EQ(runtime::getField(o->getField("o"), "k").intValue(), 1);
}

TEST(Json, RefusesWhatIsNotJson) {
  for (const char* text : {"", "{", "[1,]", "{'a':1}", "nul", "1 2"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(raised(text).starts_with("Invalid JSON: ")) << raised(text);
  }
  EXPECT_EQ(raised(String()), "Invalid JSON: no text");
  // 100000 nested brackets are refused with a depth message rather than parsed.
  EXPECT_EQ(raised(std::string(100000, '[') + std::string(100000, ']')), "Invalid JSON: nested too deep");
}

TEST(Json, StringifiesCompactlyAndSafely) {
  auto o = runtime::make<runtime::Anon>();
  o->setField("z", Value(1));
  o->setField("a", Value(runtime::make<runtime::Array>(std::vector<Value>{Value(), Value(true), Value(0.5), Value("q\"")})));
  // Infinity has no JSON number form and is written as null.
  o->setField("inf", Value(1.0 / 0.0));
  o->setField("self", Value(o));  // a cycle is cut, not followed
  EXPECT_EQ(Json::stringify(Value(o)), R"({"z":1,"a":[null,true,0.5,"q\""],"inf":null,"self":null})");
  EXPECT_EQ(Json::stringify(Value(std::string("\xff"))), "\"\xef\xbf\xbd\"");
  EXPECT_EQ(Json::parse(Json::stringify(Value(o))).as<runtime::Anon>()->getField("z").intValue(), 1);
  // Deleting self drops the object's reference to itself before the test ends.
  o->deleteField("self");
}

}  // namespace

namespace {

// Found through the manifest fuzz target: a decoded date of NaN milliseconds
// used as an asset id.
TEST(DateText, OutOfRangeTimesHaveNoCalendarForm) {
  for (double ms : {std::nan(""), 1.0 / 0.0, -1.0 / 0.0, 1e300}) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(runtime::make<runtime::Date>(ms)->toString(), "Invalid Date");
  }
  // Time 0 formats to a calendar text of exactly 19 characters.
  EXPECT_EQ(runtime::make<runtime::Date>(0.0)->toString().size(), 19u);
}

}  // namespace
