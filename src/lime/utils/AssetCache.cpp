#include "lime/utils/AssetCache.h"

#include "lime/utils/AssetKind.h"
#include "runtime/ClassBuilder.h"

namespace lime::utils {

using runtime::Ref;
using runtime::String;
using runtime::StringMap;
using runtime::Value;

namespace {

bool has(const Ref<StringMap>& map, const String& id) { return map && map->exists(id.view()); }

void store(Ref<StringMap>& map, const String& id, const Value& asset) {
  if (!map) map = runtime::make<StringMap>();
  map->set(id.view(), asset);
}

void removePrefixed(const Ref<StringMap>& map, const String& prefix) {
  if (!map) return;
  std::erase_if(map->entries, [&](const auto& entry) { return entry.first.starts_with(prefix.view()); });
}

}  // namespace

Ref<AssetCache> AssetCache::create() {
  auto cache = runtime::make<AssetCache>();
  cache->audio = runtime::make<StringMap>();
  cache->enabled = true;
  cache->image = runtime::make<StringMap>();
  cache->font = runtime::make<StringMap>();
  cache->version = 58101;
  return cache;
}

// Tests the maps the type can live in, images first, then fonts, then audio;
// a null type means all three. Any other type is never cached, so never
// present. A key stored with a null value counts. A null identifier is never
// present.
bool AssetCache::exists(const String& id, const String& type) const {
  if (id.isNull()) return false;
  if (type.isNull()) {
    for (const AssetKind& kind : assetKinds()) {
      if (kind.registryCache && has(this->*kind.registryCache, id)) return true;
    }
    return false;
  }
  const AssetKind* kind = assetKindOf(type);
  return kind && kind->registryCache && has(this->*kind->registryCache, id);
}

// Fonts are stored whatever they are; images and audio buffers only when they
// are of their class (null is not). Bytes, text and any other type are never
// cached. A refused asset raises the plain message and leaves the maps as they
// were; an accepted one replaces what the identifier held. An asset accepted
// under a null identifier is not stored (no map can hold that key), and a map
// that was set to null by name is made anew.
void AssetCache::set(const String& id, const String& type, const Value& asset) {
  const AssetKind* kind = assetKindOf(type);
  if (!kind || !kind->registryCache) runtime::throwValue(Value(type.text() + " assets are not cachable"));
  if (kind->cachable && !kind->cachable(asset)) {
    std::string cls(kind->cachableClass);
    runtime::throwValue(Value("Cannot cache non-" + cls + " asset: " + asset.text() + " as " + cls));
  }
  if (!id.isNull()) store(this->*kind->registryCache, id, asset);
}

// Without a prefix the three maps are replaced by new ones, so whoever holds an
// old map keeps it with its entries. With a prefix, the keys that begin with it
// (case-sensitive; the empty prefix matches every key) leave the maps, which
// stay the same objects.
void AssetCache::clear(const String& prefix) {
  if (prefix.isNull()) {
    audio = runtime::make<StringMap>();
    font = runtime::make<StringMap>();
    image = runtime::make<StringMap>();
    return;
  }
  removePrefixed(audio, prefix);
  removePrefixed(font, prefix);
  removePrefixed(image, prefix);
}

void AssetCache::registerClass() {
  runtime::ClassBuilder<AssetCache>("lime.utils.AssetCache")
      .constructor(&AssetCache::create)
      .field("audio", &AssetCache::audio)
      .field("enabled", &AssetCache::enabled)
      .field("image", &AssetCache::image)
      .field("font", &AssetCache::font)
      .field("version", &AssetCache::version)
      .method("exists", &AssetCache::exists)
      .method("set", &AssetCache::set)
      .method("clear", &AssetCache::clear);
}

}  // namespace lime::utils
