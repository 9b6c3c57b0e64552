/*
 * Trimming and splitting work on a view of the bytes; a trim returns the same String, sharing its
 * buffer, when nothing is cut, and null comes back unchanged.
 */
#include "runtime/StringTools.h"

namespace runtime {

String StringTools::ltrim(const String& s) {
  if (s.isNull()) return s;
  std::string_view v = s.view();
  std::size_t from = 0;
  while (from < v.size() && isSpace(v[from])) ++from;
  return from == 0 ? s : String(v.substr(from));
}

String StringTools::rtrim(const String& s) {
  if (s.isNull()) return s;
  std::string_view v = s.view();
  std::size_t end = v.size();
  while (end > 0 && isSpace(v[end - 1])) --end;
  return end == v.size() ? s : String(v.substr(0, end));
}

// ltrim runs first; rtrim then returns its input as is when there is no trailing space.
String StringTools::trim(const String& s) { return rtrim(ltrim(s)); }

std::vector<String> StringTools::split(const String& s, char separator) {
  std::vector<String> pieces;
  if (s.isNull()) return pieces;
  std::string_view v = s.view();
  std::size_t from = 0;
  for (;;) {
    std::size_t at = v.find(separator, from);
    // The last piece runs to the end, so "a,b," gives "a", "b" and "".
    if (at == std::string_view::npos) {
      pieces.emplace_back(v.substr(from));
      return pieces;
    }
    pieces.emplace_back(v.substr(from, at - from));
    // Steps past the one-byte separator.
    from = at + 1;
  }
}

}  // namespace runtime
