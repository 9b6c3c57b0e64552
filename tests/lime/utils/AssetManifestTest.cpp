/*
 * Tests AssetManifest's defaults, its parsing of JSON text whose "assets" field holds a string in
 * the project's serialization format, and the messages raised for bad text. It also covers the
 * serialize round trip, the two path helpers that turn a path into a manifest file and a root
 * directory, and loading from bytes and files, both directly and through futures that settle on
 * the main loop. Entries and manifests come from the support fixtures, and `raised` captures the
 * message a call raises. Each test builds its own manifests, files and scratch directories.
 */
#include "lime/utils/AssetManifest.h"

#include <gtest/gtest.h>

#include "lime/utils/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"

namespace {

using lime::utils::AssetManifest;
using lime::utils::Bytes;
using runtime::String;
using runtime::Value;
using support::entry;
using support::raised;

// Adds nothing to support::AssetTest; every test here gets that fixture's setup and teardown.
class AssetManifestTest : public support::AssetTest {};

// The serialized text of one entry list, written with the project's writer.
std::string assetsText(std::vector<Value> entries) {
  // Wraps the entries in a runtime Array before serializing, because the manifest's "assets" field
  // holds a serialized list and not JSON; quote the result with jsonString before putting it into
  // JSON text.
  return runtime::Serializer::run(Value(runtime::make<runtime::Array>(std::move(entries))));
}

// Only adds the braces: the caller writes valid, comma-separated JSON members, and nothing here
// checks them.
std::string json(const std::string& fields) { return "{" + fields + "}"; }
// Stringifying a string Value gives a quoted, escaped JSON literal, so serialized text with its
// own quotes and colons can sit inside a JSON field.
std::string jsonString(const std::string& s) { return runtime::Json::stringify(Value(s)).str(); }

// A fresh manifest has empty arrays and null strings, and version 2; the instance built through
// the registry by name, with no arguments, must show the same version.
TEST_F(AssetManifestTest, ANewManifest) {
  auto m = AssetManifest::create();
  EXPECT_EQ(m->assets->length(), 0u);
  EXPECT_EQ(m->libraryArgs->length(), 0u);
  EXPECT_TRUE(m->libraryType.isNull());
  EXPECT_TRUE(m->name.isNull());
  EXPECT_TRUE(m->rootPath.isNull());
  EXPECT_EQ(m->version, 2);
  auto byName = runtime::registry().findClass("lime.utils.AssetManifest")->construct({});
  EXPECT_EQ(runtime::getField(Value(byName), "version").intValue(), 2);
}

TEST_F(AssetManifestTest, ParseReadsTheFields) {
  std::string assets = assetsText({entry({{"id", "a"}, {"type", "TEXT"}, {"size", 3}})});
  // The numbers 7 and 2.5 in "libraryArgs" are checked below to come back as the strings "7" and
  // "2.5". The file's "version":1 is ignored, and the second argument becomes rootPath.
  auto m = AssetManifest::parse(json("\"name\":\"zelvic\",\"libraryType\":\"x.Lib\",\"libraryArgs\":[\"lib.bin\",7,2.5],"
                                     "\"version\":1,\"assets\":" + jsonString(assets)),
                                "root");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "zelvic");
  EXPECT_EQ(m->libraryType, "x.Lib");
  ASSERT_EQ(m->libraryArgs->length(), 3u);
  EXPECT_EQ(m->libraryArgs->get(0).text(), "lib.bin");
  EXPECT_TRUE(m->libraryArgs->get(1).isString());
  EXPECT_EQ(m->libraryArgs->get(1).text(), "7");
  EXPECT_EQ(m->libraryArgs->get(2).text(), "2.5");
  EXPECT_EQ(m->version, 2) << "the file's version is not read";
  EXPECT_EQ(m->rootPath, "root");
  ASSERT_EQ(m->assets->length(), 1u);
  EXPECT_EQ(runtime::getField(m->assets->get(0), "id").text(), "a");
  EXPECT_EQ(runtime::getField(m->assets->get(0), "size").intValue(), 3);
}

// Null text, empty text and null bytes each give a null manifest and raise nothing, so callers
// test the result instead of catching.
TEST_F(AssetManifestTest, ParseDefaultsAndRootPaths) {
  EXPECT_FALSE(AssetManifest::parse(String()));
  EXPECT_FALSE(AssetManifest::parse(""));
  EXPECT_FALSE(AssetManifest::fromBytes(nullptr));
  std::string bare = json("\"assets\":" + jsonString(assetsText({})));
  auto m = AssetManifest::parse(bare);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->name.isNull());
  EXPECT_TRUE(m->libraryType.isNull());
  // Unlike create(), which starts with an empty array, a parsed manifest with no "libraryArgs"
  // leaves the field null.
  EXPECT_FALSE(m->libraryArgs) << "no \"libraryArgs\" gives null, not an empty array";
  EXPECT_TRUE(m->rootPath.isNull());
  // An empty root path stays "", which is kept apart from null.
  EXPECT_EQ(AssetManifest::parse(bare, "")->rootPath, "");
  // Explicit nulls read as null, and a "libraryArgs" holding an object instead of an array also
  // gives null.
  auto nulls = AssetManifest::parse(json("\"name\":null,\"libraryType\":null,\"libraryArgs\":{},\"assets\":" +
                                         jsonString(assetsText({}))));
  EXPECT_TRUE(nulls->name.isNull());
  EXPECT_TRUE(nulls->libraryType.isNull());
  EXPECT_FALSE(nulls->libraryArgs);
  // fromBytes takes the same root argument as parse and passes it on.
  auto fromBytes = AssetManifest::fromBytes(Bytes::ofString(bare), "r");
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->rootPath, "r");
}

// Each case only has to raise a non-empty message that starts with messageStart; an empty
// messageStart accepts any message. With no "assets", the reader is at position 0 with no
// character to show, which is why the message has two spaces; with an array it sees "[".
TEST_F(AssetManifestTest, BadTextRaisesAClearError) {
  struct Case {
    const char* name;
    std::string text;
    std::string messageStart;
  };
  const Case cases[] = {
      {"not JSON", "{\"assets\": ", "Invalid JSON: "},
      {"plain words", "hello", "Invalid JSON: "},
      {"top level array", "[1,2]", "Invalid asset manifest: the text is not a JSON object"},
      // Whatever "assets" holds goes through the serialization reader.
      {"no assets", json("\"name\":\"x\""), "Invalid char  at position 0"},
      {"assets not text", json("\"assets\":[]"), "Invalid char [ at position 0"},
      {"assets not serialized", json("\"assets\":\"@@@\""), ""},
      {"assets truncated", json("\"assets\":\"ay1:a\""), ""},
      {"assets not an array", json("\"assets\":" + jsonString(runtime::Serializer::run(Value("x")))),
       "Invalid asset manifest: \"assets\" is not an array"},
      // Back-references can tie the list into a cycle; found by the fuzz target.
      {"assets in a cycle", json("\"assets\":\"aoy2:idy1:ay4:selfr0gh\""),
       "Invalid asset manifest: \"assets\" refers to itself"},
      {"cycle outside an array", json("\"assets\":\"oy1:ar0g\""), "Invalid asset manifest: \"assets\" is not an array"},
  };
  // SCOPED_TRACE puts the case name on every failure inside the loop, so the failing row can be
  // found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The serialization reader's own messages are its business: here they only have to be raised.
    std::string message = raised([&] { AssetManifest::parse(c.text); });
    // The `raised` helper returns "<nothing raised>" when the call returns normally, so that case
    // is ruled out first.
    EXPECT_NE(message, "<nothing raised>");
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(message.starts_with(c.messageStart)) << message;
  }
}

// The first id holds a space and a percent sign, and the second entry holds a nested array, to
// show that both survive serialize followed by parse.
TEST_F(AssetManifestTest, SerializeRoundTrips) {
  auto m = support::manifest({entry({{"id", "a b%"}, {"type", "IMAGE"}, {"path", "img/a.png"}, {"size", 10},
                                     {"preload", true}}),
                              entry({{"id", "snd"}, {"pathGroup", Value(runtime::make<runtime::Array>(
                                                                      std::vector<Value>{Value("a.ogg"), Value("a.wav")}))}})},
                             "not/written", "my.Library", {Value("arg")});
  m->name = "lib";
  String text = m->serialize();
  auto parsed = runtime::Json::parse(text).as<runtime::Anon>();
  ASSERT_TRUE(parsed);
  // The written object has exactly these five fields in this order. rootPath is not among them,
  // which the check for "not/written" confirms.
  EXPECT_EQ(parsed->fieldNames(), (std::vector<std::string>{"version", "libraryType", "libraryArgs", "name", "assets"}));
  EXPECT_EQ(parsed->getField("version").intValue(), 2);
  EXPECT_TRUE(parsed->getField("assets").isString());
  EXPECT_EQ(text.view().find("not/written"), std::string_view::npos);
  // Parsing with no root gives a null rootPath even though the source manifest had one.
  auto back = AssetManifest::parse(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "lib");
  EXPECT_EQ(back->libraryType, "my.Library");
  EXPECT_EQ(back->libraryArgs->get(0).text(), "arg");
  EXPECT_TRUE(back->rootPath.isNull());
  ASSERT_EQ(back->assets->length(), 2u);
  EXPECT_EQ(runtime::getField(back->assets->get(0), "id").text(), "a b%");
  EXPECT_TRUE(runtime::getField(back->assets->get(0), "preload").boolValue());
  auto group = runtime::getField(back->assets->get(1), "pathGroup").as<runtime::Array>();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->get(1).text(), "a.wav");
}

// By these cases, _resolvePath appends "/library.json" only to a path ending in ".bundle", and the
// suffix is case sensitive ("x.Bundle" stays as it is). On such paths, backslashes become slashes,
// trailing slashes are dropped and a query stays at the end. For example, "lib\x.bundle?v=2" gives
// "lib/x.bundle/library.json?v=2". Other paths come back unchanged, backslashes included.
TEST_F(AssetManifestTest, ResolvePath) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"lib\\x.bundle?v=2", "lib/x.bundle/library.json?v=2"},
      {"x.bundle//", "x.bundle/library.json"},
      {"x.bundle", "x.bundle/library.json"},
      {"a\\b.json", "a\\b.json"},
      {"/", "/"},
      {"lib/zelvic.json?x=1", "lib/zelvic.json?x=1"},
      {"x.Bundle", "x.Bundle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AssetManifest::_resolvePath(c.path), c.expected);
  }
  // Null in gives null out, not an empty string.
  EXPECT_TRUE(AssetManifest::_resolvePath(String()).isNull());
}

// A given root wins, even when it is empty. Otherwise the root is the directory of the path, with
// backslashes turned into slashes and the query dropped: "a\b\c.json?x=1" gives "a/b", and a bare
// file name gives "". "/", "." and ".." stay as they are, and both "x.bundle///" and
// "x.bundle/library.json" give "x.bundle".
TEST_F(AssetManifestTest, ResolveRootPath) {
  struct Case {
    const char* root;  // null for none
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "lib/zelvic.json", "lib"},
      {nullptr, "zelvic.json", ""},
      {nullptr, "a\\b\\c.json?x=1", "a/b"},
      {nullptr, "/", "/"},
      {nullptr, "x.bundle///", "x.bundle"},
      {nullptr, "x.bundle/library.json", "x.bundle"},
      {nullptr, ".", "."},
      {nullptr, "..", ".."},
      {nullptr, "/abs/m.json", "/abs"},
      {"", "lib/zelvic.json", ""},
      {"given", "lib/zelvic.json", "given"},
  };
  for (const auto& c : cases) {
    // Uses "null" in the trace label, because a null char pointer cannot be put into a
    // std::string.
    SCOPED_TRACE(std::string(c.root ? c.root : "null") + " " + c.path);
    // A null C string maps to a null String and not to an empty one, since the two give different
    // results.
    EXPECT_EQ(AssetManifest::_resolveRootPath(c.root ? String(c.root) : String(), c.path), c.expected);
  }
}

// fromFile on a bundle directory reads its library.json and uses the bundle directory itself as
// the root. A plain file uses its own directory, unless a root is given.
TEST_F(AssetManifestTest, FromFileResolvesBundlesAndRoots) {
  support::ScratchDir dir;
  std::string text = support::manifestText({entry({{"id", "a"}})}, "bundled");
  dir.write("x.bundle/library.json", text);
  dir.write("lib/zelvic.json", text);
  dir.write("empty.json", std::string());
  auto bundle = AssetManifest::fromFile(dir.path("x.bundle"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name, "bundled");
  EXPECT_EQ(bundle->rootPath.str(), dir.path("x.bundle"));
  EXPECT_EQ(AssetManifest::fromFile(dir.path("lib/zelvic.json"))->rootPath.str(), dir.path("lib"));
  EXPECT_EQ(AssetManifest::fromFile(dir.path("lib/zelvic.json"), "r")->rootPath, "r");
  // A missing file, an empty file or a null path each give null instead of raising.
  EXPECT_FALSE(AssetManifest::fromFile(dir.path("missing.json")));
  EXPECT_FALSE(AssetManifest::fromFile(dir.path("empty.json")));
  EXPECT_FALSE(AssetManifest::fromFile(String()));
  // loadFromBytes returns a future that is already complete, with the given root applied.
  auto loaded = AssetManifest::loadFromBytes(Bytes::ofString(text), "root");
  ASSERT_TRUE(loaded->isComplete());
  EXPECT_EQ(loaded->value()->rootPath, "root");
}

// A null path returns a null future. Any real path returns a pending future, a missing file
// included. After settle, a good file completes with its directory as root, a missing file fails
// with "Cannot read file", and bad text fails with the JSON message. An empty file completes with
// a null manifest instead of failing, as fromFile returns null.
TEST_F(AssetManifestTest, LoadFromFileSettlesOnTheMainLoop) {
  support::ScratchDir dir;
  dir.write("lib/zelvic.json", support::manifestText({entry({{"id", "a"}})}, "zelvic"));
  dir.write("lib/bad.json", "not json");
  dir.write("lib/empty.json", std::string());
  EXPECT_FALSE(AssetManifest::loadFromFile(String()));

  auto good = AssetManifest::loadFromFile(dir.path("lib/zelvic.json"));
  auto missing = AssetManifest::loadFromFile(dir.path("lib/missing.json"));
  auto bad = AssetManifest::loadFromFile(dir.path("lib/bad.json"));
  auto empty = AssetManifest::loadFromFile(dir.path("lib/empty.json"));
  EXPECT_TRUE(good->isPending());
  EXPECT_TRUE(missing->isPending()) << "a missing file fails later, not inside the call";
  support::settle();
  ASSERT_TRUE(good->isComplete());
  EXPECT_EQ(good->value()->name, "zelvic");
  EXPECT_EQ(good->value()->rootPath.str(), dir.path("lib"));
  EXPECT_TRUE(support::failure(missing).starts_with("Cannot read file \"" + dir.path("lib/missing.json") + "\""))
      << support::failure(missing);
  EXPECT_TRUE(support::failure(bad).starts_with("Invalid JSON: ")) << support::failure(bad);
  ASSERT_TRUE(empty->isComplete());
  EXPECT_FALSE(empty->value());
}

// Through the registry, parse is callable with only the text, which leaves rootPath null,
// serialize is an instance method, and _resolvePath is registered under the name "__resolvePath".
TEST_F(AssetManifestTest, ByName) {
  const auto* cls = runtime::registry().findClass("lime.utils.AssetManifest");
  ASSERT_TRUE(cls);
  Value parsed = runtime::callValue(runtime::getStatic(cls, "parse"),
                                    {Value(json("\"name\":\"n\",\"assets\":" + jsonString(assetsText({}))))});
  EXPECT_EQ(runtime::getField(parsed, "name").text(), "n");
  EXPECT_TRUE(runtime::getField(parsed, "rootPath").isNull());
  EXPECT_TRUE(runtime::callMethod(parsed, "serialize").isString());
  EXPECT_EQ(runtime::callValue(runtime::getStatic(cls, "__resolvePath"), {Value("a.bundle")}).text(),
            "a.bundle/library.json");
}

}  // namespace
