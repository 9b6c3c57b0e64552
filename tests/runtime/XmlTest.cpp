/*
 * Pins how the XML reader builds its node tree. Whitespace-only text stays as text nodes, CDATA
 * stays undecoded and apart from plain text, and entity and character references are decoded while
 * line ends are kept. Lookup by element name looks only at direct children. Nodes outlive the
 * document handle they came from, malformed input raises a string error carrying the reader's
 * message, and text with no element parses to an empty document.
 */
#include "runtime/Xml.h"

#include <gtest/gtest.h>

#include "runtime/Error.h"

using runtime::Xml;

namespace {

using Type = Xml::NodeType;

// Lists each node's type in order, so a whole child sequence can be compared in one assertion.
std::vector<Type> kindsOf(const std::vector<runtime::Ref<Xml>>& nodes) {
  std::vector<Type> kinds;
  for (const auto& n : nodes) kinds.push_back(n->nodeType());
  return kinds;
}

TEST(Xml, KeepsWhitespaceTextAndTellsTextFromCData) {
  auto doc = Xml::parse("<all><data>\n  <![CDATA[a <b> &amp;]]>\n</data><data> </data><data></data></all>");
  EXPECT_EQ(doc->nodeType(), Type::Document);
  auto all = doc->firstElementNamed("all");
  ASSERT_TRUE(all);
  auto data = all->elementsNamed("data");
  ASSERT_EQ(data.size(), 3u);

  auto mixed = data[0]->children();
  EXPECT_EQ(kindsOf(mixed), (std::vector<Type>{Type::PCData, Type::CData, Type::PCData}));
  EXPECT_EQ(mixed[0]->nodeValue(), "\n  ");
  EXPECT_EQ(mixed[1]->nodeValue(), "a <b> &amp;");  // CDATA is not decoded

  ASSERT_EQ(data[1]->children().size(), 1u);
  EXPECT_EQ(data[1]->children()[0]->nodeValue(), " ");
  EXPECT_TRUE(data[2]->children().empty());
}

TEST(Xml, DecodesReferencesAndKeepsLineEnds) {
  auto doc = Xml::parse("<d>&lt;&amp;&gt;&quot;&apos; &#x3042;&#12354;\r\nnext</d>");
  auto text = doc->firstElementNamed("d")->children();
  ASSERT_EQ(text.size(), 1u);
  // &#x3042; and &#12354; name the same code point (0x3042 is 12354), so both decode to the same
  // three UTF-8 bytes. CR LF is left as written.
  EXPECT_EQ(text[0]->nodeValue(), "<&>\"' \xE3\x81\x82\xE3\x81\x82\r\nnext");
}

TEST(Xml, ElementsAreFoundByNameAmongDirectChildrenInOrder) {
  auto doc = Xml::parse("<!-- c --><x/><all><a>1</a><b/><a>2</a><n><a>deep</a></n></all><all/>");
  auto top = doc->children();
  EXPECT_EQ(kindsOf(top), (std::vector<Type>{Type::Comment, Type::Element, Type::Element, Type::Element}));
  auto all = doc->firstElementNamed("all");
  EXPECT_EQ(all->nodeName(), "all");
  // The direct children are a, b, a and n, four in all; the a nested inside n is not counted.
  EXPECT_EQ(all->elements().size(), 4u);
  auto as = all->elementsNamed("a");
  ASSERT_EQ(as.size(), 2u);
  EXPECT_EQ(as[1]->children()[0]->nodeValue(), "2");
  EXPECT_FALSE(all->firstElementNamed("missing"));
  // An element has a null node value and a text node a null node name.
  EXPECT_TRUE(all->nodeValue().isNull());
  EXPECT_TRUE(as[0]->children()[0]->nodeName().isNull());
  // Walking the siblings one at a time finds the same elements.
  auto second = all->firstElementNamed("a")->nextElementNamed("a");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->children()[0]->nodeValue(), "2");
  EXPECT_FALSE(second->nextElementNamed("a")) << "the nested <a> is no sibling";
  EXPECT_EQ(all->firstElementNamed("b")->nextElementNamed("n")->nodeName(), "n");
}

TEST(Xml, NodesKeepTheirDocumentAlive) {
  runtime::Ref<Xml> leaf;
  {
    auto doc = Xml::parse("<a><b>kept</b></a>");
    leaf = doc->firstElementNamed("a")->firstElementNamed("b")->children()[0];
  }
  EXPECT_EQ(leaf->nodeValue(), "kept");
}

TEST(Xml, MalformedTextRaisesTheReadersMessage) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"mismatched tags", "<all><a></b></all>", "Start-end tags mismatch"},
      {"unclosed element", "<all><a>", "Start-end tags mismatch"},
      {"bad CDATA", "<all><![CDATA[x</all>", "Error parsing CDATA section"},
      {"bad attribute", "<all a=1/>", "Error parsing element attribute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Xml::parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
      ASSERT_TRUE(e.value().isString());
      EXPECT_EQ(e.value().text(), c.message);
    }
  }
}

TEST(Xml, TextWithoutElementsIsAnEmptyDocument) {
  for (const char* text : {"", "  \n", "<!-- only a comment -->"}) {
    SCOPED_TRACE(text);
    auto doc = Xml::parse(text);
    EXPECT_FALSE(doc->firstElementNamed("all"));
  }
}

}  // namespace
