/*
 * Wraps a pugixml document in runtime objects. parse loads the text into a shared document and
 * returns an Xml for its root node. Each navigation method wraps the nodes it finds as new Xml
 * objects holding the same document. Every method reads its node through a pugi::xml_node handle
 * built on the stored raw node pointer.
 */
#include "runtime/Xml.h"

#include "runtime/ClassBuilder.h"

#include <pugixml.hpp>

#include "runtime/Error.h"
#include "runtime/Reflection.h"

namespace runtime {

namespace {

// Comments and processing instructions are kept as nodes so that a reader of
// an element's content sees everything it holds. Line ends are not
// normalised: text keeps the bytes it was written with.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype) &
    ~pugi::parse_eol;

// A declaration counts as a processing instruction here. The document node, and any kind not
// listed, read as Document.
Xml::NodeType typeOf(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_element:
      return Xml::NodeType::Element;
    case pugi::node_pcdata:
      return Xml::NodeType::PCData;
    case pugi::node_cdata:
      return Xml::NodeType::CData;
    case pugi::node_comment:
      return Xml::NodeType::Comment;
    case pugi::node_doctype:
      return Xml::NodeType::DocType;
    case pugi::node_pi:
    case pugi::node_declaration:
      return Xml::NodeType::ProcessingInstruction;
    default:
      return Xml::NodeType::Document;
  }
}

}  // namespace

Ref<Xml> Xml::parse(const String& text) {
  auto document = std::make_shared<pugi::xml_document>();
  // load_buffer copies the bytes, so the parsed tree does not point into the String.
  pugi::xml_parse_result result =
      document->load_buffer(text.str().data(), text.size(), kParseOptions, pugi::encoding_utf8);
  // Text with no element still fails with status_no_document_element. It is let through so that
  // such text yields an empty document rather than an error.
  if (!result && result.status != pugi::status_no_document_element) throwValue(Value(result.description()));
  // Dereferencing the document gives its root node. The new Xml keeps that node's internal pointer
  // alongside the shared document.
  pugi::xml_node root = *document;
  return make<Xml>(document, root.internal_object());
}

Xml::NodeType Xml::nodeType() const { return typeOf(pugi::xml_node(node_)); }

// pugixml reports -1 when the offset is not known.
std::ptrdiff_t Xml::sourceOffset() const { return pugi::xml_node(node_).offset_debug(); }

String Xml::nodeName() const {
  pugi::xml_node node(node_);
  // Only elements give a name; a processing instruction's target reads as null.
  return node.type() == pugi::node_element ? String(node.name()) : String();
}

// A declaration node is not listed here, so it gives null even though it counts as a processing
// instruction.
String Xml::nodeValue() const {
  pugi::xml_node node(node_);
  switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_doctype:
    case pugi::node_pi:
      return String(node.value());
    default:
      return String();
  }
}

std::vector<Ref<Xml>> Xml::children() const {
  std::vector<Ref<Xml>> out;
  // Every kind of child is wrapped, including comments and whitespace-only text, each as a new Xml
  // sharing the document.
  for (pugi::xml_node child : pugi::xml_node(node_).children()) out.push_back(wrap(child.internal_object()));
  return out;
}

std::vector<Ref<Xml>> Xml::elements() const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node child : pugi::xml_node(node_).children()) {
    if (child.type() == pugi::node_element) out.push_back(wrap(child.internal_object()));
  }
  return out;
}

std::vector<Ref<Xml>> Xml::elementsNamed(std::string_view name) const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node child : pugi::xml_node(node_).children()) {
    if (child.type() == pugi::node_element && name == child.name()) out.push_back(wrap(child.internal_object()));
  }
  return out;
}

Ref<Xml> Xml::firstElementNamed(std::string_view name) const {
  for (pugi::xml_node child : pugi::xml_node(node_).children()) {
    if (child.type() == pugi::node_element && name == child.name()) return wrap(child.internal_object());
  }
  return nullptr;
}

Ref<Xml> Xml::nextElementNamed(std::string_view name) const {
  // The walk starts after this node, so the node itself is never returned, and it stops at the
  // last sibling.
  for (pugi::xml_node next = pugi::xml_node(node_).next_sibling(); next; next = next.next_sibling()) {
    if (next.type() == pugi::node_element && name == next.name()) return wrap(next.internal_object());
  }
  return nullptr;
}

std::string Xml::toString() {
  // A default-constructed Xml has no node and prints as "null".
  if (!node_) return "null";
  struct Writer : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
  } writer;
  // format_raw adds no indentation or line breaks; printing the document node prints all of its
  // children.
  pugi::xml_node(node_).print(writer, "", pugi::format_raw);
  return writer.out;
}

void Xml::registerClass() {
  // By name, only the name, the value, toString and parse are reachable; navigation is left to C++
  // callers.
  ClassBuilder<Xml>("Xml")
      .method("nodeName", &Xml::nodeName)
      .method("nodeValue", &Xml::nodeValue)
      .method("toString", &Xml::toString)
      .staticMethod("parse", &Xml::parse);
}

}  // namespace runtime
