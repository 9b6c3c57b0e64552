/*
 * Out-of-line String members: the shared empty buffer behind null, search as an index, substrings,
 * and concatenation through text(), where null reads "null".
 */
#include "runtime/String.h"

namespace runtime {

const std::string& String::emptyString() {
  // Static, so str() of a null String returns a reference that stays valid.
  static const std::string kEmpty;
  return kEmpty;
}

int String::indexOf(std::string_view needle, std::size_t from) const {
  auto at = view().find(needle, from);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

String String::substr(std::size_t from, std::size_t count) const {
  // A start at or past the end gives empty, not null.
  if (from >= size()) return String(std::string());
  return String(std::string(view().substr(from, count)));
}

String operator+(const String& a, const String& b) { return String(a.text() + b.text()); }
String operator+(const String& a, std::string_view b) { return String(a.text().append(b)); }
String operator+(std::string_view a, const String& b) { return String(std::string(a).append(b.text())); }

}  // namespace runtime
