// libFuzzer target for the text fields' markup: any input must give a text
// and format runs that cover it in order, without reading outside the input,
// crashing or hanging; the text must be valid UTF-8, and escaping the text and
// parsing it again must give the same text back.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "openfl/_internal/text/HTMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using openfl::_internal::text::HTMLParser;
  const std::string html(reinterpret_cast<const char*>(data), size);
  auto base = runtime::make<openfl::text::TextFormat>();
  base->size = 12;
  const auto parsed = HTMLParser::parse(html, base);
  if (!g_utf8_validate(parsed.text.data(), static_cast<gssize>(parsed.text.size()), nullptr)) std::abort();
  std::size_t at = 0;
  for (const auto& r : parsed.ranges) {
    if (r.start != at || r.end <= r.start || !r.format) std::abort();
    at = r.end;
  }
  if (at != parsed.text.size()) std::abort();
  if (HTMLParser::parse(HTMLParser::escape(parsed.text), nullptr).text != parsed.text) std::abort();
  return 0;
}
