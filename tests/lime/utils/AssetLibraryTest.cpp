/*
 * Covers the synchronous side of lime::utils::AssetLibrary: building a library from a manifest,
 * the per-id maps it fills (paths, pathGroups, sizes, types, preload, classTypes), type matching
 * in exists and list, and getters that read files, construct class-made assets or derive text and
 * bytes from each other's caches. Manifests come from support::manifest and entry, and failures
 * are compared by message through support::raised. The fixture's lines hold the log output, so
 * tests can check that errors are raised rather than logged. The last test repeats a few calls by
 * name through the runtime registry.
 */
#include "lime/utils/AssetLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"
#include "support/AssetTestClasses.h"

namespace {

using lime::utils::AssetLibrary;
using lime::utils::AssetManifest;
using lime::utils::Bytes;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using support::entry;
using support::raised;

class AssetLibraryTest : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    support::registerAssetTestClasses();
  }
};

// Sorts the items' texts so comparisons do not depend on the order in which list or args return
// them.
std::vector<std::string> names(const Ref<runtime::Array>& array) {
  std::vector<std::string> out;
  for (const Value& v : array->items) out.push_back(v.text());
  std::sort(out.begin(), out.end());
  return out;
}

// Builds a runtime Array of strings for pathGroup entries.
Value strings(std::vector<const char*> items) {
  auto a = runtime::make<runtime::Array>();
  for (const char* s : items) a->push(Value(s));
  return Value(a);
}

// A null manifest gives null. A named libraryType is constructed with the manifest's args and runs
// its own __fromManifest. Unknown names and registered classes that are not libraries give null
// plus one warning line each.
TEST_F(AssetLibraryTest, FromManifestMakesThePlainLibraryOrTheNamedClass) {
  EXPECT_FALSE(AssetLibrary::fromManifest(nullptr));
  auto plain = AssetLibrary::fromManifest(support::manifest({entry({{"id", "a"}, {"type", "TEXT"}})}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(runtime::className(Value(plain)), "lime.utils.AssetLibrary");
  EXPECT_TRUE(plain->exists("a", "TEXT"));

  auto named = AssetLibrary::fromManifest(
      support::manifest({entry({{"id", "a"}, {"type", "TEXT"}})}, {}, "tests.ArgsLibrary", {Value("x.dat"), Value("2")}));
  auto args = std::dynamic_pointer_cast<support::ArgsLibrary>(named);
  ASSERT_TRUE(args);
  // The names are sorted, so "2" comes before "x.dat".
  EXPECT_EQ(names(args->args), (std::vector<std::string>{"2", "x.dat"}));
  EXPECT_EQ(args->fromManifestCalls, 1) << "the subclass's own __fromManifest runs";
  EXPECT_TRUE(args->exists("a", "TEXT"));
  EXPECT_TRUE(lines.empty());

  int madeBefore = support::NotALibrary::made;
  for (const char* type : {"no.Such.Library", "tests.NotALibrary", "lime.utils.Bytes"}) {
    SCOPED_TRACE(type);
    lines.clear();
    EXPECT_FALSE(AssetLibrary::fromManifest(support::manifest({}, {}, type)));
    EXPECT_EQ(lines, (std::vector<std::string>{"[lime.utils.AssetLibrary] WARNING: Could not find library type: " +
                                                std::string(type)}));
  }
  EXPECT_EQ(support::NotALibrary::made, madeBefore) << "a class that is no library is never constructed";
}

TEST_F(AssetLibraryTest, FillsItsMapsFromTheEntries) {
  auto library = AssetLibrary::fromManifest(support::manifest(
      {
          entry({{"id", "img"}, {"type", "IMAGE"}, {"path", "a.png"}, {"size", 300}, {"preload", true}}),
          entry({{"id", "snd"}, {"type", "SOUND"}, {"pathGroup", strings({"s.ogg", "s.wav"})}, {"size", 50},
                 {"preload", 1}}),
          entry({{"id", "txt"}, {"type", "TEXT"}, {"path", Value()}, {"size", 7}, {"preload", false}}),
          entry({{"id", 5}, {"size", 9}}),
          entry({{"id", "cls"}, {"type", "FONT"}, {"className", "no.Such.Font"}}),
          entry({{"id", "dup"}, {"type", "TEXT"}, {"size", 1}, {"preload", true}}),
          entry({{"id", "dup"}, {"type", "BINARY"}, {"size", 2}, {"preload", true}}),
      },
      "C:/x/"));
  EXPECT_EQ(library->paths->get("img").text(), "C:/x//a.png") << "one \"/\" always follows a non-empty root";
  // A null path is joined as its text, "null", rather than skipped.
  EXPECT_EQ(library->paths->get("txt").text(), "C:/x//null");
  EXPECT_EQ(runtime::Value(library->pathGroups->get("snd")).text(), "[C:/x//s.ogg,C:/x//s.wav]");
  EXPECT_EQ(library->sizes->get("img").intValue(), 300);
  // The numeric id 5 is stored under its text "5"; with no type, types still gets the key holding
  // null, while preload gets no key at all.
  EXPECT_EQ(library->sizes->get("5").intValue(), 9);
  EXPECT_TRUE(library->types->exists("5"));
  EXPECT_TRUE(library->types->get("5").isNull());
  EXPECT_FALSE(library->preload->exists("5"));
  // A preload of 1 counts as true.
  EXPECT_TRUE(library->preload->get("snd").boolValue());
  EXPECT_FALSE(library->preload->get("txt").boolValue());
  // A className that resolves to no class is kept as a key holding null rather than being dropped.
  EXPECT_TRUE(library->classTypes->exists("cls"));
  EXPECT_TRUE(library->classTypes->get("cls").isNull());
  EXPECT_EQ(library->types->get("dup").text(), "BINARY") << "a later entry overwrites";
  // txt (preload false) and the untyped entries add nothing, and both dup entries add 2.
  EXPECT_EQ(library->bytesTotal, 300 + 50 + 2 + 2) << "each preloaded entry adds its id's last size";

  // Empty and null roots both leave the path exactly as written.
  for (const char* root : std::vector<const char*>{"", nullptr}) {
    SCOPED_TRACE(root ? "empty root" : "null root");
    auto bare = AssetLibrary::fromManifest(
        support::manifest({entry({{"id", "img"}, {"path", "dir/a.png"}})}, root ? String(root) : String()));
    EXPECT_EQ(bare->paths->get("img").text(), "dir/a.png");
  }

  // In a version 1 manifest the sizes are ignored and every asset gets 100, so the single
  // preloaded entry makes bytesTotal 100.
  auto old = support::manifest({entry({{"id", "a"}, {"size", 5000}, {"preload", true}}), entry({{"id", "b"}, {"size", 1}})});
  old->version = 1;
  auto versionOne = AssetLibrary::fromManifest(old);
  EXPECT_EQ(versionOne->sizes->get("a").intValue(), 100);
  EXPECT_EQ(versionOne->sizes->get("b").intValue(), 100);
  EXPECT_EQ(versionOne->bytesTotal, 100);
}

// _fromManifest checks every entry before storing any, so even the valid first entry of the first
// case leaves no trace; a null id and a non-object entry are both reported as a missing id, with
// the entry's index.
TEST_F(AssetLibraryTest, BadEntriesRaiseBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    std::vector<Value> entries;
    const char* message;
  };
  const Case cases[] = {
      {"entry without id", {entry({{"id", "ok"}, {"type", "TEXT"}}), entry({{"type", "TEXT"}})},
       "Invalid asset manifest: asset entry 1 has no \"id\""},
      {"null id", {entry({{"id", Value()}})}, "Invalid asset manifest: asset entry 0 has no \"id\""},
      {"entry not an object", {Value("just text")}, "Invalid asset manifest: asset entry 0 has no \"id\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto library = AssetLibrary::create();
    EXPECT_EQ(raised([&] { library->_fromManifest(support::manifest(c.entries)); }), c.message);
    EXPECT_TRUE(library->types->entries.empty());
    EXPECT_TRUE(library->sizes->entries.empty());
    // fromManifest raises the same message rather than returning null.
    EXPECT_EQ(raised([&] { AssetLibrary::fromManifest(support::manifest(c.entries)); }), c.message);
  }
  auto noAssets = support::manifest({});
  // A manifest whose assets field is not an array is refused before any entry is looked at.
  noAssets->assets = nullptr;
  EXPECT_EQ(raised([&] { AssetLibrary::fromManifest(noAssets); }), "Invalid asset manifest: \"assets\" is not an array");
}

// In exists, SOUND and MUSIC match each other, TEXT and BINARY match each other, and BINARY also
// matches sounds, though SOUND does not match binaries. A null type matches any typed id but not
// an untyped one. Matching is exact and case sensitive.
TEST_F(AssetLibraryTest, ExistsMatchesTypes) {
  auto library = AssetLibrary::fromManifest(support::manifest({
      entry({{"id", "sound"}, {"type", "SOUND"}}),
      entry({{"id", "music"}, {"type", "MUSIC"}}),
      entry({{"id", "text"}, {"type", "TEXT"}}),
      entry({{"id", "binary"}, {"type", "BINARY"}}),
      entry({{"id", "image"}, {"type", "IMAGE"}}),
      entry({{"id", "template"}, {"type", "TEMPLATE"}}),
      entry({{"id", "lower"}, {"type", "image"}}),
      entry({{"id", "untyped"}}),
  }));
  struct Case {
    const char* id;
    const char* type;  // null for none
    bool expected;
  };
  const Case cases[] = {
      {"sound", "MUSIC", true},     {"music", "SOUND", true},      {"text", "BINARY", true},
      {"binary", "TEXT", true},     {"text", "FONT", false},       {"image", nullptr, true},
      {"missing", nullptr, false},  {"untyped", nullptr, false},   {"untyped", "BINARY", false},
      {"image", "image", false},    {"lower", "image", true},      {"lower", "IMAGE", false},
      {"template", "TEMPLATE", true}, {"template", "TEXT", false}, {"sound", "BINARY", true},
      {"binary", "SOUND", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " as " + (c.type ? c.type : "null"));
    EXPECT_EQ(library->exists(c.id, c.type ? String(c.type) : String()), c.expected);
  }
  // isLocal is true even for an id the library does not have.
  EXPECT_TRUE(library->isLocal("not in the library", "IMAGE"));
}

// TEXT reads cachedText, BINARY makes bytes from that same text, and TEMPLATE, unknown and null
// types raise.
TEST_F(AssetLibraryTest, GetAssetDispatchesByType) {
  auto library = AssetLibrary::create();
  library->cachedText->set("t", Value("hello"));
  EXPECT_EQ(library->getAsset("t", "TEXT").text(), "hello");
  EXPECT_EQ(library->getAsset("t", "BINARY").as<Bytes>()->toString(), "hello");
  EXPECT_EQ(raised([&] { library->getAsset("t", "TEMPLATE"); }), "Not sure how to get template: t");
  EXPECT_EQ(raised([&] { library->getAsset("t", "MOVIE_CLIP"); }), "Unknown asset type: MOVIE_CLIP");
  EXPECT_EQ(raised([&] { library->getAsset("t", String()); }), "Unknown asset type: null");
  EXPECT_TRUE(lines.empty()) << "these are raised, not logged";
}

// Each getter reads and parses its file on every call and caches nothing; an unreadable or
// unparsable file, or an unknown id, gives null rather than an error.
TEST_F(AssetLibraryTest, GettersReadTheirFilesEachTime) {
  support::ScratchDir dir;
  dir.write("a.png", support::pngFile(3, 2, 0xff336699));
  dir.write("b.jpg", support::jpegFile(8, 8, 0xff808080));
  dir.write("c.wav", support::wavFile(400));
  dir.write("d.txt", "line one\nline two");
  dir.write("bad.png", "not an image");
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "png"}, {"type", "IMAGE"}, {"path", "a.png"}}),
       entry({{"id", "jpg"}, {"type", "IMAGE"}, {"path", "b.jpg"}}),
       entry({{"id", "wav"}, {"type", "SOUND"}, {"path", "c.wav"}}),
       entry({{"id", "txt"}, {"type", "TEXT"}, {"path", "d.txt"}}),
       entry({{"id", "bad"}, {"type", "IMAGE"}, {"path", "bad.png"}}),
       entry({{"id", "gone"}, {"type", "IMAGE"}, {"path", "gone.png"}})},
      dir.root()));
  // The font id is added by hand, so its path is kFontPath as given, not joined to the root.
  library->paths->set("font", Value(support::kFontPath));
  library->types->set("font", Value("FONT"));

  auto png = library->getImage("png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->getPixel32(1, 1), 0xff336699u);
  EXPECT_NE(library->getImage("png"), png) << "the library's getters do not cache";
  EXPECT_EQ(library->getImage("jpg")->height, 8);
  auto wav = library->getAudioBuffer("wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->frames(), 400);
  EXPECT_EQ(library->getText("txt"), "line one\nline two");
  // getBytes takes the file raw: 8 + 1 + 8 = 17 bytes.
  EXPECT_EQ(library->getBytes("txt")->length(), 17);
  auto font = library->getFont("font");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "DejaVu Sans");
  EXPECT_FALSE(library->getImage("bad"));
  EXPECT_FALSE(library->getImage("gone"));
  EXPECT_FALSE(library->getImage("no such id"));
  EXPECT_TRUE(library->getText("gone").isNull());
  EXPECT_TRUE(library->cachedImages->entries.empty());
  EXPECT_TRUE(library->cachedBytes->entries.empty());
  // getPath returns the root-joined path, or null for an unknown id.
  EXPECT_EQ(library->getPath("png").str(), dir.path("a.png"));
  EXPECT_TRUE(library->getPath("no such id").isNull());
}

// With a className, the getters construct that class instead of reading the path, and a result of
// the wrong kind raises "Invalid Cast".
TEST_F(AssetLibraryTest, ClassMadeAssets) {
  support::ScratchDir dir;
  dir.write("real.txt", "from the file");
  int madeBefore = support::NotALibrary::made;
  auto library = AssetLibrary::fromManifest(support::manifest(
      {entry({{"id", "bytes"}, {"type", "BINARY"}, {"className", "lime.utils.Bytes"}}),
       entry({{"id", "image"}, {"type", "IMAGE"}, {"className", "lime.graphics.Image"}}),
       entry({{"id", "missing"}, {"type", "TEXT"}, {"className", "no.Such"}, {"path", "real.txt"}}),
       entry({{"id", "foreign"}, {"type", "TEXT"}, {"className", "tests.NotALibrary"}, {"path", "real.txt"}})},
      dir.root()));
  EXPECT_TRUE(library->getBytes("bytes"));
  // A newly made Bytes is empty, so its text is the empty string.
  EXPECT_EQ(library->getText("bytes"), "");
  EXPECT_TRUE(library->getImage("image"));
  EXPECT_EQ(raised([&] { library->getFont("image"); }), "Invalid Cast");
  EXPECT_EQ(raised([&] { library->getBytes("image"); }), "Invalid Cast");
  // Class-made bytes are not cached.
  EXPECT_TRUE(library->cachedBytes->entries.empty());
  EXPECT_FALSE(library->getBytes("missing")) << "a class that names no class never falls back to the path";
  EXPECT_TRUE(library->getText("missing").isNull());
  EXPECT_FALSE(library->getFont("missing"));
  EXPECT_FALSE(library->getImage("missing"));
  EXPECT_FALSE(library->getAudioBuffer("missing"));
  // A registered class of no asset kind is never made, and its instance
  // could be none of the getters' types.
  EXPECT_EQ(raised([&] { library->getBytes("foreign"); }), "Invalid Cast");
  EXPECT_EQ(raised([&] { library->getText("foreign"); }), "Invalid Cast");
  EXPECT_EQ(raised([&] { library->getFont("foreign"); }), "Invalid Cast");
  EXPECT_EQ(raised([&] { library->getImage("foreign"); }), "Invalid Cast");
  EXPECT_EQ(raised([&] { library->getAudioBuffer("foreign"); }), "Invalid Cast");
  EXPECT_TRUE(library->loadImage("foreign")->isComplete()) << "a load gives nothing for it, without an error";
  EXPECT_TRUE(library->loadImage("foreign")->anyValue().isNull());
  EXPECT_EQ(support::NotALibrary::made, madeBefore) << "a manifest cannot construct a class of no asset kind";
}

// Text and bytes serve each other across the two caches, but only getBytes stores what it derives,
// so a second call returns the same Bytes object.
TEST_F(AssetLibraryTest, TextAndBytesCachesFeedEachOther) {
  auto library = AssetLibrary::create();
  library->cachedBytes->set("b", Value(Bytes::ofString("from bytes")));
  library->cachedText->set("t", Value("from text"));
  EXPECT_EQ(library->getText("b"), "from bytes");
  EXPECT_FALSE(library->cachedText->exists("b")) << "getText stores nothing";
  auto bytes = library->getBytes("t");
  EXPECT_EQ(bytes->toString(), "from text");
  EXPECT_EQ(library->cachedBytes->get("t").as<Bytes>(), bytes) << "getBytes keeps the bytes it made from text";
  EXPECT_EQ(library->getBytes("t"), bytes);
}

// list uses the same matching as exists: TEXT lists text and binary ids, BINARY lists every typed
// id, SOUND lists music, and TEMPLATE lists nothing here. A null type also lists the untyped id,
// which exists with a null type rejects.
TEST_F(AssetLibraryTest, ListsIdentifiersUsableAsAType) {
  auto library = AssetLibrary::fromManifest(support::manifest({
      entry({{"id", "t"}, {"type", "TEXT"}}),
      entry({{"id", "b"}, {"type", "BINARY"}}),
      entry({{"id", "i"}, {"type", "IMAGE"}}),
      entry({{"id", "m"}, {"type", "MUSIC"}}),
      entry({{"id", "u"}}),
  }));
  EXPECT_EQ(names(library->list("TEXT")), (std::vector<std::string>{"b", "t"}));
  EXPECT_EQ(names(library->list("BINARY")), (std::vector<std::string>{"b", "i", "m", "t"}));
  EXPECT_EQ(names(library->list("SOUND")), (std::vector<std::string>{"m"}));
  EXPECT_EQ(names(library->list(String())), (std::vector<std::string>{"b", "i", "m", "t", "u"}));
  EXPECT_TRUE(library->list("TEMPLATE")->items.empty());
}

TEST_F(AssetLibraryTest, ByName) {
  const auto* cls = runtime::registry().findClass("lime.utils.AssetLibrary");
  ASSERT_TRUE(cls);
  // Constructed by registered name with no arguments, the library already has its maps, so
  // cachedText can be written straight away.
  Value library = Value(cls->construct({}));
  runtime::getField(library, "cachedText").as<runtime::StringMap>()->set("x", Value("y"));
  EXPECT_EQ(runtime::callMethod(library, "getText", {Value("x")}).text(), "y");
  EXPECT_TRUE(runtime::callMethod(library, "exists", {Value("x"), Value()}).isBool());
  EXPECT_EQ(runtime::getField(library, "bytesTotal").intValue(), 0);
  // onChange is an object from construction on, while promise stays null until a load.
  EXPECT_TRUE(runtime::getField(library, "onChange").isObject());
  EXPECT_TRUE(runtime::getField(library, "promise").isNull());
  // The static fromManifest can be called by name through getStatic and callValue, and gives a
  // working library.
  Value made = runtime::callValue(runtime::getStatic(cls, "fromManifest"),
                                  {Value(support::manifest({entry({{"id", "a"}, {"type", "TEXT"}})}))});
  EXPECT_TRUE(runtime::callMethod(made, "exists", {Value("a"), Value("TEXT")}).boolValue());
}

}  // namespace
