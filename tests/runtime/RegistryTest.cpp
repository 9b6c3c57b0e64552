// Walks the whole class registry, as the program registers it.
#include <gtest/gtest.h>

#include <set>

#include "support/SerialTestClasses.h"

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using runtime::Value;

namespace {

// A value the field takes and gives back unchanged, or null when none of the
// candidates does: one of each kind, then an empty instance of every class.
Value roundTripsThrough(const runtime::FieldInfo& f, runtime::Object& o, std::vector<runtime::Ref<runtime::Object>>& keep) {
  std::vector<Value> candidates = {
      Value(7),
      Value(2.5),
      Value(true),
      Value("text"),
      Value(runtime::make<runtime::Array>()),
      Value(runtime::make<runtime::Anon>()),
      Value(runtime::make<runtime::IntArray>(std::vector<std::int32_t>{1, 2})),
      Value(runtime::make<runtime::FloatArray>(std::vector<double>{1.5})),
      Value(runtime::make<runtime::StringMap>()),
      Value(runtime::make<runtime::IntMap>()),
      Value(runtime::make<runtime::ObjectMap>()),
  };
  for (const runtime::ClassInfo* cls : runtime::registry().classes()) {
    if (auto empty = cls->createEmpty()) candidates.push_back(Value(empty));
  }
  for (const Value& v : candidates) {
    if (v.isObject()) keep.push_back(v.objectValue());
    try {
      f.set(o, v);
      Value back = f.get(o);
      if (back.kind() == v.kind() && back.equals(v)) return v;
    } catch (const runtime::Error&) {
    }
  }
  return Value();
}

TEST(Registry, EveryClassIsMadeByNameAndEveryFieldRoundTrips) {
  serialtest::registerClasses();
  std::set<std::string> names;
  for (const runtime::ClassInfo* cls : runtime::registry().classes()) {
    SCOPED_TRACE(cls->name());
    EXPECT_TRUE(names.insert(cls->name()).second) << "two classes share the name";
    EXPECT_EQ(runtime::registry().findClass(cls->name()), cls);
    if (!cls->canCreateEmpty()) continue;
    auto made = runtime::registry().findClass(cls->name())->createEmpty();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->classInfo(), cls);
    std::vector<runtime::Ref<runtime::Object>> keep;
    for (const runtime::FieldInfo* f : cls->allFields()) {
      if (!f->set || !f->stored) continue;  // properties may copy or convert
      SCOPED_TRACE(f->name);
      Value v = roundTripsThrough(*f, *made, keep);
      // A field typed with a class that nothing registered implements yet
      // takes no candidate; it still has to take null and give null back.
      runtime::setField(Value(made), f->name, v);
      EXPECT_TRUE(runtime::getField(Value(made), f->name).equals(v));
    }
    // Break what the candidates may have tied together.
    for (const runtime::FieldInfo* f : cls->allFields()) {
      if (f->set) f->set(*made, Value());
    }
  }
  for (const runtime::EnumInfo* e : runtime::registry().enums()) {
    SCOPED_TRACE(e->name());
    EXPECT_TRUE(names.insert(e->name()).second) << "an enum shares a class's name";
    EXPECT_EQ(runtime::registry().findEnum(e->name()), e);
    for (const auto& c : e->constructors()) {
      if (c.argCount != 0) continue;
      EXPECT_EQ(e->create(c.name), e->create(c.name));
      EXPECT_EQ(e->create(c.name), c.shared);
    }
  }
}

TEST(Registry, EveryPropertyAnswersItsAccessorsByName) {
  serialtest::registerClasses();
  for (const runtime::ClassInfo* cls : runtime::registry().classes()) {
    for (const runtime::FieldInfo* f : cls->allFields()) {
      if (f->stored) continue;
      SCOPED_TRACE(cls->name() + "." + f->name);
      EXPECT_TRUE(cls->findMethod("get_" + f->name));
      if (f->set) {
        EXPECT_TRUE(cls->findMethod("set_" + f->name));
      }
    }
  }
}

TEST(Registry, EveryClassWithAConstructorIsMadeByNameWithoutArguments) {
  for (const runtime::ClassInfo* cls : runtime::registry().classes()) {
    if (!cls->hasConstructor()) continue;
    SCOPED_TRACE(cls->name());
    runtime::Ref<runtime::Object> made;
    try {
      made = runtime::registry().findClass(cls->name())->construct({});
    } catch (const runtime::Error& e) {
      ADD_FAILURE() << "raised " << e.value().text();
      continue;
    }
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->classInfo()->isSubclassOf(cls));
  }
}

}  // namespace
