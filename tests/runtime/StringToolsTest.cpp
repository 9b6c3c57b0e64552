/*
 * Pins which bytes trim treats as white space and how split treats empty pieces and null input.
 * Only the six bytes from tab to carriage return, plus blank, are stripped, and only at the ends.
 * A null string stays null rather than turning empty.
 */
#include "runtime/StringTools.h"

#include <gtest/gtest.h>

using runtime::String;
using runtime::StringTools;

namespace {

TEST(StringTools, TrimRemovesOnlyTabToCarriageReturnAndBlank) {
  struct Case {
    const char* name;
    String input;
    String expected;
  };
  const Case cases[] = {
      {"both ends", " \t\n\v\f\rab c\r\n ", "ab c"},
      {"all white", " \n\t", ""},
      {"empty", "", ""},
      {"inner kept", "a \n b", "a \n b"},
      // NUL, unit separator and the ideographic space are not white space here.
      {"other bytes kept", String(std::string("\x1f" "a\0", 3)), String(std::string("\x1f" "a\0", 3))},
      {"ideographic space", "\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StringTools::trim(c.input), c.expected);
  }
  EXPECT_TRUE(StringTools::trim(String()).isNull());
  EXPECT_EQ(StringTools::ltrim("  a  "), "a  ");
  EXPECT_EQ(StringTools::rtrim("  a  "), "  a");
}

TEST(StringTools, SplitKeepsEmptyPiecesAndCarriageReturns) {
  struct Case {
    const char* name;
    String input;
    std::vector<String> pieces;
  };
  const Case cases[] = {
      {"two lines", "a\nb", {"a", "b"}},
      {"empty line between", "a\n\nb", {"a", "", "b"}},
      {"trailing separator", "a\n", {"a", ""}},
      {"CR LF", "a\r\nb\r\n", {"a\r", "b\r", ""}},
      {"no separator", "abc", {"abc"}},
      {"empty", "", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StringTools::split(c.input, '\n'), c.pieces);
  }
  // A null string splits into no pieces, while the empty string gives one empty piece.
  EXPECT_TRUE(StringTools::split(String(), '\n').empty());
}

}  // namespace
