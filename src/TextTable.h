#pragma once
// The mascot's text table, read from its XML text asset: an anonymous object
// with, per category C, an Int field C (the number of entries) and String
// fields C_0, C_1, ... (the entries, in the order of their `data` elements).
#include <cstddef>

#include "runtime/String.h"
#include "runtime/Value.h"

namespace runtime {
class Array;
}

class TextTable {
 public:
  // The longest text, in bytes. The parsed document and the table take a
  // small multiple of the text (each element and text node of the document is
  // a node of its own), so the text is refused past this size before it is
  // parsed. Real text assets are a few hundred kilobytes at most.
  static constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;

  // Parses `text`, then sets `table` to a new anonymous object and fills it
  // with the categories named in `categories`, in their order. The table is
  // written as it is read, so a structure error leaves what came before it;
  // text that is not well-formed XML raises the reader's error and leaves
  // `table` as it was, as does a text longer than kMaxTextBytes, which raises
  // "The text asset is longer than 16777216 bytes". Besides the structure
  // errors, an entry whose text refers to a character XML does not allow
  // (&#0;, a surrogate, past U+10FFFF, another control character) raises
  // "Entry C_i refers to a character XML does not allow: " followed by the
  // reference.
  static void read(const runtime::String& text, const runtime::Array& categories, runtime::Value& table);
};
