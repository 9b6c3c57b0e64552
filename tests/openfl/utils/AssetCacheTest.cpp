// The display cache and how its removals reach the registry's cache.
#include "openfl/utils/AssetCache.h"

#include <gtest/gtest.h>

#include "lime/media/AudioBuffer.h"
#include "lime/utils/AssetCache.h"
#include "lime/utils/Assets.h"
#include "openfl/display/BitmapData.h"
#include "openfl/media/Sound.h"
#include "openfl/text/Font.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "support/AssetFixtures.h"

namespace {

using openfl::utils::AssetCache;
using runtime::Ref;
using runtime::String;
using runtime::StringMap;
using runtime::Value;
using Registry = lime::utils::Assets;

// Keys come out in the map's iteration order, so the vector comparisons below also check that
// order.
std::vector<std::string> keys(const Ref<StringMap>& map) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map->entries) out.push_back(key);
  return out;
}

// Each test starts from the base asset fixture's setup and then gets a fresh display cache.
class DisplayAssetCache : public support::AssetTest {
 protected:
  void SetUp() override {
    support::AssetTest::SetUp();
    cache = AssetCache::create();
  }
  // The same identifiers in each of the three maps and in the registry's three maps.
  void fill(const std::vector<std::string>& own, const std::vector<std::string>& below) {
    // One bitmap, font and sound object are shared by every identifier. Below, the registry stores
    // the bitmap's image under IMAGE, the font under FONT and the sound's buffer under SOUND,
    // which fill its image, font and audio maps.
    auto bitmap = openfl::display::BitmapData::create(1, 1);
    auto font = openfl::text::Font::create(String());
    auto sound = openfl::media::Sound::fromAudioBuffer(runtime::make<lime::media::AudioBuffer>());
    for (const auto& id : own) {
      cache->setBitmapData(id, bitmap);
      cache->setFont(id, font);
      cache->setSound(id, sound);
    }
    for (const auto& id : below) {
      Registry::cache->set(id, "IMAGE", Value(bitmap->image));
      Registry::cache->set(id, "FONT", Value(font));
      Registry::cache->set(id, "SOUND", Value(sound->_buffer));
    }
  }
  Ref<AssetCache> cache;
};

TEST_F(DisplayAssetCache, StartsEnabledAndEmptyAndIgnoresTheFlag) {
  EXPECT_TRUE(cache->get_enabled());
  EXPECT_TRUE(cache->bitmapData->entries.empty());
  EXPECT_TRUE(cache->font->entries.empty());
  EXPECT_TRUE(cache->sound->entries.empty());
  // set_enabled returns the value just set. The cache's own get, set and has calls keep working
  // with the flag off.
  EXPECT_FALSE(cache->set_enabled(false));
  auto bitmap = openfl::display::BitmapData::create(1, 1);
  cache->setBitmapData("a", bitmap);
  EXPECT_TRUE(cache->hasBitmapData("a"));
  EXPECT_EQ(cache->getBitmapData("a"), bitmap) << "the flag is for the cache's users";
  // A null font is still an entry, so hasFont reports the key while getFont gives null.
  cache->setFont("f", nullptr);
  EXPECT_TRUE(cache->hasFont("f")) << "a key stored with null counts";
  EXPECT_EQ(cache->getFont("f"), nullptr);
  EXPECT_FALSE(cache->hasSound("a"));
}

TEST_F(DisplayAssetCache, IsReachedByNameThroughItsInterface) {
  const auto* iface = runtime::registry().findClass("openfl.utils.IAssetCache");
  ASSERT_TRUE(iface);
  EXPECT_TRUE(iface->isInterface());
  // Built by name, the cache satisfies the interface check. The "enabled" property is backed by
  // the "__enabled" field, so writing one shows in the other.
  auto made = runtime::registry().findClass("openfl.utils.AssetCache")->construct({});
  EXPECT_TRUE(runtime::isOfType(Value(made), iface));
  Value target(made);
  EXPECT_TRUE(runtime::getField(target, "enabled").toBool());
  runtime::setField(target, "enabled", Value(false));
  EXPECT_FALSE(runtime::getField(target, "__enabled").toBool());
  runtime::callMethod(target, "setFont", {Value("f"), Value(openfl::text::Font::create(String()))});
  EXPECT_TRUE(runtime::callMethod(target, "hasFont", {Value("f")}).toBool());
  EXPECT_TRUE(runtime::callMethod(target, "removeFont", {Value("f")}).toBool());
  EXPECT_FALSE(runtime::callMethod(target, "hasFont", {Value("f")}).toBool());
}

// Every case fills own keys zelvic:a and a, and registry keys zelvic:a, zelvic:b and a. A prefixed
// clear removes matching own keys and the same keys below, so zelvic:b, never held by the display
// cache, always survives. A null prefix only swaps in new empty maps and leaves the registry
// alone.
TEST_F(DisplayAssetCache, ClearByPrefixReachesOnlyItsOwnKeysBelow) {
  struct Case {
    const char* name;
    String prefix;
    std::vector<std::string> ownLeft;
    std::vector<std::string> belowLeft;
  };
  const Case cases[] = {
      {"no prefix: new maps, the registry untouched", String(), {}, {"a", "zelvic:a", "zelvic:b"}},
      {"empty prefix: every own key, here and below", String(""), {}, {"zelvic:b"}},
      {"a library prefix", String("zelvic:"), {"a"}, {"a", "zelvic:b"}},
      {"case matters", String("Zelvic:"), {"a", "zelvic:a"}, {"a", "zelvic:a", "zelvic:b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry and cache are rebuilt for each case so one case's removals don't leak into the
    // next.
    Registry::reset();
    cache = AssetCache::create();
    fill({"zelvic:a", "a"}, {"zelvic:a", "zelvic:b", "a"});
    // The old map reference is kept so replacement can be told apart from in-place removal by
    // pointer identity.
    auto before = cache->bitmapData;
    cache->clear(c.prefix);
    EXPECT_EQ(cache->bitmapData == before, !c.prefix.isNull()) << "only a clear without prefix makes new maps";
    for (const auto& own : {cache->bitmapData, cache->font, cache->sound}) EXPECT_EQ(keys(own), c.ownLeft);
    for (const auto& below : {Registry::cache->image, Registry::cache->font, Registry::cache->audio}) {
      EXPECT_EQ(keys(below), c.belowLeft);
    }
  }
}

// Removing "below" returns false because the display cache never held it, yet the registry's image
// for "below" is still gone. Each held key removes once with true, and a second removal returns
// false. Only the image map empties, because "below" was removed only as bitmap data.
TEST_F(DisplayAssetCache, RemovalsTakeTheKeyOutBelowEvenWhenNotHeld) {
  fill({"held"}, {"held", "below"});
  EXPECT_FALSE(cache->removeBitmapData("below"));
  EXPECT_FALSE(Registry::cache->image->exists("below"));
  EXPECT_TRUE(cache->removeBitmapData("held"));
  EXPECT_TRUE(cache->removeFont("held"));
  EXPECT_TRUE(cache->removeSound("held"));
  EXPECT_FALSE(cache->removeSound("held"));
  EXPECT_TRUE(Registry::cache->image->entries.empty());
  EXPECT_EQ(keys(Registry::cache->font), std::vector<std::string>{"below"});
  EXPECT_EQ(keys(Registry::cache->audio), std::vector<std::string>{"below"});
}

}  // namespace
