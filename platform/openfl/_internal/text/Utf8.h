#pragma once
// UTF-8 helpers of the text layer. Text fields count characters as code points;
// the engine and Pango work in byte offsets.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace openfl::_internal::text::utf8 {

// The text with every invalid sequence replaced by U+FFFD.
std::string makeValid(std::string_view text);
// Number of code points of valid UTF-8.
std::size_t length(std::string_view text);
// Byte offset of each code point, then the text's size (length() + 1 entries).
std::vector<std::size_t> charStarts(std::string_view text);
// Byte offset of code point `index`, clamped to the end.
std::size_t byteOffset(std::string_view text, std::size_t index);
// Code point index of byte `offset` (counting the code points that start before it).
std::size_t charIndex(std::string_view text, std::size_t offset);
std::string encode(char32_t codePoint);

}  // namespace openfl::_internal::text::utf8
