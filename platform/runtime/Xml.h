#pragma once
// A parsed XML document and its nodes. Whitespace-only text is kept as text
// nodes, text and CDATA sections are nodes of different kinds, and entity and
// character references are decoded. Line ends are kept as they stand in the
// text (a CR before an LF stays).
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace runtime {

class Xml : public Object {
 public:
  static void registerClass();

  enum class NodeType { Document, Element, PCData, CData, Comment, DocType, ProcessingInstruction };

  // The document of `text`. Text that is not well-formed raises the reader's
  // own description of the fault ("Start-end tags mismatch", ...) as a string.
  // Text without any element gives an empty document.
  static Ref<Xml> parse(const String& text);

  NodeType nodeType() const;
  // The element's name; null for other kinds.
  String nodeName() const;
  // The text of a text, CDATA or comment node; null for elements and documents.
  String nodeValue() const;

  // Where the node's name (an element) or its text (text, CDATA, comment)
  // begins in the parsed text, in bytes; -1 when it is not known.
  std::ptrdiff_t sourceOffset() const;

  // Direct children in document order.
  std::vector<Ref<Xml>> children() const;
  // Direct child elements, all of them or those named `name`.
  std::vector<Ref<Xml>> elements() const;
  std::vector<Ref<Xml>> elementsNamed(std::string_view name) const;
  // The first direct child element named `name`; null when there is none.
  Ref<Xml> firstElementNamed(std::string_view name) const;
  // The next sibling element named `name` after this node; null when there is none.
  Ref<Xml> nextElementNamed(std::string_view name) const;

  std::string toString() override;

  // Nodes share their document, which lives as long as any of them.
  Xml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node)
      : document_(std::move(document)), node_(node) {}
  Xml() = default;

 private:
  Ref<Xml> wrap(pugi::xml_node_struct* node) const { return make<Xml>(document_, node); }

  std::shared_ptr<pugi::xml_document> document_;
  pugi::xml_node_struct* node_ = nullptr;
};


}  // namespace runtime
