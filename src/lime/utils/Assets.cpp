#include "lime/utils/Assets.h"

#include "lime/app/Application.h"
#include "lime/app/Preloader.h"
#include "lime/app/Promise.h"
#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetKind.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/AssetType.h"
#include "lime/utils/Bytes.h"
#include "lime/utils/LibrarySymbol.h"
#include "lime/utils/Log.h"
#include "runtime/ClassBuilder.h"

namespace lime::utils {

using runtime::Array;
using runtime::Ref;
using runtime::String;
using runtime::StringMap;
using runtime::Value;
using AnyFuture = Assets::AnyFuture;
using LibraryFuture = Ref<app::Future<Ref<AssetLibrary>>>;

namespace {

constexpr std::string_view kClassName = "lime.utils.Assets";

// A report: raised by the log in the system's configuration; where the log
// does not raise, the caller goes on to return null.
void report(const String& message) { Log::error(message, kClassName); }

String defaultName(const String& name) { return name.isNull() || name.empty() ? String("default") : name; }

bool cacheOn(bool useCache) { return useCache && Assets::cache && Assets::cache->enabled; }

Value cached(const Ref<StringMap>& map, const String& id) { return map ? map->get(id.view()) : Value(); }

// What the registry's cache says before a library is asked: a type of no kind
// gets null at once, a kind with neither getter nor load fails, a kind the
// cache keeps serves an entry it would serve, and any other kind (bytes,
// text) goes to the library uncached.
struct CacheStep {
  bool unknownType = false;
  bool cachable = false;
  Value served;
};

CacheStep cacheStep(const String& id, const String& type) {
  const AssetKind* kind = assetKindOf(type);
  CacheStep step;
  if (!kind) {
    step.unknownType = true;
    return step;
  }
  if (!kind->get) runtime::throwValue(Value(String("Not sure how to get " + std::string(kind->label) + ": ") + id));
  if (!kind->registryCache) return step;
  step.cachable = true;
  Value entry = cached(Assets::cache.get()->*kind->registryCache, id);
  if (kind->servable(entry)) step.served = entry;
  return step;
}

app::Event<void()>::ListenerType changeListener() { return &Assets::library_onChange; }

}  // namespace

Ref<AssetCache> Assets::cache = AssetCache::create();
Ref<app::Event<void()>> Assets::onChange = runtime::make<app::Event<void()>>();
Ref<StringMap> Assets::libraries = runtime::make<StringMap>();
Ref<StringMap> Assets::libraryPaths = runtime::make<StringMap>();
String Assets::defaultRootPath;

void Assets::reset() {
  cache = AssetCache::create();
  onChange = runtime::make<app::Event<void()>>();
  libraries = runtime::make<StringMap>();
  libraryPaths = runtime::make<StringMap>();
  defaultRootPath = String();
}

// ------------------------------------------------------------------ lookup

// No type means "BINARY", which an entry of any type answers. The cache is
// not consulted; a missing library answers false without a report.
bool Assets::exists(const String& id, const String& type) {
  String t = type.isNull() ? String(AssetType::BINARY) : type;
  auto symbol = LibrarySymbol::create(id);
  if (!symbol->library) return false;
  return symbol->library->exists(symbol->symbolName, t);
}

bool Assets::isLocal(const String& id, const String& type, bool useCache) {
  if (cacheOn(useCache) && cache->exists(id, type)) return true;
  auto symbol = LibrarySymbol::create(id);
  if (!symbol->library) return false;
  return symbol->library->isLocal(symbol->symbolName, type);
}

// The cache step serves fonts, images with pixels and audio buffers by the
// identifier exactly as written; bytes and text are never cached; a type the
// cache does not know gives null at once. Then the library is asked, and what
// it gives is cached when caching is on for the type.
Value Assets::getAsset(const String& id, const String& type, bool useCache) {
  if (cacheOn(useCache)) {
    CacheStep step = cacheStep(id, type);
    if (step.unknownType) return Value();
    if (!step.served.isNull()) return step.served;
    useCache = step.cachable;
  }
  auto symbol = LibrarySymbol::create(id);
  auto library = symbol->library;
  if (!library) {
    report(_libraryNotFound(symbol->libraryName));
    return Value();
  }
  if (!library->exists(symbol->symbolName, type)) {
    report("There is no " + type + " asset with an ID of \"" + id + "\"");
    return Value();
  }
  if (!library->isLocal(symbol->symbolName, type)) {
    report(type + " asset \"" + id + "\" exists, but only asynchronously");
    return Value();
  }
  Value asset = library->getAsset(symbol->symbolName, type);
  if (cacheOn(useCache)) cache->set(id, type, asset);
  return asset;
}

Ref<media::AudioBuffer> Assets::getAudioBuffer(const String& id, bool useCache) {
  return getAsset(id, AssetType::SOUND, useCache).as<media::AudioBuffer>();
}

Ref<Bytes> Assets::getBytes(const String& id) { return getAsset(id, AssetType::BINARY, false).as<Bytes>(); }

Ref<text::Font> Assets::getFont(const String& id, bool useCache) {
  return getAsset(id, AssetType::FONT, useCache).as<text::Font>();
}

Ref<graphics::Image> Assets::getImage(const String& id, bool useCache) {
  return getAsset(id, AssetType::IMAGE, useCache).as<graphics::Image>();
}

String Assets::getText(const String& id) { return getAsset(id, AssetType::TEXT, false).toString(); }

String Assets::getPath(const String& id) {
  auto symbol = LibrarySymbol::create(id);
  if (!symbol->library) {
    report(_libraryNotFound(symbol->libraryName));
    return String();
  }
  if (symbol->library->exists(symbol->symbolName, String())) return symbol->library->getPath(symbol->symbolName);
  report("There is no asset with an ID of \"" + id + "\"");
  return String();
}

// Bare symbol names of every registered library, in the map's key order.
Ref<Array> Assets::list(const String& type) {
  auto out = runtime::make<Array>();
  if (!libraries) return out;
  std::vector<Ref<AssetLibrary>> found;
  for (const auto& [name, value] : libraries->entries) {
    if (auto library = value.as<AssetLibrary>()) found.push_back(library);
  }
  for (const auto& library : found) {
    if (auto names = library->list(type)) {
      for (const Value& n : names->items) out->push(n);
    }
  }
  return out;
}

// ---------------------------------------------------------------- libraries

Ref<AssetLibrary> Assets::getLibrary(const String& name) {
  if (!libraries) return nullptr;
  return libraries->get(defaultName(name).view()).as<AssetLibrary>();
}

bool Assets::hasLibrary(const String& name) { return libraries && libraries->exists(defaultName(name).view()); }

// The name is used as given. Registering the object already held changes
// nothing; another object first unloads the one held. The library's changes
// empty the cache and are passed on through onChange.
void Assets::registerLibrary(const String& name, const Ref<AssetLibrary>& library) {
  if (!libraries) libraries = runtime::make<StringMap>();
  if (libraries->exists(name.view())) {
    if (libraries->get(name.view()).as<AssetLibrary>() == library) return;
    unloadLibrary(name);
  }
  if (library && library->onChange) library->onChange->add(changeListener());
  libraries->set(name.view(), Value(library));
}

// Clears the cache keys with the library's prefix (bare identifiers of
// "default" stay), detaches the change listener and unloads the library.
void Assets::unloadLibrary(const String& name) {
  if (!libraries) return;
  if (auto library = libraries->get(name.view()).as<AssetLibrary>()) {
    if (cache) cache->clear(name + ":");
    if (library->onChange) library->onChange->remove(changeListener());
    library->unload();
  }
  libraries->remove(name.view());
}

void Assets::library_onChange() {
  if (cache) cache->clear(String());
  if (onChange) onChange->dispatch();
}

bool Assets::isValidImage(const Value& value) {
  auto image = value.as<graphics::Image>();
  return image && image->buffer;
}

bool Assets::isValidAudio(const Value& value) { return value.as<media::AudioBuffer>() != nullptr; }

// While the application's preloader has not completed, a missing library may
// just not be loaded yet, and the message says so.
String Assets::_libraryNotFound(const String& name) {
  String library = defaultName(name);
  auto app = app::Application::current;
  auto preloader = app ? std::dynamic_pointer_cast<app::Preloader>(app->preloader) : nullptr;
  if (preloader && !preloader->complete) {
    return "There is no asset library named \"" + library + "\", or it is not yet preloaded";
  }
  return "There is no asset library named \"" + library + "\"";
}

// ---------------------------------------------------------------- loading

AnyFuture Assets::loadAsset(const String& id, const String& type, bool useCache) {
  if (cacheOn(useCache)) {
    CacheStep step = cacheStep(id, type);
    if (step.unknownType) return app::Future<Value>::withValue(Value());
    if (!step.served.isNull()) return app::Future<Value>::withValue(step.served);
    useCache = step.cachable;
  }
  auto symbol = LibrarySymbol::create(id);
  auto library = symbol->library;
  if (!library) return app::Future<Value>::withError(Value(_libraryNotFound(symbol->libraryName)));
  if (!library->exists(symbol->symbolName, type)) {
    return app::Future<Value>::withError(Value("There is no " + type + " asset with an ID of \"" + id + "\""));
  }
  AnyFuture future = library->loadAsset(symbol->symbolName, type);
  if (future && cacheOn(useCache)) {
    if (future->isComplete()) {
      // Already there: the cache's refusal is raised to the caller.
      cache->set(id, type, future->anyValue());
    } else {
      // Later, inside the main loop: a refusal is reported as a warning and
      // the value still reaches every other listener of the future.
      future->onComplete([id, type](const Value& value) {
        if (!cache) return;
        try {
          cache->set(id, type, value);
        } catch (const runtime::Error& e) {
          Log::warn(e.value().toString(), kClassName);
        }
      });
    }
  }
  return future;
}

AnyFuture Assets::loadAudioBuffer(const String& id, bool useCache) { return loadAsset(id, AssetType::SOUND, useCache); }
AnyFuture Assets::loadBytes(const String& id) { return loadAsset(id, AssetType::BINARY, false); }
AnyFuture Assets::loadFont(const String& id, bool useCache) { return loadAsset(id, AssetType::FONT, useCache); }
AnyFuture Assets::loadImage(const String& id, bool useCache) { return loadAsset(id, AssetType::IMAGE, useCache); }
AnyFuture Assets::loadText(const String& id) { return loadAsset(id, AssetType::TEXT, false); }

// A registered library is loaded as it is. Otherwise its manifest is read
// (from libraryPaths with the default root, else the name as a path, a bundle
// directory meaning its library.json), the library is made and registered
// under the name, and its load is followed. Nothing is registered unless a
// library could be made.
LibraryFuture Assets::loadLibrary(const String& name) {
  auto promise = runtime::make<app::Promise<Ref<AssetLibrary>>>();
  if (auto library = getLibrary(name)) return library->load();
  String path = name;
  String rootPath;
  if (libraryPaths && libraryPaths->exists(name.view())) {
    path = libraryPaths->get(name.view()).toString();
    rootPath = defaultRootPath;
  } else if (path.view().ends_with(".bundle")) {
    path = path + "/library.json";
  }
  String missing = "There is no asset library with an ID of \"" + name + "\"";
  if (path.isNull()) {
    promise->error(Value(missing));
    return promise->future;
  }
  auto manifestLoad = AssetManifest::loadFromFile(path, rootPath);
  if (!manifestLoad) {
    promise->error(Value(missing));
    return promise->future;
  }
  manifestLoad
      ->onComplete([promise, name](const Ref<AssetManifest>& manifest) {
        if (!manifest) {
          promise->error(Value("Cannot parse asset manifest for library \"" + name + "\""));
          return;
        }
        // What the library's construction or load raises is raised here, in
        // the main loop, as the library raised it.
        Ref<AssetLibrary> library = AssetLibrary::fromManifest(manifest);
        if (!library) {
          promise->error(Value("Cannot open library \"" + name + "\""));
          return;
        }
        if (!libraries) libraries = runtime::make<StringMap>();
        libraries->set(name.view(), Value(library));
        if (library->onChange) {
          auto registryChange = onChange;
          library->onChange->add([registryChange] {
            if (registryChange) registryChange->dispatch();
          });
        }
        promise->completeWith(library->load());
      })
      ->onError([promise, missing, path](const Value& cause) {
        // The registry's message says only that the library is missing; the
        // warning before it tells which file failed and why.
        Log::warn("Cannot load the manifest \"" + path + "\": " + String(cause.text()), kClassName);
        promise->error(Value(missing));
      });
  return promise->future;
}

// ------------------------------------------------------------ registration

// By name, a left-out cache flag reads as its default, true.
void Assets::registerClass() {
  runtime::ClassBuilder<Assets>("lime.utils.Assets")
      .staticVar("cache", &Assets::cache)
      .staticVar("onChange", &Assets::onChange)
      .staticVar("libraries", &Assets::libraries)
      .staticVar("libraryPaths", &Assets::libraryPaths)
      .staticVar("defaultRootPath", &Assets::defaultRootPath)
      .staticMethod("exists", &Assets::exists)
      .staticMethod("isLocal", +[](String id, String type, Value useCache) {
        return Assets::isLocal(id, type, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getAsset", &Assets::getAsset)
      .staticMethod("getAudioBuffer", +[](String id, Value useCache) {
        return Assets::getAudioBuffer(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getBytes", &Assets::getBytes)
      .staticMethod("getFont", +[](String id, Value useCache) {
        return Assets::getFont(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getImage", +[](String id, Value useCache) {
        return Assets::getImage(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("getText", &Assets::getText)
      .staticMethod("getPath", &Assets::getPath)
      .staticMethod("list", &Assets::list)
      .staticMethod("getLibrary", &Assets::getLibrary)
      .staticMethod("hasLibrary", &Assets::hasLibrary)
      .staticMethod("registerLibrary", &Assets::registerLibrary)
      .staticMethod("unloadLibrary", &Assets::unloadLibrary)
      .staticMethod("loadAsset", &Assets::loadAsset)
      .staticMethod("loadAudioBuffer", +[](String id, Value useCache) {
        return Assets::loadAudioBuffer(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadBytes", &Assets::loadBytes)
      .staticMethod("loadFont", +[](String id, Value useCache) {
        return Assets::loadFont(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadImage", +[](String id, Value useCache) {
        return Assets::loadImage(id, useCache.isNull() || useCache.toBool());
      })
      .staticMethod("loadText", &Assets::loadText)
      .staticMethod("loadLibrary", &Assets::loadLibrary)
      .staticMethod("library_onChange", &Assets::library_onChange)
      .staticMethod("isValidImage", &Assets::isValidImage)
      .staticMethod("isValidAudio", &Assets::isValidAudio)
      .staticMethod("__libraryNotFound", &Assets::_libraryNotFound);
}

}  // namespace lime::utils
