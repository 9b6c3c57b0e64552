#include "TextTable.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "runtime/Xml.h"

using runtime::Ref;
using runtime::String;
using runtime::Value;
using runtime::Xml;

namespace {

// The text of a `data` element: one text or CDATA node, or one CDATA section
// between at most one whitespace-only text node on each side.
String entryOf(const Xml& data) {
  using Type = Xml::NodeType;
  auto nodes = data.children();
  auto isText = [](const Ref<Xml>& n) { return n->nodeType() == Type::PCData || n->nodeType() == Type::CData; };
  auto isBlank = [](const Ref<Xml>& n) {
    return n->nodeType() == Type::PCData && runtime::StringTools::trim(n->nodeValue()).empty();
  };
  if (nodes.empty()) runtime::throwValue(Value("data does not have data"));
  if (nodes.size() == 1) {
    if (!isText(nodes[0])) runtime::throwValue(Value("data does not have data"));
    return nodes[0]->nodeValue();
  }
  // A CDATA section in the middle, only blank text around it.
  std::size_t cdata = nodes.size();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i]->nodeType() == Type::CData) {
      cdata = i;
      break;
    }
  }
  bool framed = cdata < nodes.size() && cdata <= 1 && nodes.size() - cdata <= 2;
  for (std::size_t i = 0; framed && i < nodes.size(); ++i) {
    if (i != cdata && !isBlank(nodes[i])) framed = false;
  }
  if (!framed) runtime::throwValue(Value("data does not only have data"));
  return nodes[cdata]->nodeValue();
}

// XML's characters: tab, line feed, carriage return, and the rest of Unicode
// without the other controls, the surrogates, U+FFFE and U+FFFF.
bool isXmlCharacter(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The first character reference ("&#65;", "&#x41;") in `text` that names a
// character XML does not allow; empty when there is none. A number past
// U+10FFFF stops being accumulated, however many digits follow.
std::string_view forbiddenReference(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) ++i;
    const std::size_t digits = i;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (i == digits || i >= text.size() || text[i] != ';') continue;  // not a reference: kept as text
    if (!isXmlCharacter(value)) return text.substr(at, i + 1 - at);
  }
  return {};
}

// The XML reader decodes references in place, and its strings end at the
// first NUL: a forbidden reference is looked for in the entry's source text,
// each text node running from where it starts to the next markup.
void checkReferences(const Xml& data, const std::string& source, const std::string& field) {
  for (const auto& node : data.children()) {
    if (node->nodeType() != Xml::NodeType::PCData) continue;
    const std::ptrdiff_t start = node->sourceOffset();
    if (start < 0 || static_cast<std::size_t>(start) >= source.size()) continue;
    std::string_view text(source);
    text = text.substr(static_cast<std::size_t>(start));
    text = text.substr(0, text.find('<'));
    std::string_view found = forbiddenReference(text);
    if (found.empty()) continue;
    constexpr std::size_t kShown = 24;
    std::string shown(found.substr(0, kShown));
    if (found.size() > kShown) shown += "...";
    runtime::throwValue(Value("Entry " + field + " refers to a character XML does not allow: " + shown));
  }
}

}  // namespace

void TextTable::read(const String& text, const runtime::Array& categories, Value& table) {
  if (text.size() > kMaxTextBytes) {
    runtime::throwValue(Value("The text asset is longer than " + std::to_string(kMaxTextBytes) + " bytes"));
  }
  auto document = Xml::parse(text);
  auto fields = runtime::make<runtime::Anon>();
  table = Value(fields);
  for (const Value& name : categories.items) {
    const String c = name.toString();
    auto all = document->firstElementNamed("all");
    if (!all) runtime::throwValue(Value("Document is missing element all"));
    auto category = all->firstElementNamed(c.view());
    if (!category) runtime::throwValue(Value("all is missing element " + c.str()));
    std::int32_t i = 0;
    // One entry at a time: a list of every `data` element would cost as much as the table.
    for (auto data = category->firstElementNamed("data"); data; data = data->nextElementNamed("data")) {
      String entry = entryOf(*data);
      const std::string field = c.str() + "_" + std::to_string(i);
      checkReferences(*data, text.str(), field);
      // The trace lines are the scene's own.
      runtime::trace("Main", 133, "setProperty : " + field + "=" + entry.text());
      fields->setField(field, Value(entry));
      ++i;
    }
    fields->setField(c.view(), Value(i));
  }
}
