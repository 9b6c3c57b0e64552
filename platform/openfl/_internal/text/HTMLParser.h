#pragma once
// The markup a text field's htmlText accepts: <p align>, <br>, <font face size
// color letterSpacing>, <b>, <i>, <u>, <a href target>, <textformat leftmargin
// rightmargin indent blockindent leading>, comments and entities. Other tags
// are dropped with their text kept; a '<' that starts no tag is text.
#include <string>
#include <string_view>
#include <vector>

#include "openfl/_internal/text/TextEngine.h"

namespace openfl::_internal::text {

struct ParsedText {
  std::string text;
  std::vector<TextFormatRange> ranges;  // cover the text, neighbours in different formats
};

class HTMLParser {
 public:
  // Each range's format is `base` with the markup around the text merged in.
  static ParsedText parse(std::string_view html, const runtime::Ref<openfl::text::TextFormat>& base);
  // The text with '&', '<', '>' and '"' written as entities.
  static std::string escape(std::string_view text);
};

}  // namespace openfl::_internal::text
