/*
 * Checks TextFormat both through the runtime's reflection registry and directly. A new format
 * reads null for every property, and constructor arguments fill font and then size. `_merge`
 * copies only the properties the source has set. `clone` gives an equal but separate object. The
 * align and field-type constants are read by name.
 */
#include "openfl/text/TextFormat.h"

#include <gtest/gtest.h>

#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormatAlign.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using openfl::text::TextFormat;
using runtime::Value;

namespace {

// The names include the double-underscore ones, so these fields are reachable by name as well.
TEST(TextFormat, ANewFormatHasEveryPropertyNull) {
  auto made = runtime::registry().findClass("openfl.text.TextFormat")->construct({});
  for (const char* name : {"font", "size", "color", "bold", "italic", "underline", "align", "leftMargin",
                           "rightMargin", "indent", "leading", "letterSpacing", "url", "target", "__ascent",
                           "__descent"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(runtime::getField(Value(made), name).isNull());
  }
  // Two positional arguments fill font and size in that order, and the rest stay null, as color
  // shows.
  auto withArgs = runtime::registry().findClass("openfl.text.TextFormat")->construct({Value("k8x12L"), Value(12)});
  EXPECT_EQ(runtime::getField(Value(withArgs), "font").text(), "k8x12L");
  EXPECT_EQ(runtime::getField(Value(withArgs), "size").intValue(), 12);
  EXPECT_TRUE(runtime::getField(Value(withArgs), "color").isNull());
}

TEST(TextFormat, MergeCopiesOnlySetProperties) {
  // The arguments follow the order font, size, color, bold, italic, underline, url, target, align,
  // leftMargin, rightMargin, indent, leading, and an empty brace leaves that property unset. Here
  // align starts as "left", leftMargin as 1 and leading as 3.
  auto target = TextFormat::create("a", 10, 0xFF0000, true, {}, {}, {}, {}, "left", 1, {}, {}, 3);
  auto source = runtime::make<TextFormat>();
  source->size = 0;  // zero is a value, not "unset"
  source->italic = false;
  source->align = openfl::text::TextFormatAlign::CENTER;
  source->_ascent = 0.8;
  runtime::setField(Value(source), "color", Value());  // a by-name null stays unset
  // After the merge, font, color, bold, leftMargin and leading keep the target's values because
  // the source left them unset. Size 0, italic false, center alignment and the ascent overwrite
  // the target's values.
  target->_merge(source);
  EXPECT_EQ(target->font, "a");
  EXPECT_EQ(target->size, 0);
  EXPECT_EQ(target->color, 0xFF0000);
  EXPECT_EQ(target->bold, true);
  EXPECT_EQ(target->italic, false);
  EXPECT_EQ(target->align, "center");
  EXPECT_EQ(target->leftMargin, 1);
  EXPECT_EQ(target->leading, 3);
  EXPECT_EQ(target->_ascent, 0.8);
  // A null source changes nothing, as the size of 0 from the first merge shows.
  target->_merge(nullptr);
  EXPECT_EQ(target->size, 0);
}

TEST(TextFormat, CloneIsIndependentAndEqual) {
  auto f = TextFormat::create("a", 10, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  auto copy = f->clone();
  // EXPECT_NE compares the references, so the clone is a distinct object, while equals compares
  // property values.
  EXPECT_NE(copy, f);
  EXPECT_TRUE(copy->equals(*f));
  // Changing the copy leaves the original's size at 10, and the two then no longer compare equal.
  copy->size = 11;
  EXPECT_EQ(f->size, 10);
  EXPECT_FALSE(copy->equals(*f));
}

TEST(TextFormat, AlignAndFieldTypeValuesByName) {
  auto align = runtime::registry().findClass("openfl.text.TextFormatAlign");
  EXPECT_EQ(runtime::getStatic(align, "CENTER").text(), "center");
  EXPECT_EQ(runtime::getStatic(align, "JUSTIFY").text(), "justify");
  // The constants can be read by name, but writing one raises runtime::Error.
  EXPECT_THROW(runtime::setStatic(align, "LEFT", Value("x")), runtime::Error);
  auto type = runtime::registry().findClass("openfl.text.TextFieldType");
  EXPECT_EQ(runtime::getStatic(type, "INPUT").text(), "input");
  EXPECT_EQ(runtime::getStatic(type, "DYNAMIC").text(), "dynamic");
}

}  // namespace
