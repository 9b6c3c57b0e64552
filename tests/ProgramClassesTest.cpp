#include "ProgramClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "runtime/Reflection.h"

namespace {

namespace swf = openfl::_internal::swf;
namespace timeline = openfl::_internal::timeline;

// What the registry holds, by name: a class's field and method counts, an
// enum's constructor names.
std::map<std::string, std::string> registryContents() {
  std::map<std::string, std::string> out;
  for (const runtime::ClassInfo* c : runtime::registry().classes()) {
    out[c->name()] = std::to_string(c->allFields().size()) + " fields";
  }
  for (const runtime::EnumInfo* e : runtime::registry().enums()) {
    std::string names;
    for (const std::string& n : e->constructorNames()) names += n + " ";
    out[e->name()] = names;
  }
  return out;
}

// The test binary registers everything at start; a second run (the program
// calls it once, GoogleTest's --gtest_repeat once per round) changes nothing,
// and the enums made by their typed helpers are still the registry's own.
TEST(ProgramClasses, RegisteringAgainChangesNothing) {
  auto before = registryContents();
  registerProgramClasses();
  EXPECT_EQ(registryContents(), before);

  EXPECT_EQ(&swf::ShapeCommand::info(), runtime::registry().findEnum("openfl._internal.swf.ShapeCommand"));
  auto move = swf::ShapeCommand::MoveTo(1, 2);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->name(), "MoveTo");
  EXPECT_TRUE(swf::ShapeCommand::of(runtime::Value(move)));

  EXPECT_EQ(&swf::FilterType::info(), runtime::registry().findEnum("openfl._internal.swf.FilterType"));
  EXPECT_EQ(swf::FilterType::BlurFilter(2, 2, 1)->name(), "BlurFilter");

  EXPECT_EQ(&timeline::FrameObjectType::info(),
            runtime::registry().findEnum("openfl._internal.timeline.FrameObjectType"));
  EXPECT_FALSE(timeline::FrameObjectType::info().constructors().empty());
}

}  // namespace
