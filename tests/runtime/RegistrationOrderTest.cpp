// Registration orders itself: a base or interface named by a class registers
// first, and declaring a class again changes nothing.
#include <gtest/gtest.h>

#include "runtime/ClassBuilder.h"
#include "runtime/Object.h"
#include "runtime/Reflection.h"


namespace {

// An interface with no runtime::Object base; its registerClass marks it with interface().
class Named {
 public:
  virtual ~Named() = default;
  static void registerClass() { runtime::ClassBuilder<Named>("ordertest.Named").interface(); }
};

class Base : public runtime::Object {
 public:
  // Counts runs of registerClass. Once Base is registered, naming it as a base does not run this
  // again, so only a direct call adds one.
  static int registrations;
  static void registerClass() {
    ++registrations;
    runtime::ClassBuilder<Base>("ordertest.Base").field("id", &Base::id);
  }
  std::int32_t id = 0;
};
int Base::registrations = 0;

class Middle : public Base {
 public:
  static void registerClass() {
    runtime::ClassBuilder<Middle>("ordertest.Middle").base<Base>().field("depth", &Middle::depth);
  }
  std::int32_t depth = 0;
};

class Leaf : public Middle, public Named {
 public:
  static void registerClass() {
    runtime::ClassBuilder<Leaf>("ordertest.Leaf").base<Middle>().implements<Named>().field("leaf", &Leaf::leaf);
  }
  std::int32_t leaf = 0;
};

// Unlisted has no registration, so naming it as a base cannot register it first. Impostor is used
// to take a name already registered.
class Unlisted : public runtime::Object {};
class NeedsUnlisted : public Unlisted {};
class Impostor : public runtime::Object {};

std::vector<std::string> fieldNames(const runtime::ClassInfo* cls) {
  std::vector<std::string> names;
  for (const runtime::FieldInfo* f : cls->allFields()) names.push_back(f->name);
  return names;
}

TEST(RegistrationOrder, ASubclassRegistersItsBasesAndInterfacesFirst) {
  // Only Leaf is registered directly; Middle, Base and Named must appear because Leaf names them.
  Leaf::registerClass();
  const runtime::ClassInfo* leaf = runtime::registry().findClass("ordertest.Leaf");
  const runtime::ClassInfo* middle = runtime::registry().findClass("ordertest.Middle");
  const runtime::ClassInfo* base = runtime::registry().findClass("ordertest.Base");
  const runtime::ClassInfo* named = runtime::registry().findClass("ordertest.Named");
  ASSERT_TRUE(leaf && middle && base && named);
  EXPECT_EQ(leaf->base(), middle);
  EXPECT_EQ(middle->base(), base);
  EXPECT_TRUE(leaf->isSubclassOf(named));
  // allFields lists inherited fields from the root down: Base's id, then Middle's depth, then
  // leaf.
  EXPECT_EQ(fieldNames(leaf), (std::vector<std::string>{"id", "depth", "leaf"}));
}

TEST(RegistrationOrder, DeclaringAgainKeepsTheFirstDeclaration) {
  // Registers everything first, so this test does not depend on the tests that ran before it.
  Leaf::registerClass();
  const runtime::ClassInfo* base = runtime::registry().findClass("ordertest.Base");
  std::size_t classes = runtime::registry().classes().size();
  int before = Base::registrations;
  Base::registerClass();
  Middle::registerClass();
  Leaf::registerClass();
  EXPECT_EQ(Base::registrations, before + 1);
  // Repeat declarations add no class and keep the same ClassInfo pointer and the same fields.
  EXPECT_EQ(runtime::registry().classes().size(), classes);
  EXPECT_EQ(runtime::registry().findClass("ordertest.Base"), base);
  EXPECT_EQ(fieldNames(runtime::registry().findClass("ordertest.Leaf")), (std::vector<std::string>{"id", "depth", "leaf"}));

  runtime::EnumBuilder("ordertest.Op").constructor("Stop");
  // Declaring the enum again with the same constructor leaves one constructor, not two.
  runtime::EnumBuilder("ordertest.Op").constructor("Stop");
  EXPECT_EQ(runtime::registry().findEnum("ordertest.Op")->constructors().size(), 1u);
}

TEST(RegistrationOrderDeathTest, ProgramFaultsStillAbort) {
  // The threadsafe style runs each death check in a fresh run of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A base that is not registered is a program fault: it aborts with the class name in the message
  // instead of raising a runtime Error.
  EXPECT_DEATH(runtime::ClassBuilder<NeedsUnlisted>("ordertest.NeedsUnlisted").base<Unlisted>(),
               "ordertest.NeedsUnlisted: base class .* is not registered");
  // Ensures ordertest.Base exists before the duplicate checks.
  Base::registerClass();
  // A new type under a taken name, and a taken type under a new name, both abort as double
  // registration.
  EXPECT_DEATH(runtime::ClassBuilder<Impostor>("ordertest.Base"), "ordertest.Base is registered twice");
  EXPECT_DEATH(runtime::ClassBuilder<Base>("ordertest.OtherName"), "ordertest.OtherName is registered twice");
}

}  // namespace
