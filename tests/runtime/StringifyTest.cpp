#include "runtime/Stringify.h"

#include <gtest/gtest.h>

#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"

using runtime::Value;

namespace {

TEST(Stringify, CyclesPrintOnce) {
  auto a = runtime::make<runtime::Array>();
  a->push(Value(1));
  a->push(Value(a));
  EXPECT_EQ(Value(a).text(), "[1,<cycle>]");
  a->items.clear();
}

// A chain far deeper than the stack allows is cut at a fixed depth.
TEST(Stringify, FormsOfDeepChainsAreCutAtAFixedDepth) {
  Value chain;
  for (int i = 0; i < 200000; ++i) chain = Value(runtime::make<runtime::Array>(std::vector<Value>{chain}));
  std::string text = chain.text();
  EXPECT_EQ(text, std::string(runtime::kMaxFormDepth, '[') + "..." + std::string(runtime::kMaxFormDepth, ']'));
}

// A container shared at every level doubles the form per level: the form is
// cut at its budget instead of growing without limit.
TEST(Stringify, FormsOfSharedGraphsAreBounded) {
  auto level = runtime::make<runtime::Array>(std::vector<Value>{Value("leaf")});
  for (int i = 0; i < 64; ++i) {
    level = runtime::make<runtime::Array>(std::vector<Value>{Value(level), Value(level)});
  }
  std::string text = Value(level).text();
  EXPECT_LE(text.size(), runtime::kMaxFormLength + 4096);
  EXPECT_NE(text.find("..."), std::string::npos);
  EXPECT_EQ(Value(runtime::make<runtime::Array>(std::vector<Value>{Value(1), Value("a")})).text(), "[1,a]");
}

// The same graph read from text and used where a string form is taken (a map
// key) ends in time.
TEST(Stringify, ReaderKeysOfSharedGraphsAreBounded) {
  std::string text = "aah";
  for (int i = 1; i <= 64; ++i) text += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
  text += "br65nhh";
  auto top = serialization::Unserializer::run(runtime::String(text)).as<runtime::Array>();
  ASSERT_TRUE(top);
  auto map = top->items.back().as<runtime::StringMap>();
  ASSERT_TRUE(map);
  ASSERT_EQ(map->entries.size(), 1u);
  EXPECT_LE(map->entries.begin()->first.size(), runtime::kMaxFormLength + 4096);
}

}  // namespace
