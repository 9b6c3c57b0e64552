#include "openfl/utils/AssetCache.h"

#include "lime/utils/AssetCache.h"
#include "lime/utils/Assets.h"
#include "openfl/display/BitmapData.h"
#include "openfl/media/Sound.h"
#include "openfl/text/Font.h"
#include "runtime/ClassBuilder.h"

namespace openfl::utils {

using runtime::Ref;
using runtime::String;
using runtime::StringMap;
using runtime::Value;

namespace {

Ref<StringMap> newMap() { return runtime::make<StringMap>(); }

bool has(const Ref<StringMap>& map, const String& id) { return map && map->exists(id.view()); }

Value get(const Ref<StringMap>& map, const String& id) { return map ? map->get(id.view()) : Value(); }

void put(Ref<StringMap>& map, const String& id, const Value& value) {
  if (!map) map = newMap();
  map->set(id.view(), value);
}

// The registry cache's map that mirrors one of ours, as it is at the call.
using RegistryMap = Ref<StringMap> lime::utils::AssetCache::*;
Ref<StringMap> registryMap(RegistryMap which) {
  auto& cache = lime::utils::Assets::cache;
  return cache ? (*cache).*which : nullptr;
}

// Removes the identifier from the registry's map first, then from ours.
bool removeFrom(const Ref<StringMap>& own, RegistryMap which, const String& id) {
  if (auto below = registryMap(which)) below->remove(id.view());
  return own && own->remove(id.view());
}

void removePrefixed(const Ref<StringMap>& own, RegistryMap which, const String& prefix) {
  if (!own) return;
  std::vector<std::string> keys;
  for (const auto& entry : own->entries) {
    if (entry.first.starts_with(prefix.view())) keys.push_back(entry.first);
  }
  for (const std::string& key : keys) removeFrom(own, which, String(key));
}

}  // namespace

Ref<AssetCache> AssetCache::create() {
  auto cache = runtime::make<AssetCache>();
  cache->_enabled = true;
  cache->bitmapData = newMap();
  cache->font = newMap();
  cache->sound = newMap();
  return cache;
}

// The flag is for the cache's users: no operation here consults it.
bool AssetCache::set_enabled(bool value) {
  _enabled = value;
  return value;
}

bool AssetCache::get_enabled() { return _enabled; }

// Without a prefix the three maps are replaced and the registry's cache is
// left alone. With one, only the keys this cache holds leave it and the
// registry's cache; other keys of that prefix stay in the registry's.
void AssetCache::clear(const String& prefix) {
  if (prefix.isNull()) {
    bitmapData = newMap();
    font = newMap();
    sound = newMap();
    return;
  }
  removePrefixed(bitmapData, &lime::utils::AssetCache::image, prefix);
  removePrefixed(font, &lime::utils::AssetCache::font, prefix);
  removePrefixed(sound, &lime::utils::AssetCache::audio, prefix);
}

Ref<display::BitmapData> AssetCache::getBitmapData(const String& id) {
  return get(bitmapData, id).as<display::BitmapData>();
}
Ref<text::Font> AssetCache::getFont(const String& id) { return get(font, id).as<text::Font>(); }
Ref<media::Sound> AssetCache::getSound(const String& id) { return get(sound, id).as<media::Sound>(); }

// A key stored with a null value counts as present.
bool AssetCache::hasBitmapData(const String& id) { return has(bitmapData, id); }
bool AssetCache::hasFont(const String& id) { return has(font, id); }
bool AssetCache::hasSound(const String& id) { return has(sound, id); }

bool AssetCache::removeBitmapData(const String& id) {
  return removeFrom(bitmapData, &lime::utils::AssetCache::image, id);
}
bool AssetCache::removeFont(const String& id) { return removeFrom(font, &lime::utils::AssetCache::font, id); }
bool AssetCache::removeSound(const String& id) { return removeFrom(sound, &lime::utils::AssetCache::audio, id); }

void AssetCache::setBitmapData(const String& id, const Ref<display::BitmapData>& value) {
  put(bitmapData, id, Value(value));
}
void AssetCache::setFont(const String& id, const Ref<text::Font>& value) { put(font, id, Value(value)); }
void AssetCache::setSound(const String& id, const Ref<media::Sound>& value) { put(sound, id, Value(value)); }

void AssetCache::registerClass() {
  runtime::ClassBuilder<AssetCache> builder("openfl.utils.AssetCache");
  builder.implements<IAssetCache>()
      .constructor(&AssetCache::create)
      .field("bitmapData", &AssetCache::bitmapData)
      .field("font", &AssetCache::font)
      .field("sound", &AssetCache::sound)
      .field("__enabled", &AssetCache::_enabled);
  declareMembers(builder);
}

}  // namespace openfl::utils
