/*
 * Implements the UTF-8 helpers by scanning bytes: a byte starts a code point unless its top two
 * bits are 10, so counting and offset lookups are linear walks that never decode values.
 * Validation, repair and the encoding of one code point are left to GLib.
 */
#include "openfl/_internal/text/Utf8.h"

#include <glib.h>

#include "openfl/_internal/text/PangoHandles.h"

namespace openfl::_internal::text::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string makeValid(std::string_view text) {
  // Valid input is copied as is; only invalid text goes through the GLib repair.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  GMemoryPtr<gchar> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return std::string(valid.get());
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += isContinuation(c) ? 0 : 1;
  return count;
}

std::vector<std::size_t> charStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  // There is at most one start per byte plus the closing size entry, so this reserve is enough for
  // every push below.
  starts.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

std::size_t byteOffset(std::string_view text, std::size_t index) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (count == index) return i;
    ++count;
  }
  // An index at or past the code point count lands here: index 3 in "aé" (3 bytes, 2 code points)
  // gives 3.
  return text.size();
}

std::size_t charIndex(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  return length(text.substr(0, offset));
}

std::string encode(char32_t c) {
  char buffer[8];
  const int n = g_unichar_to_utf8(static_cast<gunichar>(c), buffer);
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace openfl::_internal::text::utf8
