/*
 * Holds one table row per asset kind, in the order of Id, and two lookups over it: by type name, a
 * linear scan of each row's type names, and by Id, a direct index. Each row points at AssetLibrary
 * members and an AssetCache map, so callers call through the row instead of switching on type
 * names. The bytes row is served by any type and also serves text; the template row has no getter,
 * load or caches.
 */
#include "lime/utils/AssetKind.h"

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetType.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Bytes.h"

namespace lime::utils {

using runtime::String;
using runtime::Value;
using Id = AssetKind::Id;

namespace {

// Passed to a row as a function pointer, so the registry is asked only when the row's assetClass
// is called, not when the table is built.
template <class T>
const runtime::ClassInfo* classOf() {
  return runtime::registry().classOf<T>();
}

template <class T>
bool isA(const Value& asset) {
  // Null, or a value of another class, fails the check.
  return asset.as<T>() != nullptr;
}

// The font row's servable check: any non-null cached entry is served.
bool notNull(const Value& asset) { return !asset.isNull(); }

// The rows, in the order of Id.
const AssetKind kKinds[] = {
    {Id::Bytes, {AssetType::BINARY, {}}, "bytes", &AssetLibrary::cachedBytes,
     [](AssetLibrary& l, const String& id) { return Value(l.getBytes(id)); }, &AssetLibrary::loadBytes,
     &AssetLibrary::loadBytes_onComplete, &classOf<Bytes>,
     nullptr, nullptr, {}, nullptr,
     true, Id::Text},
    {Id::Font, {AssetType::FONT, {}}, "font", &AssetLibrary::cachedFonts,
     [](AssetLibrary& l, const String& id) { return Value(l.getFont(id)); }, &AssetLibrary::loadFont,
     &AssetLibrary::loadFont_onComplete, &classOf<text::Font>,
     &AssetCache::font, nullptr, {}, &notNull,
     false, std::nullopt},
    {Id::Image, {AssetType::IMAGE, {}}, "image", &AssetLibrary::cachedImages,
     [](AssetLibrary& l, const String& id) { return Value(l.getImage(id)); }, &AssetLibrary::loadImage,
     &AssetLibrary::loadImage_onComplete, &classOf<graphics::Image>,
     &AssetCache::image, &isA<graphics::Image>, "Image", &Assets::isValidImage,
     false, std::nullopt},
    {Id::Audio, {AssetType::MUSIC, AssetType::SOUND}, "audio", &AssetLibrary::cachedAudioBuffers,
     [](AssetLibrary& l, const String& id) { return Value(l.getAudioBuffer(id)); }, &AssetLibrary::loadAudioBuffer,
     &AssetLibrary::loadAudioBuffer_onComplete, &classOf<media::AudioBuffer>,
     &AssetCache::audio, &isA<media::AudioBuffer>, "AudioBuffer", &Assets::isValidAudio,
     false, std::nullopt},
    {Id::Text, {AssetType::TEXT, {}}, "text", &AssetLibrary::cachedText,
     [](AssetLibrary& l, const String& id) { return Value(l.getText(id)); }, &AssetLibrary::loadText,
     &AssetLibrary::loadText_onComplete, nullptr,
     nullptr, nullptr, {}, nullptr,
     false, std::nullopt},
    // Named by manifests, but neither got nor loaded.
    {Id::Template, {AssetType::TEMPLATE, {}}, "template", nullptr,
     nullptr, nullptr,
     nullptr, nullptr,
     nullptr, nullptr, {}, nullptr,
     false, std::nullopt},
};

}  // namespace

std::span<const AssetKind> assetKinds() { return kKinds; }

const AssetKind* assetKindOf(const String& type) {
  if (type.isNull()) return nullptr;
  for (const AssetKind& kind : kKinds) {
    // A row's second name may be empty; skipping empty names keeps an empty type string from
    // matching such a row.
    for (std::string_view name : kind.types) {
      // The first match wins; "SOUND" matches the audio row through its second name.
      if (!name.empty() && type.view() == name) return &kind;
    }
  }
  return nullptr;
}

// Relies on the rows following Id order: Id::Text is 4, and kKinds[4] is the text row.
const AssetKind& assetKind(Id id) { return kKinds[static_cast<std::size_t>(id)]; }

}  // namespace lime::utils
