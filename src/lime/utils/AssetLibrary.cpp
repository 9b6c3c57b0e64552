#include "lime/utils/AssetLibrary.h"

#include <cmath>

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/net/HTTPRequest.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetKind.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "lime/utils/Log.h"
#include "runtime/ClassBuilder.h"

namespace lime::utils {

using runtime::Array;
using runtime::ClassInfo;
using runtime::Ref;
using runtime::String;
using runtime::StringMap;
using runtime::Value;
using AnyFuture = AssetLibrary::AnyFuture;
using LibraryFuture = AssetLibrary::LibraryFuture;

namespace {

constexpr std::string_view kClassName = "lime.utils.AssetLibrary";

Ref<StringMap> newMap() { return runtime::make<StringMap>(); }

bool has(const Ref<StringMap>& map, const String& id) { return map && map->exists(id.view()); }
Value get(const Ref<StringMap>& map, const String& id) { return map ? map->get(id.view()) : Value(); }
void put(Ref<StringMap>& map, const String& id, const Value& v) {
  if (!map) map = newMap();
  map->set(id.view(), v);
}

AnyFuture completed(const Value& v) { return app::Future<Value>::withValue(v); }

// An instance of a registered class made with no arguments: its constructor
// when it has one, else the blank instance.
Ref<runtime::Object> instantiate(const ClassInfo* cls, const runtime::Function::Args& args = {}) {
  if (!cls) return nullptr;
  return cls->hasConstructor() ? cls->construct(args) : cls->createEmpty();
}

// Only classes of the asset kinds may stand for an asset: a manifest cannot
// make the program construct anything else by naming it.
bool isAssetClass(const ClassInfo* cls) {
  for (const AssetKind& kind : assetKinds()) {
    const ClassInfo* assetClass = kind.assetClass ? kind.assetClass() : nullptr;
    if (assetClass && cls->isSubclassOf(assetClass)) return true;
  }
  return false;
}

// A manifest's "preload": Bool as it is, a number when it is not 0, anything else false.
bool preloadFlag(const Value& v) {
  if (v.isBool()) return v.boolValue();
  if (v.isInt()) return v.intValue() != 0;
  if (v.isFloat()) return v.floatValue() != 0;
  return false;
}

// ---- the platform's file readers, each settling on the main thread

AnyFuture readBytes(const String& path) { return Bytes::loadFromFile(path); }
AnyFuture readImage(const String& path) { return graphics::Image::loadFromFile(path); }
AnyFuture readFont(const String& path) { return text::Font::loadFromFile(path); }
AnyFuture readAudio(const String& path) { return media::AudioBuffer::loadFromFile(path); }
AnyFuture readAudioGroup(const Ref<Array>& paths) { return media::AudioBuffer::loadFromFiles(paths); }
// Text goes through the text request, the platform's one load of text by path: for a
// local path it reads the whole file on a worker.
AnyFuture readText(const String& path) { return net::HTTPRequest::create(path)->load(path); }

}  // namespace

// ------------------------------------------------------------ construction

Ref<AssetLibrary> AssetLibrary::create() {
  auto library = runtime::make<AssetLibrary>();
  library->construct();
  return library;
}

void AssetLibrary::construct() {
  onChange = runtime::make<app::Event<void()>>();
  types = newMap();
  sizes = newMap();
  preload = newMap();
  paths = newMap();
  pathGroups = newMap();
  classTypes = newMap();
  for (const AssetKind& kind : assetKinds()) {
    if (kind.libraryCache) this->*kind.libraryCache = newMap();
  }
  bytesLoaded = 0;
  bytesTotal = 0;
}

// The plain library, or an instance of the class the manifest names, made with
// the manifest's arguments and filled through its own __fromManifest. A name
// that resolves to no class, or to a class that is not an asset library (which
// is then not constructed at all), gives the warning and no library.
Ref<AssetLibrary> AssetLibrary::fromManifest(const Ref<AssetManifest>& manifest) {
  if (!manifest) return nullptr;
  Ref<AssetLibrary> library;
  if (manifest->libraryType.isNull()) {
    library = create();
  } else {
    const ClassInfo* cls = runtime::registry().findClass(manifest->libraryType.view());
    const ClassInfo* base = runtime::registry().classOf<AssetLibrary>();
    if (!cls || !cls->isSubclassOf(base)) {
      Log::warn("Could not find library type: " + manifest->libraryType, kClassName);
      return nullptr;
    }
    runtime::Function::Args args;
    if (manifest->libraryArgs) args = manifest->libraryArgs->items;
    library = std::dynamic_pointer_cast<AssetLibrary>(instantiate(cls, args));
    if (!library) {
      Log::warn("Could not find library type: " + manifest->libraryType, kClassName);
      return nullptr;
    }
    if (!cls->hasConstructor()) library->construct();
  }
  library->_fromManifest(manifest);
  return library;
}

Ref<AssetLibrary> AssetLibrary::fromBytes(const Ref<Bytes>& bytes, const String& rootPath) {
  return fromManifest(AssetManifest::fromBytes(bytes, rootPath));
}

Ref<AssetLibrary> AssetLibrary::fromFile(const String& path, const String& rootPath) {
  return fromManifest(AssetManifest::fromFile(path, rootPath));
}

// Fills the maps from the manifest's entries. The entries are checked first,
// so that a bad manifest raises before anything is stored: "assets" must be an
// array and every entry must have an "id". Relative paths get the root path
// and one "/" in front (none with an empty root).
void AssetLibrary::_fromManifest(const Ref<AssetManifest>& manifest) {
  if (!manifest) return;
  if (!manifest->assets) runtime::throwValue(Value("Invalid asset manifest: \"assets\" is not an array"));
  const auto& entries = manifest->assets->items;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (runtime::getField(entries[i], "id").isNull()) {
      runtime::throwValue(Value("Invalid asset manifest: asset entry " + std::to_string(i) + " has no \"id\""));
    }
  }
  std::string base = manifest->rootPath.str();
  if (!base.empty()) base += "/";
  for (const Value& entry : entries) {
    auto object = entry.objectValue();
    std::int32_t size = manifest->version < 2 ? 100 : object->getField("size").toInt();
    String id = object->getField("id").toString();
    if (object->hasField("path")) put(paths, id, Value(base + object->getField("path").text()));
    if (object->hasField("pathGroup")) {
      if (auto group = object->getField("pathGroup").as<Array>()) {
        auto resolved = runtime::make<Array>();
        for (const Value& path : group->items) resolved->push(Value(base + path.text()));
        put(pathGroups, id, Value(resolved));
      }
    }
    put(sizes, id, Value(size));
    Value type = object->getField("type");
    put(types, id, type.isNull() ? Value() : Value(type.toString()));
    if (object->hasField("preload")) put(preload, id, Value(preloadFlag(object->getField("preload"))));
    if (object->hasField("className")) {
      const ClassInfo* cls = runtime::registry().findClass(object->getField("className").toString().view());
      put(classTypes, id, cls ? Value(runtime::registry().classObject(cls)) : Value());
    }
  }
  bytesTotal = 0;
  for (const Value& entry : entries) {
    String id = runtime::getField(entry, "id").toString();
    Value flag = get(preload, id);
    if (flag.isBool() && flag.boolValue()) bytesTotal += get(sizes, id).toInt();
  }
}

// ------------------------------------------------------- synchronous access

// Whether the entry can serve the type: its own type, another type of the same
// kind (the two audio types for each other), any type for a kind that any
// entry serves ("BINARY") or for no type, and what its kind also serves
// ("TEXT" from "BINARY"). An identifier without a type serves nothing.
bool AssetLibrary::exists(const String& id, const String& type) {
  Value stored = get(types, id);
  if (stored.isNull()) return false;
  String assetType = stored.toString();
  if (assetType == type || type.isNull()) return true;
  const AssetKind* wanted = assetKindOf(type);
  if (!wanted) return false;
  if (wanted->servedByAnyType) return true;
  const AssetKind* kind = assetKindOf(assetType);
  return kind && (kind == wanted || kind->alsoServes == wanted->id);
}

Value AssetLibrary::getAsset(const String& id, const String& type) {
  const AssetKind* kind = assetKindOf(type);
  if (!kind) runtime::throwValue(Value("Unknown asset type: " + type));
  if (!kind->get) runtime::throwValue(Value(String("Not sure how to get " + std::string(kind->label) + ": ") + id));
  return kind->get(*this, id);
}

Value AssetLibrary::instanceOf(const String& id) const {
  auto cls = get(classTypes, id).as<runtime::ClassObject>();
  if (!cls || !isAssetClass(cls->info)) return Value();
  return Value(instantiate(cls->info));
}

template <class T>
Ref<T> AssetLibrary::instanceAs(const String& id) const {
  auto cls = get(classTypes, id).as<runtime::ClassObject>();
  if (cls && !isAssetClass(cls->info)) runtime::throwInvalidCast();
  return runtime::cast<T>(instanceOf(id));
}

// Each getter serves its cache first, then the class, then the file; the class
// is taken only as the getter's type ("Invalid Cast" otherwise). Nothing but
// getBytes's copy of cached text is stored.
Ref<media::AudioBuffer> AssetLibrary::getAudioBuffer(const String& id) {
  if (has(cachedAudioBuffers, id)) return get(cachedAudioBuffers, id).as<media::AudioBuffer>();
  if (has(classTypes, id)) return media::AudioBuffer::fromBytes(instanceAs<Bytes>(id));
  return media::AudioBuffer::fromFile(get(paths, id).toString());
}

Ref<Bytes> AssetLibrary::getBytes(const String& id) {
  if (has(cachedBytes, id)) return get(cachedBytes, id).as<Bytes>();
  if (has(cachedText, id)) {
    auto bytes = Bytes::ofString(get(cachedText, id).toString().str());
    put(cachedBytes, id, Value(bytes));
    return bytes;
  }
  if (has(classTypes, id)) return instanceAs<Bytes>(id);
  return Bytes::fromFile(get(paths, id).toString());
}

Ref<text::Font> AssetLibrary::getFont(const String& id) {
  if (has(cachedFonts, id)) return get(cachedFonts, id).as<text::Font>();
  if (has(classTypes, id)) return instanceAs<text::Font>(id);
  return text::Font::fromFile(get(paths, id).toString());
}

Ref<graphics::Image> AssetLibrary::getImage(const String& id) {
  if (has(cachedImages, id)) return get(cachedImages, id).as<graphics::Image>();
  if (has(classTypes, id)) return instanceAs<graphics::Image>(id);
  return graphics::Image::fromFile(get(paths, id).toString());
}

String AssetLibrary::getPath(const String& id) { return get(paths, id).toString(); }

// A text file is read under the size ceiling of text, not of binary assets.
String AssetLibrary::getText(const String& id) {
  if (has(cachedText, id)) return get(cachedText, id).toString();
  const bool fromFile = !has(cachedBytes, id) && !has(classTypes, id);
  auto bytes = fromFile ? Bytes::fromFileOf(get(paths, id).toString(), _internal::FileKind::Text) : getBytes(id);
  if (!bytes) return String();
  return String(bytes->toString());
}

bool AssetLibrary::isLocal(const String&, const String&) { return true; }

Ref<Array> AssetLibrary::list(const String& type) {
  auto out = runtime::make<Array>();
  if (!types) return out;
  std::vector<String> keys;
  for (const auto& entry : types->entries) keys.emplace_back(entry.first);
  for (const String& key : keys) {
    if (type.isNull() || exists(key, type)) out->push(Value(key));
  }
  return out;
}

void AssetLibrary::unload() {}

String AssetLibrary::_cacheBreak(const String& path) { return path; }

// ------------------------------------------------------------------- loads

AnyFuture AssetLibrary::loadAsset(const String& id, const String& type) {
  const AssetKind* kind = assetKindOf(type);
  if (!kind) runtime::throwValue(Value("Unknown asset type: " + type));
  if (!kind->load) runtime::throwValue(Value(String("Not sure how to load " + std::string(kind->label) + ": ") + id));
  return (this->*kind->load)(id);
}

// The typed loads serve the cache, then the class (its instance as it is),
// then the file read on a worker. None stores its result.
AnyFuture AssetLibrary::loadAudioBuffer(const String& id) {
  if (has(cachedAudioBuffers, id)) return completed(get(cachedAudioBuffers, id));
  if (has(classTypes, id)) return completed(instanceOf(id));
  if (has(pathGroups, id)) return readAudioGroup(get(pathGroups, id).as<Array>());
  return readAudio(get(paths, id).toString());
}

AnyFuture AssetLibrary::loadBytes(const String& id) {
  if (has(cachedBytes, id)) return completed(get(cachedBytes, id));
  if (has(classTypes, id)) return completed(instanceOf(id));
  return readBytes(get(paths, id).toString());
}

// A class-made font of another class gives null here, not an error.
AnyFuture AssetLibrary::loadFont(const String& id) {
  if (has(cachedFonts, id)) return completed(get(cachedFonts, id));
  if (has(classTypes, id)) return completed(Value(instanceOf(id).as<text::Font>()));
  return readFont(get(paths, id).toString());
}

AnyFuture AssetLibrary::loadImage(const String& id) {
  if (has(cachedImages, id)) return completed(get(cachedImages, id));
  if (has(classTypes, id)) return completed(instanceOf(id));
  return readImage(get(paths, id).toString());
}

// Text from cached bytes or a class is made at once and kept in cachedText.
AnyFuture AssetLibrary::loadText(const String& id) {
  if (has(cachedText, id)) return completed(get(cachedText, id));
  if (has(cachedBytes, id) || has(classTypes, id)) {
    auto bytes = getBytes(id);
    if (!bytes) return completed(Value());
    String text(bytes->toString());
    put(cachedText, id, Value(text));
    return completed(Value(text));
  }
  return readText(get(paths, id).toString());
}

// Starts every preloaded asset and completes once all of them are in. The
// extra count in assetsTotal, given back at the end, keeps assets that
// complete during the loop from completing the library before every load has
// started. Bound listeners keep the library alive until each asset settles.
LibraryFuture AssetLibrary::load() {
  if (loaded) return app::Future<Ref<AssetLibrary>>::withValue(self<AssetLibrary>());
  if (promise) return handedOut_ ? handedOut_->future : promise->future;
  promise = runtime::make<app::Promise<Ref<AssetLibrary>>>();
  promise->future->holdValueWeakly();  // the library holds the promise
  handedOut_ = runtime::make<app::Promise<Ref<AssetLibrary>>>();
  auto handedOut = handedOut_->future;  // completed and released inside this call when nothing is preloaded
  bytesLoadedCache = newMap();
  assetsLoaded = 0;
  assetsTotal = 1;
  std::vector<String> ids;
  if (preload) {
    for (const auto& [key, flag] : preload->entries) {
      if (flag.isBool() && flag.boolValue()) ids.emplace_back(key);
    }
  }
  auto self = this->self<AssetLibrary>();
  for (const String& id : ids) {
    Value type = get(types, id);
    Log::verbose(String("Preloading asset: " + id.str() + " [" + type.text() + "]"), kClassName);
    if (!type.isString()) continue;  // a type of another kind names no asset type: skipped like an unknown one
    const AssetKind* kind = assetKindOf(type.stringValue());
    if (!kind || !kind->load) continue;
    ++assetsTotal;
    AnyFuture future = (this->*kind->load)(id);
    AssetKind::Completion onComplete = kind->complete;
    if (!future) {  // an override that gives no future delivers nothing
      ((*self).*onComplete)(id, Value());
      continue;
    }
    future->onProgress([self, id](std::int32_t l, std::int32_t total) { self->load_onProgress(id, l, total); })
        ->onError([self, id](const Value& e) { self->load_onError(id, e); })
        ->onComplete([self, id, onComplete](const Value& v) { ((*self).*onComplete)(id, v); });
  }
  _assetLoaded(String());
  return handedOut;
}

// Counts one finished asset (or, with a null id, the count load reserved),
// tops the asset's bytes up to its size, and reports progress or completes.
void AssetLibrary::_assetLoaded(const String& id) {
  ++assetsLoaded;
  if (!id.isNull()) {
    Log::verbose(String("Loaded asset: " + id.str() + " [" + get(types, id).text() + "] (" + std::to_string(assetsLoaded - 1) +
                     "/" + std::to_string(assetsTotal - 1) + ")"),
                 kClassName);
    std::int32_t size = get(sizes, id).toInt();
    if (!has(bytesLoadedCache, id)) {
      bytesLoaded += size;
    } else {
      std::int32_t cached = get(bytesLoadedCache, id).toInt();
      if (cached < size) bytesLoaded += size - cached;
    }
    put(bytesLoadedCache, id, Value(size));
  }
  if (!promise) return;
  if (assetsLoaded < assetsTotal) {
    reportLoadProgress(bytesLoaded, bytesTotal);
  } else {
    loaded = true;
    reportLoadProgress(bytesTotal, bytesTotal);
    completeLoad();
  }
}

void AssetLibrary::reportLoadProgress(std::int32_t loadedBytes, std::int32_t totalBytes) {
  if (promise) promise->progress(loadedBytes, totalBytes);
  if (handedOut_) handedOut_->progress(loadedBytes, totalBytes);
}

// A failed load keeps its handed-out promise: later errors replace the value
// that listeners added from then on receive.
void AssetLibrary::failLoad(const Value& error) {
  if (promise) promise->error(error);
  if (handedOut_) handedOut_->error(error);
}

// Released first: once complete, the handed-out future holds this library.
void AssetLibrary::completeLoad() {
  auto handedOut = std::move(handedOut_);
  handedOut_ = nullptr;
  auto self = this->self<AssetLibrary>();
  if (promise) promise->complete(self);
  if (handedOut) handedOut->complete(self);
}

// An asset's report becomes its share of its size: the reported fraction of
// the size, or without a total the reported bytes capped at the size.
void AssetLibrary::load_onProgress(const String& id, std::int32_t reportedLoaded, std::int32_t reportedTotal) {
  if (reportedLoaded <= 0) return;
  std::int32_t size = get(sizes, id).toInt();
  std::int32_t n;
  if (reportedTotal > 0) {
    double fraction = std::min(1.0, static_cast<double>(reportedLoaded) / static_cast<double>(reportedTotal));
    n = static_cast<std::int32_t>(std::floor(fraction * size));
  } else {
    n = reportedLoaded;
    if (has(sizes, id) && n > size) n = size;
  }
  if (has(bytesLoadedCache, id)) {
    std::int32_t cached = get(bytesLoadedCache, id).toInt();
    if (cached != n) bytesLoaded += n - cached;
  } else {
    bytesLoaded += n;
  }
  put(bytesLoadedCache, id, Value(n));
  reportLoadProgress(bytesLoaded, bytesTotal);
}

void AssetLibrary::load_onError(const String& id, const Value& error) {
  std::string message = "Error loading asset \"" + id.str() + "\"";
  if (!error.isNull() && !error.toString().empty()) message += ": " + error.text();
  failLoad(Value(message));
}

void AssetLibrary::loadAudioBuffer_onComplete(const String& id, const Value& buffer) {
  put(cachedAudioBuffers, id, buffer);
  if (auto group = get(pathGroups, id).as<Array>()) {
    std::vector<std::pair<std::string, Value>> others(pathGroups->entries.begin(), pathGroups->entries.end());
    for (const auto& [key, value] : others) {
      if (key == id.view()) continue;
      auto otherGroup = value.as<Array>();
      if (!otherGroup) continue;
      bool shared = false;
      for (const Value& path : group->items) {
        for (const Value& other : otherGroup->items) {
          if (path.equals(other)) shared = true;
        }
        if (shared) break;
      }
      if (shared) put(cachedAudioBuffers, String(key), buffer);
    }
  }
  _assetLoaded(id);
}

// The other kinds' completions keep the asset in their kind's cache.
void AssetLibrary::keepLoaded(const AssetKind& kind, const String& id, const Value& asset) {
  put(this->*kind.libraryCache, id, asset);
  _assetLoaded(id);
}

void AssetLibrary::loadBytes_onComplete(const String& id, const Value& bytes) { keepLoaded(assetKind(AssetKind::Id::Bytes), id, bytes); }
void AssetLibrary::loadFont_onComplete(const String& id, const Value& font) { keepLoaded(assetKind(AssetKind::Id::Font), id, font); }
void AssetLibrary::loadImage_onComplete(const String& id, const Value& image) { keepLoaded(assetKind(AssetKind::Id::Image), id, image); }
void AssetLibrary::loadText_onComplete(const String& id, const Value& text) { keepLoaded(assetKind(AssetKind::Id::Text), id, text); }

// ---------------------------------------------------------- static loaders

// The caller gets a future that holds the library: the library's own load
// future holds it weakly, and nothing else may hold this library.
LibraryFuture AssetLibrary::loadFromManifest(const Ref<AssetManifest>& manifest) {
  auto library = fromManifest(manifest);
  if (library) {
    auto result = runtime::make<app::Promise<Ref<AssetLibrary>>>();
    result->completeWith(library->load());
    return result->future;
  }
  return app::Future<Ref<AssetLibrary>>::withError(Value("Could not load asset manifest"));
}

LibraryFuture AssetLibrary::loadFromBytes(const Ref<Bytes>& bytes, const String& rootPath) {
  return AssetManifest::loadFromBytes(bytes, rootPath)->then(&AssetLibrary::loadFromManifest);
}

// A null path has no manifest to read: the future fails as for a manifest
// that yields no library.
LibraryFuture AssetLibrary::loadFromFile(const String& path, const String& rootPath) {
  auto manifest = AssetManifest::loadFromFile(path, rootPath);
  if (!manifest) return app::Future<Ref<AssetLibrary>>::withError(Value("Could not load asset manifest"));
  return manifest->then(&AssetLibrary::loadFromManifest);
}

// ------------------------------------------------------------ registration

void AssetLibrary::registerClass() {
  // The future and promise of a library's load.
  runtime::ClassBuilder<app::Future<Ref<AssetLibrary>>>("lime.app.Future<lime.utils.AssetLibrary>")
      .base<app::Future<Value>>();
  runtime::ClassBuilder<app::Promise<Ref<AssetLibrary>>>("lime.app.Promise<lime.utils.AssetLibrary>");
  runtime::ClassBuilder<AssetLibrary>("lime.utils.AssetLibrary")
      .constructor(&AssetLibrary::create)
      .field("onChange", &AssetLibrary::onChange)
      .field("assetsLoaded", &AssetLibrary::assetsLoaded)
      .field("assetsTotal", &AssetLibrary::assetsTotal)
      .field("bytesLoaded", &AssetLibrary::bytesLoaded)
      .field("bytesLoadedCache", &AssetLibrary::bytesLoadedCache)
      .field("bytesTotal", &AssetLibrary::bytesTotal)
      .field("cachedAudioBuffers", &AssetLibrary::cachedAudioBuffers)
      .field("cachedBytes", &AssetLibrary::cachedBytes)
      .field("cachedFonts", &AssetLibrary::cachedFonts)
      .field("cachedImages", &AssetLibrary::cachedImages)
      .field("cachedText", &AssetLibrary::cachedText)
      .field("classTypes", &AssetLibrary::classTypes)
      .field("loaded", &AssetLibrary::loaded)
      .field("pathGroups", &AssetLibrary::pathGroups)
      .field("paths", &AssetLibrary::paths)
      .field("preload", &AssetLibrary::preload)
      .field("promise", &AssetLibrary::promise)
      .field("sizes", &AssetLibrary::sizes)
      .field("types", &AssetLibrary::types)
      .method("exists", &AssetLibrary::exists)
      .method("getAsset", &AssetLibrary::getAsset)
      .method("getAudioBuffer", &AssetLibrary::getAudioBuffer)
      .method("getBytes", &AssetLibrary::getBytes)
      .method("getFont", &AssetLibrary::getFont)
      .method("getImage", &AssetLibrary::getImage)
      .method("getPath", &AssetLibrary::getPath)
      .method("getText", &AssetLibrary::getText)
      .method("isLocal", &AssetLibrary::isLocal)
      .method("list", &AssetLibrary::list)
      .method("loadAsset", &AssetLibrary::loadAsset)
      .method("load", &AssetLibrary::load)
      .method("loadAudioBuffer", &AssetLibrary::loadAudioBuffer)
      .method("loadBytes", &AssetLibrary::loadBytes)
      .method("loadFont", &AssetLibrary::loadFont)
      .method("loadImage", &AssetLibrary::loadImage)
      .method("loadText", &AssetLibrary::loadText)
      .method("unload", &AssetLibrary::unload)
      .method("__fromManifest", &AssetLibrary::_fromManifest)
      .method("__assetLoaded", &AssetLibrary::_assetLoaded)
      .method("__cacheBreak", &AssetLibrary::_cacheBreak)
      .method("load_onProgress", &AssetLibrary::load_onProgress)
      .method("load_onError", &AssetLibrary::load_onError)
      .method("loadAudioBuffer_onComplete", &AssetLibrary::loadAudioBuffer_onComplete)
      .method("loadBytes_onComplete", &AssetLibrary::loadBytes_onComplete)
      .method("loadFont_onComplete", &AssetLibrary::loadFont_onComplete)
      .method("loadImage_onComplete", &AssetLibrary::loadImage_onComplete)
      .method("loadText_onComplete", &AssetLibrary::loadText_onComplete)
      .staticMethod("fromManifest", &AssetLibrary::fromManifest)
      .staticMethod("fromBytes", &AssetLibrary::fromBytes)
      .staticMethod("fromFile", &AssetLibrary::fromFile)
      .staticMethod("loadFromManifest", &AssetLibrary::loadFromManifest)
      .staticMethod("loadFromBytes", &AssetLibrary::loadFromBytes)
      .staticMethod("loadFromFile", &AssetLibrary::loadFromFile);
}

}  // namespace lime::utils
