#pragma once
// The mascot's text table, read from its XML text asset: an anonymous object
// with, per category C, an Int field C (the number of entries) and String
// fields C_0, C_1, ... (the entries, in the order of their `data` elements).
#include "runtime/String.h"
#include "runtime/Value.h"

namespace runtime {
class Array;
}

class TextTable {
 public:
  // Parses `text`, then sets `table` to a new anonymous object and fills it
  // with the categories named in `categories`, in their order. The table is
  // written as it is read, so a structure error leaves what came before it;
  // text that is not well-formed XML raises the reader's error and leaves
  // `table` as it was.
  static void read(const runtime::String& text, const runtime::Array& categories, runtime::Value& table);
};
