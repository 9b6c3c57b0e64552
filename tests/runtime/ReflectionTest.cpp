/*
 * Registers small test classes with ClassBuilder and checks the reflection layer over them. It
 * covers construction with and without the constructor, by-name writes that convert to the
 * declared field type, accessor lookup for properties, type tests and casts, and enum
 * construction. registerTestClasses guards itself with a static flag, so each fixture's SetUp may
 * call it. Square, Dial and Gauge inherit Shape's fields through base<>, which is why their member
 * lists start with sides and label.
 */
#include <gtest/gtest.h>

#include "runtime/ClassBuilder.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"


using runtime::Value;

namespace {

class Shape : public runtime::Object {
 public:
  // The registered constructor. It sets label, which createEmpty leaves null, so tests can tell
  // the two paths apart.
  static runtime::Ref<Shape> create(std::int32_t sides) {
    auto s = runtime::make<Shape>();
    s->sides = sides;
    s->label = "made";
    return s;
  }
  std::int32_t describe(std::int32_t extra) const { return sides + extra; }

  std::int32_t sides = 0;
  runtime::String label;
};

// Holds one field of each declared kind so that by-name writes can be checked for conversion type
// by type.
class Square : public Shape {
 public:
  double size = 0;
  bool filled = false;
  Value tag;
  runtime::Ref<Shape> other;
  runtime::Ref<runtime::IntArray> codes;
  std::optional<std::int32_t> limit;
};

// A class with a property whose setter leaves a trace.
class Dial : public Shape {
 public:
  std::int32_t get_turns() const { return turns; }
  // Doubling shows whether a write went through the setter or straight to the field.
  void set_turns(std::int32_t v) { turns = v * 2; }
  std::int32_t turns = 0;
};

// A read-only property, and a method declared under the name of the
// accessor its base's property would answer.
class Gauge : public Dial {
 public:
  std::int32_t get_level() const { return 7; }
  // Registered under the name get_turns, so a by-name get_turns on a Gauge answers -1 instead of
  // Dial's accessor.
  std::int32_t countdown() const { return -1; }
};

void registerTestClasses() {
  // Each test's SetUp calls this. After the first call the flag makes it return at once, since the
  // registry outlives a single test.
  static bool done = false;
  if (done) return;
  done = true;
  runtime::ClassBuilder<Shape>("test.Shape")
      .constructor(&Shape::create)
      .field("sides", &Shape::sides)
      .field("label", &Shape::label)
      .method("describe", &Shape::describe);
  runtime::ClassBuilder<Square>("test.Square")
      .base<Shape>()
      .field("size", &Square::size)
      .field("filled", &Square::filled)
      .field("tag", &Square::tag)
      .field("other", &Square::other)
      .field("codes", &Square::codes)
      .field("limit", &Square::limit);
  runtime::ClassBuilder<Dial>("test.Dial").base<Shape>().property("turns", &Dial::get_turns, &Dial::set_turns);
  runtime::ClassBuilder<Gauge>("test.Gauge")
      .base<Dial>()
      .property("level", &Gauge::get_level, nullptr)
      .method("get_turns", &Gauge::countdown);
  // Stop takes no arguments and Move takes two, which the enum test checks.
  runtime::EnumBuilder("test.Command").constructor("Stop").constructor("Move", 2);
}

class Reflection : public ::testing::Test {
 protected:
  void SetUp() override { registerTestClasses(); }
  const runtime::ClassInfo* square() { return runtime::registry().findClass("test.Square"); }
};

TEST_F(Reflection, EmptyInstancesSkipTheConstructor) {
  auto obj = square()->createEmpty();
  ASSERT_TRUE(obj);
  // createEmpty leaves members at their C++ defaults: sides is 0 and label is null.
  EXPECT_EQ(runtime::getField(Value(obj), "sides").intValue(), 0);
  EXPECT_TRUE(runtime::getField(Value(obj), "label").isNull());
  auto made = runtime::registry().findClass("test.Shape")->construct({Value(5)});
  EXPECT_EQ(runtime::getField(Value(made), "label").text(), "made");
}

TEST_F(Reflection, WritesConvertToTheDeclaredType) {
  auto obj = Value(square()->createEmpty());
  auto arr = runtime::make<runtime::Array>(std::vector<Value>{Value(1.9), Value(true), Value()});
  // 5.7 truncates to 5 for the int32 field and 12 becomes the text "12". 0.5 written to bool reads
  // false. An Anon is not a Shape, so other stays null, while tag keeps the Array as is. codes
  // gets 1, 1, 0 from 1.9, true and null.
  runtime::setField(obj, "sides", Value(5.7));
  runtime::setField(obj, "label", Value(12));
  runtime::setField(obj, "filled", Value(0.5));
  runtime::setField(obj, "size", Value(3));
  runtime::setField(obj, "other", Value(runtime::make<runtime::Anon>()));
  runtime::setField(obj, "tag", Value(arr));
  runtime::setField(obj, "codes", Value(arr));
  auto sq = obj.as<Square>();
  EXPECT_EQ(sq->sides, 5);
  EXPECT_EQ(sq->label, "12");
  EXPECT_FALSE(sq->filled);
  EXPECT_EQ(sq->size, 3.0);
  EXPECT_EQ(sq->other, nullptr);
  EXPECT_EQ(sq->tag.objectValue(), arr);
  EXPECT_EQ(sq->codes->items, (std::vector<std::int32_t>{1, 1, 0}));
  runtime::setField(obj, "other", obj);
  EXPECT_EQ(sq->other, sq);
  // Drops the square's reference to itself before the test ends.
  sq->other = nullptr;
}

TEST_F(Reflection, NullableFieldsKeepNullApartFromZero) {
  auto obj = Value(square()->createEmpty());
  EXPECT_TRUE(runtime::getField(obj, "limit").isNull());
  // 0.0 is stored as 0 and read back as Int, while the later null write empties the optional.
  runtime::setField(obj, "limit", Value(0.0));
  EXPECT_EQ(obj.as<Square>()->limit, 0);
  EXPECT_TRUE(runtime::getField(obj, "limit").isInt());
  runtime::setField(obj, "limit", Value());
  EXPECT_FALSE(obj.as<Square>()->limit.has_value());
}

TEST_F(Reflection, UndeclaredFieldIsAnError) {
  auto obj = Value(square()->createEmpty());
  try {
    runtime::setField(obj, "colour", Value(1));
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.value().text(), "Invalid field:colour");
  }
}

TEST_F(Reflection, PlainWritesReachStoredFieldsOnly) {
  auto obj = Value(square()->createEmpty());
  auto shape = Value(Shape::create(3));
  // setPlainField writes a stored field directly.
  runtime::setPlainField(obj, "other", shape);
  EXPECT_EQ(obj.as<Square>()->other, shape.as<Shape>());

  auto dial = Value(runtime::make<Dial>());
  // A property, a method or an unknown name each raise "Invalid field:" plus the name, and turns
  // stays 0 because the setter never ran.
  for (const char* name : {"turns", "describe", "nothing"}) {
    SCOPED_TRACE(name);
    try {
      runtime::setPlainField(dial, name, Value(4));
      FAIL();
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.value().text(), std::string("Invalid field:") + name);
    }
  }
  EXPECT_EQ(dial.as<Dial>()->turns, 0);
}

TEST_F(Reflection, FieldsThatHoldAnObjectUnchanged) {
  auto obj = Value(square()->createEmpty());
  auto shape = Value(Shape::create(3));
  auto array = Value(runtime::make<runtime::Array>());
  struct Case {
    const char* name;
    Value value;
    bool holds;
  };
  // holds is true only where a stored field would keep the value unconverted: a Shape in other, or
  // an Array in the dynamic tag. An Array is not an IntArray, and methods or unknown names have no
  // field at all.
  const Case cases[] = {
      {"other", shape, true},   {"other", array, false},  {"tag", array, true},  {"sides", shape, false},
      {"label", shape, false}, {"codes", array, false}, {"describe", shape, false}, {"nothing", shape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runtime::findFieldHolding(obj, c.name, c.value) != nullptr, c.holds);
  }
  // The property turns has no stored field, so nothing can hold the value.
  EXPECT_EQ(runtime::findFieldHolding(Value(runtime::make<Dial>()), "turns", Value(1)), nullptr);
}

TEST_F(Reflection, MethodsAreBoundCallablesAndMembersIncludeInherited) {
  auto obj = Value(square()->createEmpty());
  runtime::setField(obj, "sides", Value(4));
  auto bound = runtime::getField(obj, "describe");
  // describe returns sides plus extra: 4 + 2 = 6 through the bound value, and 4 + 1 = 5 through
  // callMethod.
  EXPECT_EQ(runtime::callValue(bound, {Value(2)}).intValue(), 6);
  EXPECT_EQ(runtime::callMethod(obj, "describe", {Value(1)}).intValue(), 5);
  // Fields come base first, then the subclass's own fields, then methods.
  EXPECT_EQ(obj.objectValue()->fieldNames(),
            (std::vector<std::string>{"sides", "label", "size", "filled", "tag", "other", "codes", "limit", "describe"}));
}

// Every property answers "get_" + its name, and "set_" + its name when it
// can be written; stored fields have no accessors, a declared method of an
// accessor's name is the one called, and the accessors are no listed members.
TEST_F(Reflection, PropertiesAnswerTheirAccessorsByName) {
  // Returns the message raised by calling name with one argument, or a marker when the call
  // succeeds.
  auto missing = [](const Value& target, const char* name) {
    try {
      runtime::callMethod(target, name, {Value(1)});
    } catch (const runtime::Error& e) {
      return e.value().text();
    }
    return std::string("<nothing raised>");
  };
  auto dial = Value(runtime::make<Dial>());
  // set_turns(3) stores 6 through the doubling setter and returns 6, the value the getter then
  // reads.
  EXPECT_EQ(runtime::callMethod(dial, "set_turns", {Value(3)}).intValue(), 6) << "gives the value read back";
  EXPECT_EQ(runtime::callMethod(dial, "get_turns").intValue(), 6);
  EXPECT_EQ(runtime::callValue(runtime::getField(dial, "get_turns"), {}).intValue(), 6);
  EXPECT_EQ(missing(dial, "get_sides"), "Invalid call to missing member get_sides");

  auto gauge = Value(runtime::make<Gauge>());
  EXPECT_EQ(runtime::callMethod(gauge, "get_level").intValue(), 7);
  EXPECT_EQ(missing(gauge, "set_level"), "Invalid call to missing member set_level");
  // Gauge's declared get_turns method wins over Dial's property accessor and gives -1. set_turns
  // still reaches Dial's setter, so 2 doubles to 4.
  EXPECT_EQ(runtime::callMethod(gauge, "get_turns").intValue(), -1);
  EXPECT_EQ(runtime::callMethod(gauge, "set_turns", {Value(2)}).intValue(), 4) << "inherited";
  // The property names turns and level are listed, but no get_ or set_ accessor is, except
  // get_turns, which is a declared method.
  EXPECT_EQ(gauge.objectValue()->fieldNames(), (std::vector<std::string>{"sides", "label", "turns", "level", "describe", "get_turns"}));
}

TEST_F(Reflection, TypeTestsAndCasts) {
  auto obj = Value(square()->createEmpty());
  EXPECT_TRUE(runtime::isOfType(obj, runtime::registry().findClass("test.Shape")));
  EXPECT_FALSE(runtime::isOfType(Value(runtime::make<runtime::Anon>()), square()));
  EXPECT_EQ(runtime::className(obj), "test.Square");
  EXPECT_TRUE(runtime::cast<Shape>(obj));
  EXPECT_EQ(runtime::cast<Square>(Value()), nullptr);
  // Null casts to null, but a value of an unrelated class raises.
  EXPECT_THROW(runtime::cast<Square>(Value(runtime::make<runtime::Array>())), runtime::Error);
}

TEST_F(Reflection, EnumsShareArgumentlessValuesAndCheckArity) {
  const auto* command = runtime::registry().findEnum("test.Command");
  ASSERT_TRUE(command);
  // An argumentless constructor yields one shared instance, whether it is reached by name or by
  // index 0.
  EXPECT_EQ(command->create("Stop"), command->create(0));
  auto move = command->create("Move", {Value(1), Value(2)});
  EXPECT_EQ(move->index, 1);
  EXPECT_EQ(Value(move).text(), "Move(1,2)");
  EXPECT_THROW(command->create("Move", {Value(1)}), runtime::Error);
  EXPECT_THROW(command->create("Jump"), runtime::Error);
  // Enums are kept apart from classes, so findClass does not see one.
  EXPECT_EQ(runtime::registry().findClass("test.Command"), nullptr);
}

}  // namespace
