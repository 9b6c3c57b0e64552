/*
 * Provides static, identifier-based access to display assets on top of the registry
 * (lime.utils.Assets). Synchronous getters try the shared cache, then ask the registry with its
 * cache off, convert the raw asset to a display object and store it. Asynchronous loaders return a
 * new promise's future, and the *_onComplete listeners convert, cache and settle it, with registry
 * errors and progress forwarded. Movie clips are resolved through LibrarySymbol to a display
 * AssetLibrary. The event methods use the shared dispatcher, and the first addEventListener hooks
 * the registry's change signal to LimeAssets_onChange.
 */
#include "openfl/utils/Assets.h"

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetKind.h"
#include "lime/utils/AssetType.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Bytes.h"
#include "lime/utils/LibrarySymbol.h"
#include "lime/utils/Log.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/Event.h"
#include "openfl/events/EventDispatcher.h"
#include "openfl/media/Sound.h"
#include "openfl/text/Font.h"
#include "openfl/utils/AssetCache.h"
#include "openfl/utils/AssetLibrary.h"
#include "openfl/utils/ByteArray.h"
#include "runtime/ClassBuilder.h"

namespace openfl::utils {

using lime::app::Future;
using lime::app::Promise;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using Registry = lime::utils::Assets;
using display::BitmapData;
using media::Sound;
using text::Font;

namespace {

// Origin passed to the log with each movie clip error.
constexpr std::string_view kClassName = "openfl.utils.Assets";

// For example, with cache->get_enabled() false, getFont(id, true) neither reads nor writes the
// cache. A null cache counts as off, so script code may clear it without breaking the getters.
bool cacheOn(bool useCache) { return useCache && Assets::cache && Assets::cache->get_enabled(); }

// The library part as messages name it: the registry reads an empty name as "default".
String shownName(const String& name) { return name.isNull() || name.empty() ? String("default") : name; }

// A display font of the lime font's data; an empty one for none.
Ref<Font> displayFont(const Ref<lime::text::Font>& font) {
  // An absent lime font becomes an empty display font made with a null name.
  return font ? Font::_fromLimeFont(font) : Font::create(String());
}

// Runs a registry call that gives a future for the promise to follow; an
// error it raises fails the promise instead of leaving the call.
template <class T, class F>
void guarded(const Ref<Promise<T>>& promise, F&& start) {
  // Catching everything turns an exception thrown while the registry call is started into a failed
  // promise, so the load methods return a future instead of throwing.
  try {
    start();
  } catch (...) {
    promise->error(lime::app::detail::errorValue(std::current_exception()));
  }
}

// The promise's own error and progress operations, registered on a registry future.
template <class T>
void forwardErrorAndProgress(const Ref<Future<Value>>& future, const Ref<Promise<T>>& promise) {
  // Both listeners hold the promise by shared reference, so it lives as long as the registry
  // future can call them.
  future->onError([promise](const Value& error) { promise->error(error); })
      ->onProgress([promise](std::int32_t loaded, std::int32_t total) { promise->progress(loaded, total); });
}

}  // namespace

// Created during static initialisation. Script code can replace or clear it through the registered
// static var.
Ref<IAssetCache> Assets::cache = AssetCache::create();
// When the dispatcher is null, the event methods do nothing and the query methods return false.
Ref<events::EventDispatcher> Assets::dispatcher = events::EventDispatcher::create();

void Assets::reset() {
  // Fresh objects drop earlier cached entries and listeners. The hook already added to the
  // registry's change signal stays registered.
  cache = AssetCache::create();
  dispatcher = events::EventDispatcher::create();
}

// ------------------------------------------------------------- forwarded

bool Assets::exists(const String& id, const String& type) { return Registry::exists(id, type); }
Assets::LibraryRef Assets::getLibrary(const String& name) { return Registry::getLibrary(name); }
String Assets::getPath(const String& id) { return Registry::getPath(id); }
String Assets::getText(const String& id) { return Registry::getText(id); }
bool Assets::hasLibrary(const String& name) { return Registry::hasLibrary(name); }
Ref<runtime::Array> Assets::list(const String& type) { return Registry::list(type); }
// The registry's library future is returned unchanged, so the library is not wrapped as a display
// library here.
Assets::FutureOf<Assets::LibraryRef> Assets::loadLibrary(const String& name) { return Registry::loadLibrary(name); }
Assets::FutureOf<Value> Assets::loadText(const String& id) { return Registry::loadText(id); }
void Assets::registerLibrary(const String& name, const LibraryRef& library) { Registry::registerLibrary(name, library); }
void Assets::unloadLibrary(const String& name) { Registry::unloadLibrary(name); }

// ------------------------------------------------------------ byte arrays

Ref<ByteArray> Assets::getBytes(const String& id) { return ByteArray::fromBytes(Registry::getBytes(id)); }

Assets::FutureOf<Ref<ByteArray>> Assets::loadBytes(const String& id) {
  auto promise = runtime::make<Promise<Ref<ByteArray>>>();
  // Capturing by reference is sound because guarded runs the lambda before it returns.
  guarded(promise, [&] {
    auto future = Registry::loadBytes(id);
    future->onComplete([promise](const Value& bytes) {
      // Bytes are never cached, so each completion makes a new byte array from the registry's
      // bytes.
      promise->complete(ByteArray::fromBytes(bytes.as<lime::utils::Bytes>()));
    });
    // Progress and error are attached directly here in that order. The other loaders use
    // forwardErrorAndProgress.
    future->onProgress([promise](std::int32_t loaded, std::int32_t total) { promise->progress(loaded, total); })
        ->onError([promise](const Value& error) { promise->error(error); });
  });
  return promise->future;
}

// ------------------------------------------- display objects, synchronous
// A cached entry is served when the cache is on and holds the identifier
// (bitmap data only while it still has its image); otherwise the registry is
// asked without its own cache and the new object is stored.

Ref<BitmapData> Assets::getBitmapData(const String& id, bool useCache) {
  if (cacheOn(useCache) && cache->hasBitmapData(id)) {
    auto cached = cache->getBitmapData(id);
    // A cached bitmap data whose image has been released is skipped. The conversion below then
    // overwrites that entry.
    if (isValidBitmapData(Value(cached))) return cached;
  }
  auto image = Registry::getImage(id, false);
  // A missing image returns null without touching the cache, so a later call asks the registry
  // again.
  if (!image) return nullptr;
  // An image without pixels converts to null, which is stored like any result.
  auto bitmapData = BitmapData::fromImage(image);
  if (cacheOn(useCache)) cache->setBitmapData(id, bitmapData);
  return bitmapData;
}

// Any cached entry is served as it is. A font that is not there gives an
// empty display font, which is not cached.
Ref<Font> Assets::getFont(const String& id, bool useCache) {
  if (cacheOn(useCache) && cache->hasFont(id)) return cache->getFont(id);
  auto limeFont = Registry::getFont(id, false);
  if (!limeFont) return Font::create(String());
  // limeFont is non-null here, so this conversion always takes the _fromLimeFont branch.
  auto font = displayFont(limeFont);
  if (cacheOn(useCache)) cache->setFont(id, font);
  return font;
}

Ref<Sound> Assets::getSound(const String& id, bool useCache) {
  // Unlike bitmap data, a cached sound is returned without a validity check.
  if (cacheOn(useCache) && cache->hasSound(id)) return cache->getSound(id);
  auto buffer = Registry::getAudioBuffer(id, false);
  if (!buffer) return nullptr;
  auto sound = Sound::fromAudioBuffer(buffer);
  // If the conversion yields null, that null is stored and returned.
  if (cacheOn(useCache)) cache->setSound(id, sound);
  return sound;
}

// Music and sounds share one path and one cache entry per identifier, so getMusic(id) after
// getSound(id) returns the same cached sound.
Ref<Sound> Assets::getMusic(const String& id, bool useCache) { return getSound(id, useCache); }

// ------------------------------------------ display objects, asynchronous
// Each returns the future of a new promise. Without a cache hit the registry's
// future gets, in this order, the completion listener, the promise's error
// and the promise's progress.

Assets::FutureOf<Ref<BitmapData>> Assets::loadBitmapData(const String& id, bool useCache) {
  auto promise = runtime::make<Promise<Ref<BitmapData>>>();
  if (cacheOn(useCache) && cache->hasBitmapData(id)) {
    auto cached = cache->getBitmapData(id);
    if (isValidBitmapData(Value(cached))) {
      // The promise is settled before its future is handed out.
      promise->complete(cached);
      return promise->future;
    }
  }
  guarded(promise, [&] {
    auto future = Registry::loadImage(id, false);
    // id, promise and useCache are copied into the listener so it works after this call returns.
    // cacheOn is checked again at completion, so a cache disabled in the meantime is not written.
    future->onComplete([id, promise, useCache](const Value& image) {
      loadBitmapData_onComplete(id, promise, useCache, image);
    });
    forwardErrorAndProgress(future, promise);
  });
  return promise->future;
}

Assets::FutureOf<Ref<Font>> Assets::loadFont(const String& id, bool useCache) {
  auto promise = runtime::make<Promise<Ref<Font>>>();
  if (cacheOn(useCache) && cache->hasFont(id)) {
    // A cached font is served as it is, even an empty one stored by an earlier load of a missing
    // font.
    promise->complete(cache->getFont(id));
    return promise->future;
  }
  guarded(promise, [&] {
    auto future = Registry::loadFont(id, false);
    future->onComplete([id, promise, useCache](const Value& font) { loadFont_onComplete(id, promise, useCache, font); });
    forwardErrorAndProgress(future, promise);
  });
  return promise->future;
}

// The display cache is not consulted here; the registry's is, as the caller asks.
Assets::FutureOf<Ref<Sound>> Assets::loadSound(const String& id, bool useCache) {
  auto promise = runtime::make<Promise<Ref<Sound>>>();
  guarded(promise, [&] {
    // Passing useCache to the registry lets the registry serve or keep the audio buffer. The
    // finished sound is still stored in the display cache on completion.
    auto future = Registry::loadAudioBuffer(id, useCache);
    future->onComplete([id, promise, useCache](const Value& buffer) {
      loadSound_onComplete(id, promise, useCache, buffer);
    });
    forwardErrorAndProgress(future, promise);
  });
  return promise->future;
}

// Shares loadSound's path, so a music load fills the sound cache entry for the identifier.
Assets::FutureOf<Ref<Sound>> Assets::loadMusic(const String& id, bool useCache) { return loadSound(id, useCache); }

// Only a null image fails; one without pixels completes with the null
// bitmap data it converts to, stored like any result.
void Assets::loadBitmapData_onComplete(const String& id, const PromiseOf<Ref<BitmapData>>& promise, bool useCache,
                                       const Value& image) {
  if (image.isNull()) {
    // The message carries the identifier as written, for example [Assets] Could not load Image
    // "a.png" for "a.png".
    promise->error(Value("[Assets] Could not load Image \"" + id + "\""));
    return;
  }
  auto bitmapData = BitmapData::fromImage(image.as<lime::graphics::Image>());
  if (cacheOn(useCache)) cache->setBitmapData(id, bitmapData);
  promise->complete(bitmapData);
}

void Assets::loadFont_onComplete(const String& id, const PromiseOf<Ref<Font>>& promise, bool useCache,
                                 const Value& font) {
  // A null registry result becomes an empty font. Unlike in getFont, that font is cached and
  // completes the promise instead of failing it.
  auto display = displayFont(font.as<lime::text::Font>());
  if (cacheOn(useCache)) cache->setFont(id, display);
  promise->complete(display);
}

void Assets::loadSound_onComplete(const String& id, const PromiseOf<Ref<Sound>>& promise, bool useCache,
                                  const Value& buffer) {
  auto sound = Sound::fromAudioBuffer(buffer.as<lime::media::AudioBuffer>());
  // When the conversion yields null, the promise fails and nothing is stored.
  if (!sound) {
    promise->error(Value("[Assets] Could not load Sound \"" + id + "\""));
    return;
  }
  if (cacheOn(useCache)) cache->setSound(id, sound);
  promise->complete(sound);
}

// ------------------------------------------------------------- movie clips
// Only display libraries have movie clips. The reports go through the log's
// error level, which raises; where it does not, the result is null.

Ref<display::Sprite> Assets::getMovieClip(const String& id) {
  // The symbol splits the identifier into a library part and a symbol name and looks up the
  // registered library.
  auto symbol = lime::utils::LibrarySymbol::create(id);
  if (!symbol->library) {
    lime::utils::Log::error("There is no asset library named \"" + shownName(symbol->libraryName) + "\"", kClassName);
    return nullptr;
  }
  // A plain library fails the cast and is reported as having no such clip, even if it holds the
  // symbol. A display library wrapping a plain one passes and answers through its proxy.
  auto library = std::dynamic_pointer_cast<AssetLibrary>(symbol->library);
  if (!library || !library->exists(symbol->symbolName, lime::utils::AssetType::MOVIE_CLIP)) {
    lime::utils::Log::error("There is no MovieClip asset with an ID of \"" + id + "\"", kClassName);
    return nullptr;
  }
  // Existence is checked before locality, so an absent clip is reported as missing rather than as
  // available only asynchronously.
  if (!library->isLocal(symbol->symbolName, lime::utils::AssetType::MOVIE_CLIP)) {
    lime::utils::Log::error("MovieClip asset \"" + id + "\" exists, but only asynchronously", kClassName);
    return nullptr;
  }
  // The library is asked for the symbol name without the library part.
  return library->getMovieClip(symbol->symbolName);
}

Assets::FutureOf<Ref<display::Sprite>> Assets::loadMovieClip(const String& id) {
  auto promise = runtime::make<Promise<Ref<display::Sprite>>>();
  // Failures go to the promise rather than the log, so nothing here raises for a missing library
  // or clip.
  guarded(promise, [&] {
    auto symbol = lime::utils::LibrarySymbol::create(id);
    if (!symbol->library) {
      promise->error(Value("[Assets] There is no asset library named \"" + shownName(symbol->libraryName) + "\""));
      return;
    }
    auto library = std::dynamic_pointer_cast<AssetLibrary>(symbol->library);
    if (!library || !library->exists(symbol->symbolName, lime::utils::AssetType::MOVIE_CLIP)) {
      promise->error(Value("[Assets] There is no MovieClip asset with an ID of \"" + id + "\""));
      return;
    }
    // There is no local check here. The promise follows the library's loadMovieClip future and
    // settles with its clip or its error.
    promise->completeWith(library->loadMovieClip(symbol->symbolName));
  });
  return promise->future;
}

// ------------------------------------------------------------ availability

namespace {

// The kinds this cache keeps, each with its test; a null type asks all of them.
bool cachedHere(const String& id, const String& type) {
  using Id = lime::utils::AssetKind::Id;
  using Test = bool (IAssetCache::*)(const String&);
  // Images map to bitmap data, fonts to fonts and audio to sounds. Any other kind never counts as
  // cached.
  static constexpr std::pair<Id, Test> kept[] = {
      {Id::Image, &IAssetCache::hasBitmapData}, {Id::Font, &IAssetCache::hasFont}, {Id::Audio, &IAssetCache::hasSound}};
  // An unknown type gives null, which matches no entry unless the type itself is null.
  const lime::utils::AssetKind* wanted = lime::utils::assetKindOf(type);
  for (auto [kind, test] : kept) {
    // For example, a null type runs all three tests and stops at the first hit, while a type
    // naming audio runs only hasSound.
    if ((type.isNull() || (wanted && wanted->id == kind)) && ((*Assets::cache).*test)(id)) return true;
  }
  return false;
}

}  // namespace

bool Assets::isLocal(const String& id, const String& type, bool useCache) {
  // A cache hit is reported local without asking any library.
  if (cacheOn(useCache) && cachedHere(id, type)) return true;
  auto symbol = lime::utils::LibrarySymbol::create(id);
  // An unknown library gives false rather than raising.
  if (!symbol->library) return false;
  // Unlike for movie clips, any library kind may answer here, and it sees the symbol name alone.
  return symbol->library->isLocal(symbol->symbolName, type);
}

// ----------------------------------------------------------------- events

void Assets::addEventListener(const String& type, const events::Listener& listener, std::optional<bool> useCapture,
                              std::optional<std::int32_t> priority, std::optional<bool> useWeakReference) {
  auto& registryChange = Registry::onChange;
  // The has check keeps the hook from being added again when several listeners are added. The hook
  // stays after listeners are removed.
  if (registryChange && !registryChange->has(&Assets::LimeAssets_onChange)) {
    registryChange->add(&Assets::LimeAssets_onChange);
  }
  // A null dispatcher drops the listener silently, though the registry hook is still added.
  if (dispatcher) dispatcher->addEventListener(type, listener, useCapture, priority, useWeakReference);
}

void Assets::removeEventListener(const String& type, const events::Listener& listener, std::optional<bool> useCapture) {
  if (dispatcher) dispatcher->removeEventListener(type, listener, useCapture);
}

bool Assets::hasEventListener(const String& type) { return dispatcher && dispatcher->hasEventListener(type); }

bool Assets::dispatchEvent(const Ref<events::Event>& event) { return dispatcher && dispatcher->dispatchEvent(event); }

// The display cache is left as it is.
void Assets::LimeAssets_onChange() {
  // A new event object is made for each registry change.
  if (dispatcher) dispatcher->dispatchEvent(events::Event::create(events::Event::CHANGE));
}

// ------------------------------------------------------------------ other

bool Assets::isValidBitmapData(const Value& value) {
  auto bitmapData = value.as<BitmapData>();
  // True only for a bitmap data whose image is still set. A null value or a value of another type
  // fails the cast and gives false.
  return bitmapData && bitmapData->image;
}

// Every value is accepted, null included.
bool Assets::isValidSound(const Value&) { return true; }

Value Assets::resolveClass(const String& name) {
  const auto* cls = runtime::registry().findClass(name.view());
  // An unknown name gives a null Value rather than an error.
  return cls ? Value(runtime::registry().classObject(cls)) : Value();
}

Value Assets::resolveEnum(const String& name) {
  const auto* e = runtime::registry().findEnum(name.view());
  // Enum lookup works the same way, with a null Value for an unknown name.
  return e ? Value(runtime::registry().enumObject(e)) : Value();
}

// ------------------------------------------------------------ registration

// By name, a left-out cache flag reads as its default, true.
void Assets::registerClass() {
  // Each wrapper reads a null flag as true and any other value through toBool. For example, script
  // getBitmapData(id, null) caches, while getBitmapData(id, false) does not.
  runtime::ClassBuilder<Assets>("openfl.utils.Assets")
      .staticVar("cache", &Assets::cache)
      .staticVar("dispatcher", &Assets::dispatcher)
      .staticMethod("exists", &Assets::exists)
      .staticMethod("getLibrary", &Assets::getLibrary)
      .staticMethod("getPath", &Assets::getPath)
      .staticMethod("getText", &Assets::getText)
      .staticMethod("hasLibrary", &Assets::hasLibrary)
      .staticMethod("list", &Assets::list)
      .staticMethod("loadLibrary", &Assets::loadLibrary)
      .staticMethod("loadText", &Assets::loadText)
      .staticMethod("registerLibrary", &Assets::registerLibrary)
      .staticMethod("unloadLibrary", &Assets::unloadLibrary)
      .staticMethod("getBytes", &Assets::getBytes)
      .staticMethod("loadBytes", &Assets::loadBytes)
      .staticMethod("getBitmapData", +[](String id, Value useCache) {
        return Assets::getBitmapData(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getFont", +[](String id, Value useCache) {
        return Assets::getFont(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getSound", +[](String id, Value useCache) {
        return Assets::getSound(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getMusic", +[](String id, Value useCache) {
        return Assets::getMusic(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadBitmapData", +[](String id, Value useCache) {
        return Assets::loadBitmapData(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadFont", +[](String id, Value useCache) {
        return Assets::loadFont(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadSound", +[](String id, Value useCache) {
        return Assets::loadSound(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadMusic", +[](String id, Value useCache) {
        return Assets::loadMusic(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getMovieClip", &Assets::getMovieClip)
      .staticMethod("loadMovieClip", &Assets::loadMovieClip)
      .staticMethod("isLocal", +[](String id, String type, Value useCache) {
        // A null type here asks every cached kind and lets the library answer for any type.
        return Assets::isLocal(id, type, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("addEventListener", &Assets::addEventListener)
      .staticMethod("removeEventListener", &Assets::removeEventListener)
      .staticMethod("hasEventListener", &Assets::hasEventListener)
      .staticMethod("dispatchEvent", &Assets::dispatchEvent)
      .staticMethod("isValidBitmapData", &Assets::isValidBitmapData)
      .staticMethod("isValidSound", &Assets::isValidSound)
      .staticMethod("resolveClass", &Assets::resolveClass)
      .staticMethod("resolveEnum", &Assets::resolveEnum)
      .staticMethod("loadBitmapData_onComplete", &Assets::loadBitmapData_onComplete)
      .staticMethod("loadFont_onComplete", &Assets::loadFont_onComplete)
      .staticMethod("loadSound_onComplete", &Assets::loadSound_onComplete)
      .staticMethod("LimeAssets_onChange", &Assets::LimeAssets_onChange);
}

}  // namespace openfl::utils
