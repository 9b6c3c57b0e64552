/*
 * Tests lime::utils::AssetCache, which sorts assets into audio, image and font StringMaps by type
 * name. set sends IMAGE to image, both MUSIC and SOUND to audio and FONT to font, and raises for
 * any other type or for a value of the wrong class. exists looks an id up in the map for the given
 * type or, with a null type, in all three. clear drops the entries whose id starts with a prefix
 * or, with no prefix, swaps in fresh maps. The same operations are also run by name through the
 * runtime reflection layer, and on a cache built without its constructor.
 */
#include "lime/utils/AssetCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace {

using lime::utils::AssetCache;
using runtime::Ref;
using runtime::String;
using runtime::Value;

// Each call makes a new object, so tests can tell stored values apart by identity through
// objectValue.
Value newImage() { return Value(runtime::make<lime::graphics::Image>()); }
Value newAudio() { return Value(runtime::make<lime::media::AudioBuffer>()); }

// Keys come in the map's iteration order; the expectations rely on that order being sorted by byte
// value, e.g. {"fx", "song"} after storing song first.
std::vector<std::string> keys(const Ref<runtime::StringMap>& map) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map->entries) out.push_back(key);
  return out;
}

// Returns the thrown runtime::Error's value if it is a string, a marked text of it otherwise, or a
// marker when nothing is thrown; other exception types are not caught.
std::string raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const runtime::Error& e) {
    return e.value().isString() ? e.value().stringValue().str() : "<not a string: " + e.value().text() + ">";
  }
  return "<nothing raised>";
}

// Construction in C++ and by registered name must give the same defaults: enabled, the fixed
// version number and three empty maps.
TEST(AssetCache, ANewCache) {
  auto byConstructor = AssetCache::create();
  auto byName = runtime::registry().findClass("lime.utils.AssetCache")->construct({});
  for (const Value& cache : {Value(byConstructor), Value(byName)}) {
    SCOPED_TRACE(cache.text());
    EXPECT_TRUE(runtime::getField(cache, "enabled").boolValue());
    EXPECT_EQ(runtime::getField(cache, "version").intValue(), 58101);
    for (const char* map : {"audio", "image", "font"}) {
      auto m = runtime::getField(cache, map).as<runtime::StringMap>();
      ASSERT_TRUE(m) << map;
      EXPECT_TRUE(m->entries.empty()) << map;
    }
  }
  // image and font are separate map objects, so a font stored under an id never shows up as an
  // image.
  EXPECT_NE(byConstructor->image, byConstructor->font);
  // The registry lists members in a fixed order: the five fields first, then the three methods.
  EXPECT_EQ(runtime::registry().findClass("lime.utils.AssetCache")->memberNames(),
            (std::vector<std::string>{"audio", "enabled", "image", "font", "version", "exists", "set", "clear"}));
}

TEST(AssetCache, SetStoresByTypeAndExistsLooksThere) {
  auto cache = AssetCache::create();
  auto image = newImage();
  auto audio = newAudio();
  cache->set("img", "IMAGE", image);
  cache->set("song", "MUSIC", audio);
  cache->set("fx", "SOUND", audio);
  // FONT takes any value, even null, while IMAGE and the audio types check the class of what they
  // store.
  cache->set("face", "FONT", Value("any value"));
  cache->set("nofont", "FONT", Value());
  EXPECT_EQ(cache->image->get("img").objectValue(), image.objectValue());
  EXPECT_EQ(keys(cache->audio), (std::vector<std::string>{"fx", "song"}));
  EXPECT_EQ(keys(cache->font), (std::vector<std::string>{"face", "nofont"}));

  struct Case {
    const char* id;
    String type;
    bool expected;
  };
  // Type names are case sensitive ("sound" fails), types with no map (BINARY, TEXT) find nothing,
  // and ids match whole, so "default:img" does not find "img".
  const Case cases[] = {
      {"img", "IMAGE", true},
      {"img", String(), true},
      {"img", "FONT", false},
      {"song", "MUSIC", true},
      {"song", "SOUND", true},  // "MUSIC" and "SOUND" share the audio map
      {"song", String(), true},
      {"song", "IMAGE", false},
      {"nofont", "FONT", true},  // a key whose value is null still counts
      {"nofont", String(), true},
      {"img", "BINARY", false},
      {"face", "TEXT", false},
      {"song", "sound", false},
      {"missing", String(), false},
      {"default:img", String(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " as " + c.type.text());
    EXPECT_EQ(cache->exists(c.id, c.type), c.expected);
  }

  // Storing again replaces the value.
  auto other = newImage();
  // Storing under an id that already exists replaces the old value in place.
  cache->set("img", "IMAGE", other);
  EXPECT_EQ(cache->image->get("img").objectValue(), other.objectValue());
}

// Each refused set raises before it touches any map; the message names the expected class and
// shows the asset's text, with "null" for a missing value or type.
TEST(AssetCache, RefusedAssetsRaiseAndChangeNothing) {
  auto cache = AssetCache::create();
  auto anon = runtime::make<runtime::Anon>();
  anon->setField("a", Value(1));
  struct Case {
    String type;
    Value asset;
    std::string message;
  };
  const Case cases[] = {
      {"IMAGE", Value(), "Cannot cache non-Image asset: null as Image"},
      {"IMAGE", Value(3), "Cannot cache non-Image asset: 3 as Image"},
      {"IMAGE", Value(anon), "Cannot cache non-Image asset: {a: 1} as Image"},
      {"IMAGE", newAudio(), "Cannot cache non-Image asset: " + newAudio().text() + " as Image"},
      {"SOUND", Value(), "Cannot cache non-AudioBuffer asset: null as AudioBuffer"},
      {"MUSIC", newImage(), "Cannot cache non-AudioBuffer asset: " + newImage().text() + " as AudioBuffer"},
      {"SOUND", Value("x"), "Cannot cache non-AudioBuffer asset: x as AudioBuffer"},
      {"TEXT", Value("x"), "TEXT assets are not cachable"},
      {"BINARY", newImage(), "BINARY assets are not cachable"},
      {"TEMPLATE", Value(), "TEMPLATE assets are not cachable"},
      {"image", newImage(), "image assets are not cachable"},
      {String(), newImage(), "null assets are not cachable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.text() + " " + c.asset.text());
    // Every case stores under the same id, so a partial store by any case would show in the
    // emptiness checks after the loop.
    EXPECT_EQ(raised([&] { cache->set("id", c.type, c.asset); }), c.message);
  }
  EXPECT_TRUE(cache->image->entries.empty());
  EXPECT_TRUE(cache->audio->entries.empty());
  EXPECT_TRUE(cache->font->entries.empty());
}

// clear(prefix) removes matching ids from all three maps but keeps the map objects; the match is
// case sensitive and needs the whole prefix, so "zelvic" without the colon is kept.
TEST(AssetCache, ClearByPrefix) {
  auto cache = AssetCache::create();
  for (const char* id : {"zelvic:ZelvicImage", "zelvic", "ZelvicText", "Zelvic:ZelvicImage", "zelvic:a"}) {
    cache->set(id, "IMAGE", newImage());
    cache->set(id, "FONT", Value(1));
    cache->set(id, "SOUND", newAudio());
  }
  auto image = cache->image;
  cache->clear("zelvic:");
  EXPECT_EQ(cache->image, image);
  const std::vector<std::string> kept{"Zelvic:ZelvicImage", "ZelvicText", "zelvic"};
  EXPECT_EQ(keys(cache->image), kept);
  EXPECT_EQ(keys(cache->font), kept);
  EXPECT_EQ(keys(cache->audio), kept);

  auto font = cache->font;
  // An empty prefix matches every id, so the maps are emptied in place, unlike clear() with no
  // argument.
  cache->clear("");
  EXPECT_EQ(cache->image, image);
  EXPECT_EQ(cache->font, font);
  EXPECT_TRUE(image->entries.empty());
  EXPECT_TRUE(cache->audio->entries.empty());
  EXPECT_TRUE(font->entries.empty());
}

// clear() with no argument installs new maps, so anyone still holding an old map keeps its
// entries.
TEST(AssetCache, ClearWithoutPrefixGivesNewMaps) {
  auto cache = AssetCache::create();
  cache->set("a", "IMAGE", newImage());
  auto oldImage = cache->image;
  auto oldFont = cache->font;
  auto oldAudio = cache->audio;
  cache->clear();
  EXPECT_NE(cache->image, oldImage);
  EXPECT_NE(cache->font, oldFont);
  EXPECT_NE(cache->audio, oldAudio);
  EXPECT_TRUE(cache->image->entries.empty());
  EXPECT_EQ(keys(oldImage), std::vector<std::string>{"a"});  // the old map keeps its entries
  EXPECT_FALSE(cache->exists("a", String()));
}

TEST(AssetCache, OperationsByName) {
  Value cache(AssetCache::create());
  auto image = newImage();
  // By name, set takes the id, the type and the asset as positional arguments, in the order of the
  // C++ call.
  runtime::callMethod(cache, "set", {Value("i"), Value("IMAGE"), image});
  EXPECT_TRUE(runtime::callMethod(cache, "exists", {Value("i"), Value()}).boolValue());
  EXPECT_EQ(raised([&] { runtime::callMethod(cache, "set", {Value("i"), Value("TEXT"), Value()}); }),
            "TEXT assets are not cachable");
  // A method read as a field is a callable value.
  auto clear = runtime::getField(cache, "clear");
  runtime::callValue(clear, {});  // the prefix defaults to null
  EXPECT_FALSE(runtime::callMethod(cache, "exists", {Value("i"), Value("IMAGE")}).boolValue());
  // An integer written to the bool field is converted, and 0 gives false.
  runtime::setField(cache, "enabled", Value(0));
  EXPECT_FALSE(cache.as<AssetCache>()->enabled);
}

// A cache made without its constructor (as a decoder makes objects) has no
// maps; it answers as an empty cache and makes a map when it stores.
TEST(AssetCache, ACacheWithoutMaps) {
  // createEmpty skips the constructor, so every field keeps its zero default: enabled is false,
  // version is 0 and the maps are absent.
  auto blank = runtime::registry().findClass("lime.utils.AssetCache")->createEmpty();
  auto cache = std::dynamic_pointer_cast<AssetCache>(blank);
  ASSERT_TRUE(cache);
  EXPECT_FALSE(cache->enabled);
  EXPECT_EQ(cache->version, 0);
  EXPECT_FALSE(cache->exists("a", String()));
  // Clearing by prefix with no maps does nothing and raises nothing.
  cache->clear("a");
  cache->set("a", "FONT", Value(1));
  EXPECT_TRUE(cache->exists("a", "FONT"));
  // A null identifier is never present, and storing under it keeps nothing.
  cache->set(String(), "FONT", Value(1));
  EXPECT_FALSE(cache->exists(String(), String()));
  // A null id does not bypass the type check: IMAGE with a null asset still raises the usual
  // message.
  EXPECT_EQ(raised([&] { cache->set(String(), "IMAGE", Value()); }), "Cannot cache non-Image asset: null as Image");
}

}  // namespace
