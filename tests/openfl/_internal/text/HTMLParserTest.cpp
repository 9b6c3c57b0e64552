/*
 * Checks HTMLParser::parse, which turns the HTML subset of text fields into plain text plus format
 * ranges over that text, and HTMLParser::escape. A table of cases compares both the text and a
 * compact description of the ranges built by describe, then checks that the ranges cover the text
 * in order. Separate tests push nesting to a hundred thousand levels, feed invalid UTF-8, and
 * round-trip escaped text through parse with a null base format.
 */
#include "openfl/_internal/text/HTMLParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using openfl::_internal::text::HTMLParser;
using openfl::text::TextFormat;

namespace {

// Each range as "[text]" and the properties it sets beyond the base format.
std::string describe(const openfl::_internal::text::ParsedText& parsed, const TextFormat& base) {
  // Properties are compared against the base rather than tested for presence, so a range that only
  // inherits the base prints as bare bracketed text; for example the font case yields "[x]
  // font=k8x12L size=20 color=#FF8000 [y]".
  std::string out;
  for (const auto& r : parsed.ranges) {
    // The format is dereferenced without a check, so every range the parser emits must carry one.
    const TextFormat& f = *r.format;
    if (!out.empty()) out += " ";
    out += "[" + parsed.text.substr(r.start, r.end - r.start) + "]";
    // Unset style flags count as off; each set flag appends one letter right after the bracket.
    if (f.bold.value_or(false)) out += "b";
    if (f.italic.value_or(false)) out += "i";
    if (f.underline.value_or(false)) out += "u";
    if (f.font != base.font) out += " font=" + f.font.text();
    // The -1 only shows if the size differs from the base by being unset.
    if (f.size != base.size) out += " size=" + std::to_string(f.size.value_or(-1));
    if (f.color != base.color) {
      char hex[16];
      // Six upper-case hex digits, so markup written as #00ff00 is expected back as #00FF00.
      std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(f.color.value_or(0)));
      out += std::string(" color=") + hex;
    }
    // From here on a property prints whenever it is set at all; the base used below leaves all of
    // these unset.
    if (!f.align.isNull()) out += " align=" + f.align.str();
    if (f.letterSpacing) out += " spacing=" + std::to_string(static_cast<int>(*f.letterSpacing));
    if (f.leading) out += " leading=" + std::to_string(*f.leading);
    if (f.leftMargin) out += " left=" + std::to_string(*f.leftMargin);
    if (!f.url.isNull()) out += " url=" + f.url.str();
  }
  return out;
}

TEST(HTMLParser, TextAndFormatRuns) {
  // Only font, size 12 and colour 0 are set, so relative font sizes in the cases start from 12.
  auto base = TextFormat::create("base", 12, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  struct Case {
    const char* name;
    const char* html;
    const char* text;
    const char* runs;
  };
  // The relative-size case traces 12 + 4 = 16, then 16 - 2 = 14; the next case expects two
  // +2000000000 steps to stop at 2147483647 instead of wrapping.
  const Case cases[] = {
      {"plain", "hello", "hello", "[hello]"},
      {"bold italic underline", "a<b>b<i>c</i></b><u>d</u>", "abcd", "[a] [b]b [c]bi [d]u"},
      {"upper-case tags", "<B>x</B>", "x", "[x]b"},
      {"font", "<font face=\"k8x12L\" size=\"20\" color=\"#FF8000\">x</font>y", "xy",
       "[x] font=k8x12L size=20 color=#FF8000 [y]"},
      {"relative size", "<font size='+4'>a<font size=\"-2\">b</font></font>", "ab", "[a] size=16 [b] size=14"},
      {"relative sizes stay within an Int", "<font size='+2000000000'><font size='+2000000000'>a</font></font>", "a",
       "[a] size=2147483647"},
      {"letter spacing and unquoted values", "<font letterSpacing=2 color=#00ff00>a</font>", "a",
       "[a] color=#00FF00 spacing=2"},
      {"paragraphs", "<p align=\"center\">a</p><p align=\"right\">b</p>", "a\nb",
       "[a] align=center [\n] [b] align=right"},
      {"empty paragraph keeps its line", "<p>a</p><p></p><p>b</p>", "a\n\nb", "[a\n\nb]"},
      {"paragraph after text", "a<p>b</p>c", "a\nb\nc", "[a\nb\nc]"},
      {"line breaks", "a<br>b<br/>c<BR />", "a\nb\nc\n", "[a\nb\nc\n]"},
      {"entities", "&lt;b&gt; &amp; &quot;&apos; &#12354;&#x3044;&nbsp;&bogus; &", "<b> & \"' \u3042\u3044\u00A0&bogus; &",
       "[<b> & \"' \u3042\u3044\u00A0&bogus; &]"},
      {"entities in attributes", "<font face=\"a&amp;b\">x</font>", "x", "[x] font=a&b"},
      {"text that is no tag", "1 < 2 <3 <", "1 < 2 <3 <", "[1 < 2 <3 <]"},
      {"unclosed tag is text", "a<b", "a<b", "[a<b]"},
      {"unknown tags vanish", "<span class=x>a</span><img src=\"y\"/>b", "ab", "[ab]"},
      {"comments", "a<!-- <b>no</b> -->b", "ab", "[ab]"},
      {"stray closing tag", "a</b>b", "ab", "[ab]"},
      {"closing an outer tag closes the inner", "<b><i>a</b>b", "ab", "[a]bi [b]"},
      {"a closing tag ends the innermost of its name", "<b><i><b>a</b>b</i>c</b>d", "abcd", "[ab]bi [c]b [d]"},
      {"a tag closed with an outer one stays closed", "<i><b>a</i>b</b>c", "abc", "[a]bi [bc]"},
      {"textformat and links", "<textformat leading=\"4\" leftmargin=\"3\"><a href=\"u\">a</a></textformat>", "a",
       "[a] leading=4 left=3 url=u"},
      {"bad colour is ignored", "<font color=\"red\">a</font>", "a", "[a]"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = HTMLParser::parse(c.html, base);
    EXPECT_EQ(parsed.text, c.text);
    EXPECT_EQ(describe(parsed, *base), c.runs);
    // Each range must start where the previous one ended and the last must end at the text length;
    // for the empty case there are no ranges and at stays 0.
    std::size_t at = 0;
    for (const auto& r : parsed.ranges) {
      EXPECT_EQ(r.start, at) << "ranges cover the text in order";
      at = r.end;
    }
    EXPECT_EQ(at, parsed.text.size());
  }
}

// Crafted markup nests tags by the hundred thousand: each level keeps its own
// format, and closing a level gives back the one around it.
TEST(HTMLParser, DeepNestingKeepsTheFormatOfEachLevel) {
  auto base = TextFormat::create("base", 12, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // A hundred thousand levels open and close around one letter, leaving one bold run and one plain
  // run.
  const auto bold = HTMLParser::parse(repeat("<b>", 100000) + "a" + repeat("</b>", 100000) + "b", base);
  EXPECT_EQ(describe(bold, *base), "[a]b [b]");

  // 2000 nested +1 levels each followed by x, then 1500 closes leaving 500 open before y, then
  // 50000 closes of a tag that was never opened. Each x has its own size, so there are 2000 ranges
  // plus one for y; range 1999 is the innermost at 12 + 2000 = 2012 and y sits at 12 + 500 = 512.
  const std::string sizes = repeat("<font size=\"+1\">x", 2000) + repeat("</font>", 1500) + "y" + repeat("</i>", 50000);
  const auto sized = HTMLParser::parse(sizes, base);
  ASSERT_EQ(sized.ranges.size(), 2001u);
  EXPECT_EQ(sized.ranges[1999].format->size, 2012);
  EXPECT_EQ(sized.ranges.back().format->size, 512);
  EXPECT_EQ(sized.text.back(), 'y');
}

TEST(HTMLParser, InvalidUtf8BecomesReplacementCharacters) {
  // The byte 0xFF cannot start a UTF-8 sequence and becomes U+FFFD, three bytes long, so the bold
  // range starts at byte 4: one for a and three for the replacement.
  const auto parsed = HTMLParser::parse("a\xff<b>b</b>", TextFormat::create({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}));
  EXPECT_EQ(parsed.text, "a\uFFFDb");
  ASSERT_EQ(parsed.ranges.size(), 2u);
  EXPECT_EQ(parsed.ranges[1].start, 4u);
}

TEST(HTMLParser, EscapeRoundTrips) {
  const std::string text = "<p> & \"x\" \u3042";
  EXPECT_EQ(HTMLParser::escape(text), "&lt;p&gt; &amp; &quot;x&quot; \u3042");
  // A null base format must still yield the plain text.
  EXPECT_EQ(HTMLParser::parse(HTMLParser::escape(text), nullptr).text, text);
}

}  // namespace
