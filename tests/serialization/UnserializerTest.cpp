/*
 * Pins the reader's text format token by token: scalars, strings and their escapes, every
 * container kind, class instances and enum values, and the exact error text and position for each
 * malformed input. The fixture registers the test classes. decode turns any text into either a
 * printed dump or the error value, and releases what the read made in both cases. Further tests
 * pin where the position stops, how string and object caches are shared across successive reads,
 * how resolvers are asked for classes and enums, depth and size limits, and the fields a reader
 * exposes by name.
 */
#include "serialization/Unserializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/Reflection.h"
#include "serialization/DefaultResolver.h"
#include "serialization/NullResolver.h"
#include "serialization/ValuePrinter.h"
#include "support/SerialTestClasses.h"

using runtime::Value;
using serialization::Unserializer;
using serialization::ValuePrinter;

namespace {

class UnserializerTest : public ::testing::Test {
 protected:
  void SetUp() override { serialtest::registerClasses(); }

  // The dump of the decoded value, or "error: " and the error value.
  // Cyclic results are emptied after printing.
  static std::string decode(const std::string& text) {
    // create, rather than run, keeps hold of the reader, so its values can still be released after
    // unserialize throws.
    auto reader = Unserializer::create(runtime::String(text));
    std::string printed;
    try {
      printed = ValuePrinter::toString(reader->unserialize());
    } catch (const runtime::Error& e) {
      printed = "error: " + e.value().text();
    }
    // Runs on success and failure alike. Printing comes first because releasing empties cyclic
    // results.
    reader->releaseValues(Value());
    return printed;
  }
};

// Both columns are string views so that a case can carry an embedded NUL byte, as the nul-byte
// failure row does.
struct Case {
  const char* name;
  std::string_view input;
  std::string_view expected;
};

TEST_F(UnserializerTest, ScalarsAndStrings) {
  // Ints wrap into 32 bits: 2147483648 becomes -2147483648, and 4294967297 (2^32 + 1) becomes 1. A
  // token with no digits reads as 0, so ix and i--5 both give 0. A string's length counts the
  // escaped text, so y5:a%20b spans five characters and yields three bytes.
  const Case cases[] = {
      {"null", "n", "null"},
      {"zero", "z", "0"},
      {"int", "i-12", "-12"},
      {"true", "t", "true"},
      {"false", "f", "false"},
      {"int wraps to 32 bits", "i2147483648", "-2147483648"},
      {"int wraps past 2^32", "i4294967297", "1"},
      {"int without digits", "ix", "0"},
      {"only the first minus is a sign", "i--5", "0"},
      {"nan", "k", "nan"},
      {"negative infinity", "m", "-inf"},
      {"positive infinity", "p", "inf"},
      {"float with exponent", "d1.5e3", "1500.0"},
      {"float run with a comma", "d1.5,2", "1.5"},
      {"float without a number", "dx", "nan"},
      {"float with a leading dot", "d.5", "0.5"},
      {"float with a plus sign", "d+5", "5.0"},
      {"float with two signs", "d+-5", "nan"},
      {"float overflow", "d1e999", "inf"},
      {"float underflow", "d-1e-999", "-0.0"},
      {"negative zero", "d-0", "-0.0"},
      {"dangling exponent", "d1e", "1.0"},
      {"trailing dot", "d1.", "1.0"},
      {"second dot ends the number", "d1.5.3", "1.5"},
      {"plain decimal rounds correctly", "d-123.45", "-123.45"},
      {"fifteen digits", "d0.123456789012345", "0.123456789012345"},
      {"more digits than the fast path", "d3.14159265358979323846", "3.141592653589793"},
      {"digits then exponent", "d12.5e-1", "1.25"},
      {"string", "y5:hello", "\"hello\""},
      {"percent escape", "y5:a%20b", "\"a b\""},
      {"plus is a space", "y3:a+b", "\"a b\""},
      {"percent too near the end", "y2:%4", "\"%4\""},
      {"non-hex digits count as 0", "y3:%zz", "\"\\u0000\""},
      {"bytes pass unconverted", "y6:%C3%A9", "\"\xC3\xA9\""},
      {"empty string", "y0:", "\"\""},
      {"text after the value is not read", "i5garbage", "5"},
  };
  // Floats that are not numbers give NaN rather than an error. d1.5,2 and d1.5.3 both give 1.5, a
  // dangling e or trailing dot is ignored, and overflow goes to infinity while underflow keeps the
  // sign as -0.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(std::string(c.input)), c.expected);
  }
}

TEST_F(UnserializerTest, Containers) {
  // u3 stands for three nulls, so ai1i2u3i4h gives six items, and counts below 1 add none. Int map
  // keys are written as :key before each value and print sorted. String map keys take the key's
  // string form, so int 7 becomes "7".
  const Case cases[] = {
      {"repeated string", "ay5:helloR0h", "[\"hello\", \"hello\"]"},
      {"null runs", "ai1i2u3i4h", "[1, 2, null, null, null, 4]"},
      {"run counts below 1 add nothing", "au0u-3i1h", "[1]"},
      {"empty array", "ah", "[]"},
      {"array holding itself", "ar0h", "[<cycle>]"},
      {"shared object", "aoy1:xi1gr1h", "[{x: 1}, {x: 1}]"},
      {"object", "oy1:ai1y1:bzg", "{a: 1, b: 0}"},
      {"integer key names a field", "oi5i1g", "{5: 1}"},
      {"later value wins", "oy1:ai1R0i2g", "{a: 2}"},
      {"int map", "q:1i10:2i20h", "IntMap{1: 10, 2: 20}"},
      {"int map sorted", "q:-5i1:3i2h", "IntMap{-5: 1, 3: 2}"},
      {"empty int map", "qh", "IntMap{}"},
      {"string map keys by string form", "by1:bi2y1:ai1i7nh", "StringMap{\"7\": null, \"a\": 1, \"b\": 2}"},
      {"object map numbers equal across kinds", "Mi1zd1ty1:anh", "ObjectMap{1: true, \"a\": null}"},
      {"object map objects by identity", "Mogi1ogi2r1i3h", "ObjectMap{{}: 3, {}: 2}"},
      {"list", "li1nh", "List[1, null]"},
      {"four characters are three bytes", "s4:AAAA", "Bytes(000000)"},
      {"two characters are one byte", "s2:AQ", "Bytes(01)"},
      {"a lone character is skipped", "s1:A", "Bytes()"},
      {"the last two of the alphabet", "s4:%:%:", "Bytes(fbffbf)"},
      {"all ones", "s4:::::", "Bytes(ffffff)"},
      {"three characters are two bytes", "s3:AQE", "Bytes(0101)"},
      {"date from milliseconds", "v1500", "Date(1500)"},
      {"date without a number", "vx", "Date(nan)"},
      {"class", "Ay16:serialtest.Point", "Class(serialtest.Point)"},
      {"enum", "By13:serialtest.Op", "Enum(serialtest.Op)"},
  };
  // Bytes use the alphabet checked as BASE64 further down: four characters give three bytes, three
  // give two, two give one, and a lone trailing character gives none. In Mogi1ogi2r1i3h the map is
  // object 0 and the two keys are 1 and 2. r1 names the first key again, so its value becomes 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(std::string(c.input)), c.expected);
  }
}

TEST_F(UnserializerTest, InstancesAndEnumValues) {
  // Instance fields convert to their declared types: x from 2.7 truncates to 2, and label from int
  // 5 becomes "5". A value of the wrong class, such as an anonymous object for next, leaves null,
  // and the float 1.9 in codes becomes 1.
  const Case cases[] = {
      {"fields converted to their types", "cy16:serialtest.Pointy1:xd2.7y5:labeli5g",
       "serialtest.Point{x: 2, y: 0, label: \"5\"}"},
      {"fields not written keep blank", "cy16:serialtest.Pointg", "serialtest.Point{x: 0, y: 0, label: null}"},
      {"base fields first", "cy17:serialtest.Point3y1:zd1.5y1:xi1g", "serialtest.Point3{x: 1, y: 0, label: null, z: 1.5}"},
      {"class field takes only its class", "cy15:serialtest.Nodey4:nextogy5:codesad1.9i2hg",
       "serialtest.Node{name: null, next: null, data: null, codes: [1, 2]}"},
      {"class field takes its class", "cy15:serialtest.Nodey4:nextcR0y4:datapgg",
       "serialtest.Node{name: null, next: serialtest.Node{name: null, next: null, data: inf, codes: null}, data: null, "
       "codes: null}"},
      {"field names by string reference, the later write kept", "acy16:serialtest.Pointy1:xi1gcR0R1i2R1i3gh",
       "[serialtest.Point{x: 1, y: 0, label: null}, serialtest.Point{x: 3, y: 0, label: null}]"},
      {"enum by name", "wy13:serialtest.Opy4:Move:2i1i2", "serialtest.Op.Move(1, 2)"},
      {"constructor names by string reference", "awy13:serialtest.Opy4:Wrap:1zwR0R1:1i1wR0y4:Stop:0wR0R2:0h",
       "[serialtest.Op.Wrap(0), serialtest.Op.Wrap(1), serialtest.Op.Stop, serialtest.Op.Stop]"},
      {"enum by index", "jy13:serialtest.Op:2:1z", "serialtest.Op.Wrap(0)"},
      {"enum by index, separator not checked", "jy13:serialtest.Op?0:0", "serialtest.Op.Stop"},
      {"enum with an object argument", "wy13:serialtest.Opy4:Wrap:1oy1:aahg", "serialtest.Op.Wrap({a: []})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(std::string(c.input)), c.expected);
  }
  // Reading Stop by index 0 yields the same constant create returns, so argument-free enum values
  // keep their identity across reads.
  Value stop = Unserializer::run("jy13:serialtest.Op:0:0");
  EXPECT_EQ(stop.objectValue(), serialtest::op().create("Stop"));
}

TEST_F(UnserializerTest, Failures) {
  // For text cut short, the position is the text length and the character part of the message is
  // empty. A date given where a name is expected is turned into its text, so an invalid date names
  // the enum "Invalid Date". C reads content through the class's own member, so Point, which lacks
  // it, raises the runtime's missing-member error.
  const Case cases[] = {
      {"unknown token", "X", "Invalid char X at position 0"},
      {"empty text", "", "Invalid char  at position 0"},
      {"unterminated array", "a", "Invalid char  at position 1"},
      {"unterminated list", "li1", "Invalid char  at position 3"},
      {"unterminated string map", "by1:ai1", "Invalid char  at position 7"},
      {"unterminated object map", "Mnn", "Invalid char  at position 3"},
      {"object end where a value is expected", "g", "Invalid char g at position 0"},
      {"array end where a value is expected", "h", "Invalid char h at position 0"},
      {"null run where a value is expected", "u3", "Invalid char u at position 0"},
      {"nul byte inside the text", std::string_view("a\0h", 3), std::string_view("Invalid char \0 at position 1", 28)},
      {"string longer than the text", "y9:hello", "Invalid string length"},
      {"string without colon", "y5hello", "Invalid string length"},
      {"negative string length", "y-1:", "Invalid string length"},
      {"string reference past the cache", "ay5:helloR1h", "Invalid string reference"},
      {"negative string reference", "R-1", "Invalid string reference"},
      {"reference past the cache", "r0", "Invalid reference"},
      {"negative reference", "ar-1h", "Invalid reference"},
      {"null key", "ony1:ag", "Invalid object key"},
      {"object running out", "oy1:ai1", "Invalid object"},
      {"lone int map", "q", "Invalid IntMap format"},
      {"int map running out", "q:1i10", "Invalid IntMap format"},
      {"int map bad separator", "q:1i10x", "Invalid IntMap format"},
      {"bytes longer than the text", "s8:AAAA", "Invalid bytes length"},
      {"bytes without colon", "s4AAAA", "Invalid bytes length"},
      {"negative bytes length", "s-1:", "Invalid bytes length"},
      {"unknown class", "cy3:Badg", "Class not found Bad"},
      {"unknown class by a null name", "cng", "Class not found null"},
      {"undeclared field", "cy16:serialtest.Pointy2:zzi1g", "Invalid field:zz"},
      {"integer key on an instance", "cy16:serialtest.Pointi5i1g", "Invalid field:5"},
      {"undeclared field by a string reference", "ay2:zzcy16:serialtest.PointR0i1gh", "Invalid field:zz"},
      {"a field name of one class on another", "acy16:serialtest.Pointy1:xi1gcy15:serialtest.NodeR1i2gh",
       "Invalid field:x"},
      {"an enum is no class", "Ay13:serialtest.Op", "Class not found serialtest.Op"},
      {"a class is no enum", "By16:serialtest.Point", "Enum not found serialtest.Point"},
      {"unknown enum", "wy3:Bady4:Stop:0", "Enum not found Bad"},
      {"enum index out of range", "jy13:serialtest.Op:9:0", "Unknown enum index serialtest.Op@9"},
      {"negative enum index", "jy13:serialtest.Op:-1:0", "Unknown enum index serialtest.Op@-1"},
      {"enum without colon", "wy13:serialtest.Opy4:Stopx", "Invalid enum format"},
      {"enum argument count", "wy13:serialtest.Opy4:Move:1i1", "Invalid number of constructor arguments for serialtest.Op.Move"},
      {"enum constructor name", "wy13:serialtest.Opy4:Nope:0", "No such constructor Nope in enum serialtest.Op"},
      {"enum constructor name by string reference", "ay4:Nopewy13:serialtest.OpR0:0h",
       "No such constructor Nope in enum serialtest.Op"},
      {"custom data without the member", "Cy16:serialtest.Pointg", "Invalid call to missing member hxUnserialize"},
      {"custom data not followed by g", "Cy17:serialtest.Customi5x", "Invalid custom data"},
      {"thrown value", "xy4:oops", "oops"},
      {"nulls past the memory budget", "au2000000000h", "Too many nulls at position 12"},
      {"nulls add up", "au3000000u3000000h", "Too many nulls at position 17"},
      {"malformed date text", "v2024-xx-01 00:00:00", "Invalid date format"},
      {"date text cut by the end", "v2024-01", "Invalid date format"},
      {"a date without a time as a name", "wvxy1:a:0", "Enum not found Invalid Date"},
      {"a far date as a name", "wv1e300y1:a:0", "Enum not found Invalid Date"},
  };
  // Null runs are charged to a budget per read. Two runs of 3000000 fail together, although
  // 4000000 plus 1000000 reads below, because 6000000 exceeds what those 5000000 stay within.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(std::string(c.input)), "error: " + std::string(c.expected));
  }
}

TEST_F(UnserializerTest, InvalidCharSetsThePositionBack) {
  auto reader = Unserializer::create("i1X");
  EXPECT_EQ(reader->unserialize().intValue(), 1);
  EXPECT_THROW(reader->unserialize(), runtime::Error);
  // After an invalid character the position is set back onto it (2), not past it.
  EXPECT_EQ(reader->pos, 2);
}

TEST_F(UnserializerTest, PositionAfterTheValue) {
  struct PosCase {
    const char* input;
    std::int32_t pos;
  };
  // Worked positions: i--5 stops after the first minus (2). s1:A consumes its lone character (4),
  // y2:%4 both of its characters (5), and d1.5,2 the whole run including the comma (6). A text
  // date consumes its 19 characters after v, ending at 20.
  const PosCase cases[] = {{"i--5", 2}, {"ix", 1}, {"d1.5,2", 6}, {"dx", 1}, {"s1:A", 4}, {"y2:%4", 5}, {"v1.5e3x", 6},
                           {"v2024-01-02 03:04:05x", 20}, {"i5garbage", 2}};
  for (const PosCase& c : cases) {
    SCOPED_TRACE(c.input);
    auto reader = Unserializer::create(c.input);
    reader->unserialize();
    EXPECT_EQ(reader->pos, c.pos);
  }
}

TEST_F(UnserializerTest, ValuesFollowingEachOtherShareTheCaches) {
  // The string a takes no object index, so the object read second is object 0. The later R0 names
  // a from the first call, and r0 names that object.
  auto reader = Unserializer::create("y1:aoy1:bzgR0r0");
  EXPECT_EQ(reader->unserialize().text(), "a");
  Value object = reader->unserialize();
  EXPECT_EQ(reader->unserialize().text(), "a");
  EXPECT_EQ(reader->unserialize().objectValue(), object.objectValue());
}

TEST_F(UnserializerTest, DateTextOutOfRangeIsRefused) {
  EXPECT_EQ(decode("v2020-13-45 99:99:9x"), "error: Invalid date format");
  EXPECT_EQ(decode("v2023-02-29 00:00:00"), "error: Invalid date format");
}

TEST_F(UnserializerTest, LocalDateText) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  // Forcing UTC pins the local-time text to one millisecond count. The previous TZ, or its
  // absence, is restored afterwards.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2024-01-02 03:04:05 UTC is 1704164645 seconds after the epoch, hence 1704164645000 ms.
  EXPECT_EQ(decode("v2024-01-02 03:04:05"), "Date(1704164645000)");
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Containers take their index before their content, enum values after their
// arguments, dates and byte arrays when complete; strings take none.
TEST_F(UnserializerTest, ObjectCacheOrder) {
  auto items = [](const char* text) { return Unserializer::run(text).as<runtime::Array>()->items; };

  auto shared = items("aoy1:xi1gr1h");
  EXPECT_EQ(shared[0].objectValue(), shared[1].objectValue());

  // The outer array is object 0 and Wrap's argument object is 1. The Wrap value takes 2 only after
  // its argument, so r1 and r2 name them in that order.
  auto withEnum = items("ajy13:serialtest.Op:2:1oy1:xi1gr1r2h");
  auto wrap = withEnum[0].as<runtime::EnumValue>();
  ASSERT_TRUE(wrap);
  EXPECT_EQ(withEnum[1].objectValue(), wrap->args[0].objectValue());
  EXPECT_EQ(withEnum[2].objectValue(), wrap);

  // The bytes value takes index 1 and the date index 2, each once it is complete.
  auto leaves = items("as1:Av1r1r2h");
  EXPECT_EQ(leaves[2].objectValue(), leaves[0].objectValue());
  EXPECT_EQ(leaves[3].objectValue(), leaves[1].objectValue());

  // The string a takes no index, so the object after it is entry 1.
  auto strings = items("ay1:aoy1:bzgr1h");
  EXPECT_EQ(strings[2].objectValue(), strings[1].objectValue());

  auto self = Unserializer::run("ar0h").as<runtime::Array>();
  EXPECT_EQ(self->items[0].objectValue(), self);
  // Clearing the self-holding array breaks its cycle.
  self->items.clear();
}

TEST_F(UnserializerTest, NullResolverFindsNothing) {
  const Case cases[] = {
      {"c", "cy16:serialtest.Pointg", "Class not found serialtest.Point"},
      {"C", "Cy17:serialtest.Customi1g", "Class not found serialtest.Custom"},
      {"A", "Ay16:serialtest.Point", "Class not found serialtest.Point"},
      {"w", "wy13:serialtest.Opy4:Stop:0", "Enum not found serialtest.Op"},
      {"j", "jy13:serialtest.Op:0:0", "Enum not found serialtest.Op"},
      {"B", "By13:serialtest.Op", "Enum not found serialtest.Op"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = Unserializer::create(c.input);
    // A null resolver is replaced by the shared NullResolver. Every token that names a class or
    // enum then fails with not found, whether it comes by name or by index.
    reader->setResolver(Value());
    EXPECT_EQ(reader->resolver.objectValue(), serialization::NullResolver::get());
    try {
      reader->unserialize();
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.value().text(), c.expected);
    }
  }
}

TEST_F(UnserializerTest, AnyObjectAnsweringByNameIsAResolver) {
  int calls = 0;
  auto resolver = runtime::make<runtime::Anon>();
  // The resolver is a plain anonymous object whose resolveClass field the reader calls by name.
  // This function counts its calls and maps only "P" to Point; the second instance names P through
  // R0.
  resolver->setField("resolveClass", Value(runtime::makeFunction([&](const runtime::Function::Args& args) {
                       ++calls;
                       if (args[0].text() != "P") return Value();
                       return Value(runtime::registry().classObject(runtime::registry().findClass("serialtest.Point")));
                     })));
  auto reader = Unserializer::create("acy1:Py1:xi3gcR0R1i4gh");
  reader->setResolver(Value(resolver));
  Value v = reader->unserialize();
  EXPECT_EQ(ValuePrinter::toString(v),
            "[serialtest.Point{x: 3, y: 0, label: null}, serialtest.Point{x: 4, y: 0, label: null}]");
  EXPECT_EQ(calls, 2);  // asked on every use

  // Without resolveEnum the first enum token fails with the runtime's error.
  auto enums = Unserializer::create("By13:serialtest.Op");
  enums->setResolver(Value(resolver));
  try {
    enums->unserialize();
    ADD_FAILURE() << "no error";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "Invalid call to missing member resolveEnum");
  }
}

// A pure function is asked once per string-cache entry; the function a
// resolver holds is looked at on every use, so a replaced one is asked again.
TEST_F(UnserializerTest, PureResolverFunctionsAreAskedOncePerName) {
  auto classOf = [](const char* name) {
    return Value(runtime::registry().classObject(runtime::registry().findClass(name)));
  };
  auto resolver = runtime::make<runtime::Anon>();
  int firstCalls = 0;
  int secondCalls = 0;
  auto second = runtime::makePureFunction([&](const runtime::Function::Args&) {
    ++secondCalls;
    return classOf("serialtest.Point3");
  });
  auto first = runtime::makePureFunction([&](const runtime::Function::Args& args) {
    // The second call swaps the resolver's function, so later lookups see a new function and do
    // not reuse the old one's answer.
    if (++firstCalls == 2) resolver->setField("resolveClass", Value(second));
    return args[0].text() == "P" ? classOf("serialtest.Point") : Value();
  });
  resolver->setField("resolveClass", Value(first));

  std::string points = "acy1:Py1:xi1gcR0R1i2gcR0R1i3gcR0R1i4gh";
  auto reader = Unserializer::create(runtime::String(points));
  reader->setResolver(Value(resolver));
  // Points 1 and 2 come from the first function (the literal P, then the first R0). Points 3 and 4
  // are Point3: the replacement is asked for point 3, and that answer serves point 4.
  EXPECT_EQ(ValuePrinter::toString(reader->unserialize()),
            "[serialtest.Point{x: 1, y: 0, label: null}, serialtest.Point{x: 2, y: 0, label: null}, "
            "serialtest.Point3{x: 3, y: 0, label: null, z: 0.0}, serialtest.Point3{x: 4, y: 0, label: null, z: 0.0}]");
  // The name as written, then its entry; the new function once for the entry.
  EXPECT_EQ(firstCalls, 2);
  EXPECT_EQ(secondCalls, 1);
}

TEST_F(UnserializerTest, ClassesReadingTheirOwnContent) {
  // Custom reads its own content: the object after the class name becomes its value, and a closing
  // g must follow.
  auto custom = Unserializer::run("Cy17:serialtest.Customoy1:ai1gg").as<serialtest::Custom>();
  ASSERT_TRUE(custom);
  EXPECT_EQ(ValuePrinter::toString(custom->value), "{a: 1}");
}

TEST_F(UnserializerTest, NestingIsBounded) {
  const int max = Unserializer::MAX_DEPTH;
  // max arrays, opened and closed, is the deepest plain nesting that reads.
  std::string deepest = std::string(max, 'a') + std::string(max, 'h');
  EXPECT_EQ(decode(deepest).substr(0, 3), "[[[");
  // One level more fails at position max, before any closing h is looked at, so a million unclosed
  // arrays fail at the same position.
  EXPECT_EQ(decode(std::string(max + 1, 'a') + std::string(max + 1, 'h')),
            "error: Nesting too deep at position " + std::to_string(max));
  EXPECT_EQ(decode(std::string(1000000, 'a')), "error: Nesting too deep at position " + std::to_string(max));
  // An object counts as a level like an array, so max - 1 arrays around an object holding an array
  // is one level too many.
  EXPECT_EQ(decode(std::string(max - 1, 'a') + "oy1:xahg" + std::string(max - 1, 'h')),
            "error: Nesting too deep at position " + std::to_string(max));

  // A chain built with back-references: each array holds the one before it.
  auto chain = [](int links) {
    std::string text = "aah";
    // Every array after the first holds a reference to the previous one, so depth is counted
    // through references. The chain of arrays reached through them makes chain(max) one level too
    // deep.
    for (int i = 1; i < links; ++i) text += "ar" + std::to_string(i) + "h";
    return text + "h";
  };
  EXPECT_EQ(decode(chain(max - 1)).substr(0, 3), "[[]");
  EXPECT_EQ(decode(chain(max)).substr(0, 31), "error: Nesting too deep at posi");
}

// A reference back to a container still being read makes a cycle: every path
// around it counts, and so does everything the cycle reaches.
TEST_F(UnserializerTest, NestingIsBoundedThroughReferencesToOpenContainers) {
  const int max = Unserializer::MAX_DEPTH;
  auto nested = [](int n, const std::string& inner) { return std::string(n, 'a') + inner + std::string(n, 'h'); };
  // The cycle itself: arrays as deep as reading allows around one reference
  // to the outermost, and around one to an inner array.
  EXPECT_EQ(decode("a" + nested(max - 2, "r0") + "h").substr(0, 3), "[[[");
  EXPECT_EQ(decode("a" + nested(max - 2, "r500") + "h").substr(0, 3), "[[[");
  // [A, B]: A's innermost array refers to the top, so it reaches B through it.
  EXPECT_EQ(decode("a" + nested(600, "r0") + nested(600, "") + "h").substr(0, 31), "error: Nesting too deep at posi");
  EXPECT_EQ(decode("a" + nested(400, "r0") + nested(400, "") + "h").substr(0, 3), "[[[");

  // Found by hand: links [A_k, B_k] where A_k's innermost array refers to the
  // link and B_k's to the innermost array of A_(k-1): each link alone is
  // within the limit as counted before, chained they were 40,000 deep.
  std::string text = "a";
  int slot = 1;
  int previous = -1;
  for (int k = 0; k < 40; ++k) {
    // slot tracks object indices. link is the link array's index, A's 990 arrays follow, inner is
    // A's innermost array, and B's 990 arrays come after it.
    int link = slot++;
    slot += 990;
    int inner = slot - 1;
    text += "a" + nested(990, "r" + std::to_string(link));
    slot += 990;
    text += nested(990, previous < 0 ? "" : "r" + std::to_string(previous)) + "h";
    previous = inner;
  }
  text += "h";
  EXPECT_EQ(decode(text).substr(0, 31), "error: Nesting too deep at posi");
}

TEST_F(UnserializerTest, ReachableByName) {
  const runtime::ClassInfo* cls = runtime::registry().findClass("serialization.Unserializer");
  ASSERT_TRUE(cls);
  Value reader(cls->construct({Value("i7y1:a")}));
  // length counts the 6 bytes of i7y1:a. After 7 is read the position is 2, at the y.
  EXPECT_EQ(runtime::getField(reader, "length").intValue(), 6);
  EXPECT_EQ(runtime::callMethod(reader, "unserialize").intValue(), 7);
  EXPECT_EQ(runtime::getField(reader, "pos").intValue(), 2);
  EXPECT_EQ(runtime::callMethod(reader, "unserialize").text(), "a");
  // The string a lands in scache, the string cache; cache holds objects only.
  EXPECT_EQ(runtime::getField(reader, "scache").text(), "[a]");
  EXPECT_EQ(runtime::getField(reader, "buf").text(), "i7y1:a");
  EXPECT_TRUE(runtime::getField(reader, "cache").as<runtime::Array>());
  EXPECT_TRUE(runtime::getField(reader, "resolver").as<serialization::DefaultResolver>());

  runtime::setField(reader, "buf", Value("-12x"));
  runtime::setField(reader, "pos", Value(0));
  // readDigits reads a signed integer from the current position, here -12, stopping at the x.
  EXPECT_EQ(runtime::callMethod(reader, "readDigits").intValue(), -12);
  runtime::setField(reader, "buf", Value("2.5e1,"));
  runtime::setField(reader, "pos", Value(0));
  // readFloat reads 2.5e1 as 25 and moves past the comma, to 6.
  EXPECT_EQ(runtime::callMethod(reader, "readFloat").floatValue(), 25.0);
  EXPECT_EQ(runtime::getField(reader, "pos").intValue(), 6);

  auto target = runtime::make<runtime::Anon>();
  Value fields(cls->construct({Value("y1:ai1g")}));
  // Reads name-value pairs up to g into the given object, which need not be one the reader made.
  runtime::callMethod(fields, "unserializeObject", {Value(target)});
  EXPECT_EQ(target->getField("a").intValue(), 1);

  Value args(cls->construct({Value(":2i1i2")}));
  Value ops(runtime::registry().enumObject(&serialtest::op()));
  // Reads the :count and the arguments for the named constructor; the result prints as Move(1,2).
  EXPECT_EQ(runtime::callMethod(args, "unserializeEnum", {ops, Value("Move")}).text(), "Move(1,2)");

  Value resolver = runtime::getField(reader, "resolver");
  // The default resolver finds classes only through resolveClass and enums only through
  // resolveEnum, and gives null when the kind does not match.
  EXPECT_EQ(runtime::callMethod(resolver, "resolveClass", {Value("serialtest.Point")}).text(), "serialtest.Point");
  EXPECT_TRUE(runtime::callMethod(resolver, "resolveClass", {Value("serialtest.Op")}).isNull());
  EXPECT_EQ(runtime::callMethod(resolver, "resolveEnum", {Value("serialtest.Op")}).text(), "serialtest.Op");
  EXPECT_TRUE(runtime::callMethod(resolver, "resolveEnum", {Value("serialtest.Point")}).isNull());

  EXPECT_EQ(runtime::callValue(runtime::getStatic(cls, "run"), {Value("i5")}).intValue(), 5);
  EXPECT_EQ(runtime::getStatic(cls, "BASE64").text(),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:");
  // A bytes read comes before CODES is fetched, so the table has been used by a read when it is
  // checked.
  Unserializer::run("s0:");
  auto codes = runtime::getStatic(cls, "CODES").as<runtime::IntArray>();
  ASSERT_TRUE(codes);
  // CODES maps each character to its index in BASE64, so % is 62, : is 63 and B is 1.
  EXPECT_EQ(codes->items['%'], 62);
  EXPECT_EQ(codes->items[':'], 63);
  EXPECT_EQ(codes->items['B'], 1);
  // initCodes builds the same table afresh.
  auto built = runtime::callValue(runtime::getStatic(cls, "initCodes")).as<runtime::IntArray>();
  EXPECT_EQ(built->items, codes->items);

  // A cleared default resolver is made again by the next reader.
  Value before = runtime::getStatic(cls, "DEFAULT_RESOLVER");
  runtime::setStatic(cls, "DEFAULT_RESOLVER", Value());
  auto fresh = Unserializer::create("n");
  EXPECT_TRUE(fresh->resolver.as<serialization::DefaultResolver>());
  // The new reader stores the resolver it made back into DEFAULT_RESOLVER, so readers made after
  // it share that one.
  EXPECT_EQ(runtime::getStatic(cls, "DEFAULT_RESOLVER").objectValue(), fresh->resolver.objectValue());
  EXPECT_NE(fresh->resolver.objectValue(), before.objectValue());

  const runtime::ClassInfo* nullCls = runtime::registry().findClass("serialization.NullResolver");
  ASSERT_TRUE(nullCls);
  EXPECT_EQ(runtime::getStatic(nullCls, "instance").objectValue(), serialization::NullResolver::get());
}

TEST_F(UnserializerTest, ByNameFieldsStayInsideTheText) {
  auto reader = Unserializer::create("y9:abc");
  // Fields set by name can disagree with the text. A length past the end and a negative position
  // must both raise errors.
  reader->length = 1000;  // longer than the text
  EXPECT_THROW(reader->unserialize(), runtime::Error);
  reader->pos = -5;
  EXPECT_THROW(reader->unserialize(), runtime::Error);
  // Null caches are made again on demand: the read below resolves both a string reference and a
  // self-reference.
  reader->cache = nullptr;
  reader->scache = nullptr;
  reader->pos = 0;
  reader->buf = "ay1:aR0r0h";
  reader->length = 10;
  EXPECT_EQ(ValuePrinter::toString(reader->unserialize()), "[\"a\", \"a\", <cycle>]");
  // Releasing breaks the cycle that the read made.
  reader->releaseValues(Value());
}

// A failed read empties what it made, so that cycles among partly built values
// are freed (the leak checker of the sanitizer build sees the rest); values the
// error value reaches stay whole.
TEST_F(UnserializerTest, FailedReadsReleaseTheirValues) {
  // Array 0 holds object 1, whose field s refers back to the array, then r1, then array 2 holding
  // itself; the X then fails the read.
  auto reader = Unserializer::create("aoy1:sr0gr1ar2hX");
  EXPECT_THROW(reader->unserialize(), runtime::Error);
  // Every cached value prints in at most two characters ([] or {}), so releasing emptied them.
  for (const Value& v : reader->cache->items) EXPECT_EQ(ValuePrinter::toString(v).size() <= 2, true);

  try {
    // x throws object 1 as the error value. The array it reaches through s stays filled, so the
    // test clears that cycle by hand.
    Unserializer::run("aoy1:sr0gxr1h");
    FAIL();
  } catch (const runtime::Error& e) {
    auto thrown = e.value().as<runtime::Anon>();
    ASSERT_TRUE(thrown);
    auto array = thrown->getField("s").as<runtime::Array>();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->items[0].objectValue(), thrown);
    array->items.clear();
  }

  // Found by fuzzing: an image's properties answer with objects made for the
  // call (its `rect`); the walk over what the error value reaches read them
  // after they were gone. What the image holds stays whole.
  try {
    Unserializer::run("xcy19:lime.graphics.Imagey6:buffercy25:lime.graphics.ImageBuffery5:widthi3gg");
    FAIL();
  } catch (const runtime::Error& e) {
    ASSERT_TRUE(e.value().isObject());
    EXPECT_EQ(ValuePrinter::toString(runtime::getField(runtime::getField(e.value(), "buffer"), "width")), "3");
  }
}

}  // namespace

namespace {

// Texts that name one large object again and again (as map keys, names or a
// String field) spend a bounded amount of work on its string form.
TEST_F(UnserializerTest, StringFormsOfObjectsAreBoundedPerRead) {
  const char* found[] = {
      // Found by fuzzing: every key is the form of the map itself, which doubles.
      "bd,ed.3drrrrrrrrrrrrdrrrrrrrrrrrrrrrrrrrrrrrrrrrrrffffffffffrrrrrrrrrrrrrrrrr0ffffffffffh",
      "bd,ed.3drrrrrrrrrrrrrrrrrrrrrrrrffffffffffffffrrrrrrrrffffffffffffffrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrtfh",
  };
  for (const char* text : found) {
    SCOPED_TRACE(text);
    // Only the outcome is checked: each read ends with a string map.
    EXPECT_EQ(decode(text).substr(0, 10), "StringMap{");
  }

  std::string big = "aa";
  for (int i = 0; i < 200000; ++i) big += "i1";
  // Object 1 is an array of 200000 ones. A Point then sets label to that array 5000 times: the
  // first time by the text label, the rest by R1, its string-cache entry.
  big += "hcy16:serialtest.Point";
  for (int i = 0; i < 5000; ++i) big += i ? "R1r1" : "y5:labelr1";
  big += "gh";
  auto reader = Unserializer::create(runtime::String(big));
  auto top = reader->unserialize().as<runtime::Array>();
  ASSERT_TRUE(top);
  auto point = top->items[1].as<serialtest::Point>();
  ASSERT_TRUE(point);
  // 5000 forms of 400 KB would be 2 GB: the later ones are cut.
  EXPECT_EQ(point->label.view(), "...");
}

}  // namespace

namespace {

// Null runs spend the read's memory budget, which holds arrays of millions
// of entries; each reader has a budget of its own.
TEST_F(UnserializerTest, NullRunsOfMillionsRead) {
  // Two readers in turn show that the second starts with a full budget of its own.
  for (int read = 0; read < 2; ++read) {
    // 4000000 nulls, then 7, then 1000000 nulls: 5000001 items, with 7 at index 4000000.
    auto reader = Unserializer::create(runtime::String("au4000000i7u1000000h"));
    auto array = reader->unserialize().as<runtime::Array>();
    ASSERT_TRUE(array);
    ASSERT_EQ(array->length(), 5000001u);
    EXPECT_TRUE(array->items[3999999].isNull());
    EXPECT_EQ(array->items[4000000].toInt(), 7);
    EXPECT_TRUE(array->items[5000000].isNull());
  }
}

}  // namespace
