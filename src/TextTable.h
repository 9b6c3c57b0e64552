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
  // The longest entry, in bytes of UTF-8. An entry is shown a line at a time
  // in a small panel; past this size it is refused rather than laid out, so
  // that a pack cannot make one click cost gigabytes. Real entries are a few
  // hundred bytes.
  static constexpr std::size_t kMaxEntryBytes = 64 * 1024;

  // Parses `text`, then sets `table` to a new anonymous object and fills it
  // with the categories named in `categories`, in their order. The table is
  // written as it is read, so a structure error leaves what came before it;
  // text that is not well-formed XML raises the reader's error and leaves
  // `table` as it was. Besides the structure errors, an entry longer than
  // kMaxEntryBytes raises "Entry C_i is longer than 65536 bytes", and one whose
  // text refers to a character XML does not allow (&#0;, a surrogate, past
  // U+10FFFF, another control character) raises "Entry C_i refers to a
  // character XML does not allow: " followed by the reference.
  static void read(const runtime::String& text, const runtime::Array& categories, runtime::Value& table);
};
