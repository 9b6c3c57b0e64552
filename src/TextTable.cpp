#include "TextTable.h"

#include <cstdint>
#include <string>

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

}  // namespace

void TextTable::read(const String& text, const runtime::Array& categories, Value& table) {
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
    for (const auto& data : category->elementsNamed("data")) {
      String entry = entryOf(*data);
      const std::string field = c.str() + "_" + std::to_string(i);
      // The trace lines are the scene's own.
      runtime::trace("Main", 133, "setProperty : " + field + "=" + entry.text());
      fields->setField(field, Value(entry));
      ++i;
    }
    fields->setField(c.view(), Value(i));
  }
}
