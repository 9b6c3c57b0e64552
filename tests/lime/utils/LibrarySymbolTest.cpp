/*
 * Tests LibrarySymbol, which splits an asset id at its first colon into a library name and a
 * symbol name and looks the library up in the Assets registry once, when it is created. An empty
 * library name, whether from a leading colon, a missing colon or a null id, resolves to the
 * library registered as "default" while libraryName stays empty. The library found at creation is
 * kept after it is unregistered, so exists and isLocal go on answering through it; a symbol made
 * when no library matches holds null and answers false.
 */
#include "lime/utils/LibrarySymbol.h"

#include <gtest/gtest.h>

#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "runtime/Containers.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"

namespace {

using lime::utils::AssetLibrary;
using lime::utils::Assets;
using lime::utils::LibrarySymbol;
using runtime::String;
using runtime::Value;

class LibrarySymbolTest : public support::AssetTest {};

TEST_F(LibrarySymbolTest, SplitsAtTheFirstColon) {
  auto zelvic = AssetLibrary::create();
  auto fallback = AssetLibrary::create();
  Assets::registerLibrary("zelvic", zelvic);
  Assets::registerLibrary("default", fallback);
  Assets::registerLibrary("a", AssetLibrary::create());
  struct Case {
    const char* id;
    const char* library;
    const char* symbol;
    bool resolves;
  };
  // Only the first colon splits: "a:b:c" gives library "a" and symbol "b:c", and "zelvic:" still
  // resolves with an empty symbol; only "missing:x" names no registered library.
  const Case cases[] = {
      {"zelvic:ZelvicImage", "zelvic", "ZelvicImage", true},
      {"ZelvicText", "", "ZelvicText", true},
      {":x", "", "x", true},
      {"zelvic:", "zelvic", "", true},
      {"a:b:c", "a", "b:c", true},
      {"", "", "", true},
      {"missing:x", "missing", "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto s = LibrarySymbol::create(c.id);
    EXPECT_EQ(s->libraryName, c.library);
    EXPECT_EQ(s->symbolName, c.symbol);
    EXPECT_EQ(s->library != nullptr, c.resolves);
  }
  // A bare id keeps an empty libraryName yet holds the "default" library object.
  EXPECT_EQ(LibrarySymbol::create("ZelvicText")->library, fallback);
  auto none = LibrarySymbol::create(String());
  EXPECT_EQ(none->libraryName, "");
  EXPECT_EQ(none->symbolName, "");
  EXPECT_EQ(none->library, fallback);
}

TEST_F(LibrarySymbolTest, ResolvesTheLibraryOnceAndAnswersThroughIt) {
  auto library = AssetLibrary::fromManifest(support::manifest({support::entry({{"id", "pic"}, {"type", "IMAGE"}})}));
  Assets::registerLibrary("zelvic", library);
  auto symbol = LibrarySymbol::create("zelvic:pic");
  Assets::unloadLibrary("zelvic");
  EXPECT_EQ(symbol->library, library);
  EXPECT_TRUE(symbol->exists("IMAGE"));
  // A null type is answered like any type, but type names match case-sensitively, so "image" does
  // not match the IMAGE entry.
  EXPECT_TRUE(symbol->exists(String()));
  EXPECT_FALSE(symbol->exists("image"));
  EXPECT_TRUE(symbol->isLocal("IMAGE"));
  // Made after the unload, the symbol has no library and answers false.
  auto later = LibrarySymbol::create("zelvic:pic");
  EXPECT_FALSE(later->library);
  EXPECT_FALSE(later->exists("IMAGE"));
  EXPECT_FALSE(later->isLocal("IMAGE"));
}

TEST_F(LibrarySymbolTest, ByName) {
  Assets::registerLibrary("zelvic", AssetLibrary::fromManifest(support::manifest({support::entry({{"id", "t"}, {"type", "TEXT"}})})));
  // The class is registered under lime.utils._Assets.LibrarySymbol, and exists can be called both
  // as a field value and as a method; the TEXT entry answers BINARY but not FONT.
  const auto* cls = runtime::registry().findClass("lime.utils._Assets.LibrarySymbol");
  ASSERT_TRUE(cls);
  Value symbol = cls->construct({Value("zelvic:t")});
  EXPECT_EQ(runtime::getField(symbol, "libraryName").text(), "zelvic");
  EXPECT_EQ(runtime::getField(symbol, "symbolName").text(), "t");
  EXPECT_TRUE(runtime::getField(symbol, "library").as<AssetLibrary>());
  EXPECT_TRUE(runtime::callValue(runtime::getField(symbol, "exists"), {Value("BINARY")}).boolValue());
  EXPECT_FALSE(runtime::callMethod(symbol, "exists", {Value("FONT")}).boolValue());
  EXPECT_TRUE(runtime::callMethod(symbol, "isLocal", {Value()}).boolValue());
}

}  // namespace
