/*
 * Builds display-layer asset libraries that can forward every asset operation to a wrapped plain
 * library held in _proxy, or else answer from the base class on this object's own maps. The static
 * factories turn a manifest, bytes or a file path into a display library. A plain library named by
 * the manifest is wrapped in a new display library, and one that already is a display library is
 * returned as it is. The load variants give futures of display libraries and map a loaded proxy
 * back to its wrapper. registerClass exposes the class, its fields and its two future types to the
 * runtime by name.
 */
#include "openfl/utils/AssetLibrary.h"

#include "lime/graphics/Image.h"
#include "lime/media/AudioBuffer.h"
#include "lime/text/Font.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "openfl/display/Sprite.h"
#include "runtime/ClassBuilder.h"

namespace openfl::utils {

using lime::app::Future;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using AnyFuture = AssetLibrary::AnyFuture;
using LibraryFuture = AssetLibrary::LibraryFuture;
using DisplayLibraryFuture = AssetLibrary::DisplayLibraryFuture;

namespace {

// Error value for a manifest that gives no library, shared by loadFromManifest and by loadFromFile
// when no manifest future could be started.
const char* const kNoManifest = "Could not load asset manifest";

}  // namespace

Ref<AssetLibrary> AssetLibrary::create() {
  // The same factory is registered as the runtime constructor and is used by fromManifest for
  // wrappers, so construct runs on every instance made through those paths.
  auto library = runtime::make<AssetLibrary>();
  library->construct();
  return library;
}

// ---------------------------------------------------------------- forwarding
// Each operation goes to the proxy's own (virtual) operation when there is a
// proxy, else to the plain library's behaviour on this library's own maps.

bool AssetLibrary::exists(const String& id, const String& type) {
  // With a proxy, only the proxy's maps count. This library's own inherited maps are never
  // consulted, so assets added to a wrapper directly stay invisible until _proxy is cleared.
  return _proxy ? _proxy->exists(id, type) : Base::exists(id, type);
}
Value AssetLibrary::getAsset(const String& id, const String& type) {
  return _proxy ? _proxy->getAsset(id, type) : Base::getAsset(id, type);
}
Ref<lime::media::AudioBuffer> AssetLibrary::getAudioBuffer(const String& id) {
  return _proxy ? _proxy->getAudioBuffer(id) : Base::getAudioBuffer(id);
}
Ref<lime::utils::Bytes> AssetLibrary::getBytes(const String& id) {
  return _proxy ? _proxy->getBytes(id) : Base::getBytes(id);
}
Ref<lime::text::Font> AssetLibrary::getFont(const String& id) {
  return _proxy ? _proxy->getFont(id) : Base::getFont(id);
}
Ref<lime::graphics::Image> AssetLibrary::getImage(const String& id) {
  return _proxy ? _proxy->getImage(id) : Base::getImage(id);
}
String AssetLibrary::getPath(const String& id) { return _proxy ? _proxy->getPath(id) : Base::getPath(id); }
String AssetLibrary::getText(const String& id) { return _proxy ? _proxy->getText(id) : Base::getText(id); }
bool AssetLibrary::isLocal(const String& id, const String& type) {
  return _proxy ? _proxy->isLocal(id, type) : Base::isLocal(id, type);
}
Ref<runtime::Array> AssetLibrary::list(const String& type) { return _proxy ? _proxy->list(type) : Base::list(type); }
AnyFuture AssetLibrary::loadAsset(const String& id, const String& type) {
  return _proxy ? _proxy->loadAsset(id, type) : Base::loadAsset(id, type);
}
// A wrapper's future completes with whatever the proxy's load yields, which may be the proxy
// rather than this wrapper. loadFromManifest compares the result with the proxy for that reason.
LibraryFuture AssetLibrary::load() { return _proxy ? _proxy->load() : Base::load(); }
AnyFuture AssetLibrary::loadAudioBuffer(const String& id) {
  return _proxy ? _proxy->loadAudioBuffer(id) : Base::loadAudioBuffer(id);
}
AnyFuture AssetLibrary::loadBytes(const String& id) { return _proxy ? _proxy->loadBytes(id) : Base::loadBytes(id); }
AnyFuture AssetLibrary::loadFont(const String& id) { return _proxy ? _proxy->loadFont(id) : Base::loadFont(id); }
AnyFuture AssetLibrary::loadImage(const String& id) { return _proxy ? _proxy->loadImage(id) : Base::loadImage(id); }
AnyFuture AssetLibrary::loadText(const String& id) { return _proxy ? _proxy->loadText(id) : Base::loadText(id); }
// Unloading a wrapper unloads only the proxy. The wrapper and its _proxy link stay in place.
void AssetLibrary::unload() { _proxy ? _proxy->unload() : Base::unload(); }

// --------------------------------------------------------------- movie clips

Ref<display::Sprite> AssetLibrary::getMovieClip(const String&) { return nullptr; }

AssetLibrary::ClipFuture AssetLibrary::loadMovieClip(const String& id) {
  // A shared self rather than this is captured, so the library stays alive for the call even if
  // the caller drops it. Because getMovieClip is virtual, a subclass's clips are returned.
  auto self = this->self<AssetLibrary>();
  return Future<Ref<display::Sprite>>::create([self, id] { return self->getMovieClip(id); });
}

// ------------------------------------------------------------ from manifests

Ref<AssetLibrary> AssetLibrary::fromManifest(const Ref<lime::utils::AssetManifest>& manifest) {
  auto library = Base::fromManifest(manifest);
  // A null result from the base factory, for a missing or empty manifest, passes through as null,
  // and no wrapper is made.
  if (!library) return nullptr;
  // A display library from the manifest is returned without a proxy, so it is never wrapped twice.
  if (auto display = std::dynamic_pointer_cast<AssetLibrary>(library)) return display;
  // For example, a manifest naming plain library L gives a new W with W->_proxy == L, and
  // W->exists(id, type) answers L->exists(id, type).
  auto wrapper = create();
  wrapper->_proxy = library;
  return wrapper;
}

Ref<AssetLibrary> AssetLibrary::fromBytes(const Ref<lime::utils::Bytes>& bytes, const String& rootPath) {
  // Reading the manifest is left to the manifest class. fromManifest then turns its result into a
  // display library or null.
  return fromManifest(lime::utils::AssetManifest::fromBytes(bytes, rootPath));
}

Ref<AssetLibrary> AssetLibrary::fromFile(const String& path, const String& rootPath) {
  return fromManifest(lime::utils::AssetManifest::fromFile(path, rootPath));
}

// The loaded library as a display library. A wrapper's load completes with
// its proxy, a plain library: the future then carries the wrapper, which is
// the display library the manifest gave.
DisplayLibraryFuture AssetLibrary::loadFromManifest(const Ref<lime::utils::AssetManifest>& manifest) {
  auto library = fromManifest(manifest);
  // Callers always get a future: a manifest without a library fails it at once instead of
  // returning null.
  if (!library) return Future<Ref<AssetLibrary>>::withError(Value(kNoManifest));
  Ref<Base> proxy = library->_proxy;
  // wrapper is set only when fromManifest made a new library around a plain one. A display library
  // from the manifest has no proxy, so wrapper stays null and only the cast can succeed.
  Ref<AssetLibrary> wrapper = proxy ? library : nullptr;
  // wrapper and proxy are captured by value, so the continuation holds both until the load
  // completes.
  return library->load()->then([wrapper, proxy](const Ref<Base>& loaded) {
    auto display = std::dynamic_pointer_cast<AssetLibrary>(loaded);
    // For example, the manifest names plain L, so library is W with proxy L. L's load completes
    // with L, the cast fails, L equals proxy, and the future carries W. Any other non-display
    // result leaves display null.
    if (!display && wrapper && loaded == proxy) display = wrapper;
    return Future<Ref<AssetLibrary>>::withValue(display);
  });
}

DisplayLibraryFuture AssetLibrary::loadFromBytes(const Ref<lime::utils::Bytes>& bytes, const String& rootPath) {
  return lime::utils::AssetManifest::loadFromBytes(bytes, rootPath)->then(&AssetLibrary::loadFromManifest);
}

// A null path reads no manifest: the future fails as for a manifest that
// gives no library.
DisplayLibraryFuture AssetLibrary::loadFromFile(const String& path, const String& rootPath) {
  auto manifest = lime::utils::AssetManifest::loadFromFile(path, rootPath);
  if (!manifest) return Future<Ref<AssetLibrary>>::withError(Value(kNoManifest));
  // The manifest, once read, goes through loadFromManifest, so loading from a file and from bytes
  // end the same way.
  return manifest->then(&AssetLibrary::loadFromManifest);
}

// ------------------------------------------------------------ registration

void AssetLibrary::registerClass() {
  // Both future instantiations are registered as kinds of Future<Value>, so script code can use
  // the clip and library futures returned here like any other future.
  runtime::ClassBuilder<Future<Ref<display::Sprite>>>("lime.app.Future<openfl.display.Sprite>")
      .base<Future<Value>>();
  runtime::ClassBuilder<Future<Ref<AssetLibrary>>>("lime.app.Future<openfl.utils.AssetLibrary>")
      .base<Future<Value>>();
  runtime::ClassBuilder<AssetLibrary>("openfl.utils.AssetLibrary")
      .base<lime::utils::AssetLibrary>()
      .constructor(&AssetLibrary::create)
      .field("__proxy", &AssetLibrary::_proxy)
      .method("getMovieClip", &AssetLibrary::getMovieClip)
      .method("loadMovieClip", &AssetLibrary::loadMovieClip)
      .staticMethod("fromManifest", &AssetLibrary::fromManifest)
      .staticMethod("fromBytes", &AssetLibrary::fromBytes)
      .staticMethod("fromFile", &AssetLibrary::fromFile)
      .staticMethod("loadFromManifest", &AssetLibrary::loadFromManifest)
      .staticMethod("loadFromBytes", &AssetLibrary::loadFromBytes)
      .staticMethod("loadFromFile", &AssetLibrary::loadFromFile);
}

}  // namespace openfl::utils
