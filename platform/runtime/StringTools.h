#pragma once
// Trimming and splitting of the runtime's strings. A null string stays null.
#include <vector>

#include "runtime/String.h"

namespace runtime {

class StringTools {
 public:
  // White space here is characters 9 to 13 and 32; every other byte, also of
  // non-ASCII characters, is kept.
  static bool isSpace(char c) { return (c >= 9 && c <= 13) || c == ' '; }
  static String ltrim(const String& s);
  static String rtrim(const String& s);
  // Leading, then trailing white space removed.
  static String trim(const String& s);
  // The pieces between the occurrences of `separator`, empty pieces included
  // (so the empty string gives one empty piece). Null gives no pieces.
  static std::vector<String> split(const String& s, char separator);
};

}  // namespace runtime
