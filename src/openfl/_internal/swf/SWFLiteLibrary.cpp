/*
 * An asset library that serves the contents of one decoded symbol library text. load fetches the
 * text, either through the asset registry or as a file below rootPath. textLoaded decodes it into
 * a SWFLite, maps bitmap class names to image paths and records the result in SWFLite.instances.
 * It then runs the base class load and completes only when that finishes. Image requests are
 * mapped from class name to path. A bitmap with a separate alpha image gets the mask's red channel
 * merged into its alpha once, and alphaCheck records which paths are done.
 */
#include "openfl/_internal/swf/SWFLiteLibrary.h"

#include "lime/graphics/Image.h"
#include "lime/math/Vector2.h"
#include "lime/utils/AssetKind.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/AssetType.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/display/Sprite.h"
#include "openfl/events/ErrorEvent.h"
#include "openfl/net/URLLoader.h"
#include "openfl/net/URLRequest.h"
#include "openfl/utils/Assets.h"
#include "openfl/utils/IAssetCache.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::swf {

using lime::graphics::Image;
using runtime::Ref;
using runtime::String;
using runtime::Value;
using symbols::BitmapSymbol;
using LibraryPromise = lime::app::Promise<Ref<lime::utils::AssetLibrary>>;
using runtime::StringMap;

namespace {

// Any of the maps may have been written by name with a value of another kind,
// which leaves it null: as in the base class, a null map reads as empty and
// is made when first written.
bool has(const Ref<StringMap>& map, const String& key) { return map && map->exists(key.view()); }
// A null map is created on its first write, so callers may pass any of the maps even before it
// exists.
void put(Ref<StringMap>& map, std::string_view key, const Value& v) {
  if (!map) map = runtime::make<StringMap>();
  map->set(key, v);
}

}  // namespace

// construct() sets up the base library state before these fields are set. An empty rootPath makes
// load use the id alone as the file path.
Ref<SWFLiteLibrary> SWFLiteLibrary::create(const String& id) {
  auto library = runtime::make<SWFLiteLibrary>();
  library->construct();
  library->id = id;
  library->alphaCheck = runtime::make<runtime::StringMap>();
  library->imageClassNames = runtime::make<runtime::StringMap>();
  library->rootPath = "";
  return library;
}

// A null manifest leaves rootPath null, which load treats the same as empty.
void SWFLiteLibrary::_fromManifest(const Ref<lime::utils::AssetManifest>& manifest) {
  rootPath = manifest ? manifest->rootPath : String();
  lime::utils::AssetLibrary::_fromManifest(manifest);
}

// ------------------------------------------------------------------ loading

SWFLiteLibrary::LibraryFuture SWFLiteLibrary::load() {
  // The id itself goes into the base class's preload map, so the base load run from textLoaded
  // preloads it too.
  if (!id.isNull()) put(preload, id.view(), Value(true));
  auto promise = runtime::make<LibraryPromise>();
  // Stays true until the base load completes. Until then loadImage skips alpha merging.
  preloading = true;
  auto self = this->self<SWFLiteLibrary>();

  if (openfl::utils::Assets::exists(id)) {
    // Road one: the registry knows the text as an asset of a library.
    loadText(id)
        ->onError([promise](const Value& e) { promise->error(e); })
        ->onComplete([self, promise](const Value& data) { self->textLoaded(data.toString(), promise); });
    return promise->future;
  }

  // Road two: the text is a file below the root path; every asset with a
  // path is preloaded.
  if (paths) {
    for (const auto& [key, value] : paths->entries) put(preload, key, Value(true));
  }
  // For example, rootPath "assets/libs" and id "main.dat" give "assets/libs/main.dat"; a null or
  // empty rootPath gives "main.dat".
  String path = rootPath.isNull() || rootPath.empty() ? id : rootPath + "/" + id;
  auto loader = net::URLLoader::create();
  // The loader keeps its listeners, so a strong capture would make the loader hold itself. The
  // text is read only if the loader still exists.
  runtime::Weak<net::URLLoader> weakLoader = loader;
  loader->addEventListener(events::Event::COMPLETE, [self, promise, weakLoader](const Ref<events::Event>&) {
    if (auto l = weakLoader.lock()) self->textLoaded(l->data.toString(), promise);
  });
  // The error event object itself becomes the promise's error value.
  loader->addEventListener(events::IOErrorEvent::IO_ERROR,
                           [promise](const Ref<events::Event>& event) { promise->error(Value(event)); });
  loader->load(net::URLRequest::create(path));
  return promise->future;
}

// Nothing is kept from a text that does not decode.
void SWFLiteLibrary::textLoaded(const String& data, const Ref<LibraryPromise>& promise) {
  // Reader errors fail the promise with the error's own value.
  Ref<SWFLite> decoded;
  try {
    decoded = SWFLite::unserialize(data);
  } catch (const runtime::Error& e) {
    promise->error(e.value());
    return;
  }
  // A text whose top value is not a SWFLite fails with a message naming the id, such as `Invalid
  // symbol library "ui"`.
  if (!decoded) {
    promise->error(Value("Invalid symbol library \"" + id + "\""));
    return;
  }
  // The text is cached under the id only after it has decoded.
  put(cachedText, id.view(), Value(data));
  swf = decoded;
  // set_library also records the pair in the process-wide links that break the mutual references
  // at exit.
  swf->set_library(self<SWFLiteLibrary>());
  if (swf->symbols) {
    for (const auto& [key, value] : swf->symbols->entries) {
      auto bitmap = value.as<BitmapSymbol>();
      // Bitmaps without a class name stay reachable only by path. When two bitmaps share a class
      // name, the later one in map order wins.
      if (bitmap && !bitmap->className.isNull()) put(imageClassNames, bitmap->className.view(), Value(bitmap->path));
    }
  }
  // Keyed by library id, so loading another library with the same id replaces this entry.
  put(SWFLite::instances, id.view(), Value(swf));

  auto self = this->self<SWFLiteLibrary>();
  // The base load runs only after swf and imageClassNames are in place. Its progress and errors
  // are forwarded, and completion hands this library to the promise.
  openfl::utils::AssetLibrary::load()
      ->onProgress([promise](std::int32_t loaded, std::int32_t total) { promise->progress(loaded, total); })
      ->onError([promise](const Value& e) { promise->error(e); })
      ->onComplete([self, promise](const Ref<lime::utils::AssetLibrary>&) {
        self->preloading = false;
        promise->complete(self);
      });
}

// Exposed to scripts as "__load": the base class load alone, with no fetch or decoding of the
// text.
SWFLiteLibrary::LibraryFuture SWFLiteLibrary::_load() { return openfl::utils::AssetLibrary::load(); }

// --------------------------------------------------------------- questions

bool SWFLiteLibrary::exists(const String& assetId, const String& type) {
  // Before a text has decoded, nothing exists.
  if (!swf) return false;
  using lime::utils::AssetKind;
  const bool movieClip = type == lime::utils::AssetType::MOVIE_CLIP;
  // An empty id with the movie clip type stands for the root timeline and is answered without
  // checking that root is set.
  if (assetId == "" && movieClip) return true;
  // Movie clips are no row of the kinds' table: only display libraries serve them.
  const AssetKind* kind = lime::utils::assetKindOf(type);
  // For both the image and movie clip types the answer is a linkage-name match over all symbols,
  // of any symbol kind.
  const bool image = kind && kind->id == AssetKind::Id::Image;
  if (!image && !movieClip) return false;
  return swf->hasSymbol(assetId);
}

// Every asset is reported local, whatever its id or type.
bool SWFLiteLibrary::isLocal(const String&, const String&) { return true; }

Ref<display::Sprite> SWFLiteLibrary::getMovieClip(const String& assetId) {
  if (!swf) return nullptr;
  return std::dynamic_pointer_cast<display::Sprite>(swf->createMovieClip(assetId));
}

// ------------------------------------------------------------------- images

String SWFLiteLibrary::imagePath(const String& assetId) const {
  // A name that is no bitmap class name is taken to be a path already.
  if (has(imageClassNames, assetId)) return imageClassNames->get(assetId.view()).toString();
  return assetId;
}

String SWFLiteLibrary::maskToMerge(const String& path) const {
  // A null result means no merge: nothing has decoded, there are no symbols, or the path is
  // already marked in alphaCheck.
  if (!swf || !swf->symbols || has(alphaCheck, path)) return String();
  for (const auto& [key, value] : swf->symbols->entries) {
    auto bitmap = value.as<BitmapSymbol>();
    // The first bitmap in map order with this path and an alpha path decides the mask.
    if (bitmap && bitmap->path == path && !bitmap->alpha.isNull()) return bitmap->alpha;
  }
  return String();
}

void SWFLiteLibrary::storeMerged(const String& path, const String& mask, const Ref<Image>& image) {
  // Writing the path first also creates cachedImages when it is null, so the remove below never
  // acts on a null map.
  put(cachedImages, path.view(), Value(image));
  cachedImages->remove(mask.view());
  // Marking the path makes maskToMerge return null from now on, so later requests get the cached
  // merged image from the base class.
  put(alphaCheck, path.view(), Value(true));
}

Ref<Image> SWFLiteLibrary::getImage(const String& requested) {
  String path = imagePath(requested);
  String mask = maskToMerge(path);
  if (mask.isNull()) return openfl::utils::AssetLibrary::getImage(path);
  Ref<Image> image = openfl::utils::AssetLibrary::getImage(path);
  // When the base image is missing, null is returned and the mask is not loaded.
  if (!image) return nullptr;
  // The mask image may be null. Then the image is only marked transparent.
  _copyChannel(image, openfl::utils::AssetLibrary::getImage(mask));
  storeMerged(path, mask, image);
  return image;
}

SWFLiteLibrary::AnyFuture SWFLiteLibrary::loadImage(const String& requested) {
  String path = imagePath(requested);
  // Images loaded during preloading come back unmerged and are not marked in alphaCheck, so a
  // later get or load still merges them.
  String mask = preloading ? String() : maskToMerge(path);
  if (mask.isNull()) return openfl::utils::AssetLibrary::loadImage(path);
  auto promise = runtime::make<lime::app::Promise<Ref<Image>>>();
  auto self = this->self<SWFLiteLibrary>();
  openfl::utils::AssetLibrary::loadImage(path)
      ->onError([promise](const Value& e) { promise->error(e); })
      ->onComplete([self, promise, path, mask](const Value& loaded) {
        auto image = loaded.as<Image>();
        // A missing base image completes with null rather than failing, and the mask is not
        // requested.
        if (!image) {
          promise->complete(nullptr);
          return;
        }
        self->openfl::utils::AssetLibrary::loadImage(mask)
            ->onError([promise](const Value& e) { promise->error(e); })
            ->onComplete([self, promise, path, mask, image](const Value& alpha) {
              // The alpha value may not be an image, in which case _copyChannel receives null.
              _copyChannel(image, alpha.as<Image>());
              self->storeMerged(path, mask, image);
              promise->complete(image);
            });
      });
  return promise->future;
}

// Exposed to scripts as "__loadImage": the base load, with no class-name mapping and no alpha
// merge.
SWFLiteLibrary::AnyFuture SWFLiteLibrary::_loadImage(const String& assetId) { return openfl::utils::AssetLibrary::loadImage(assetId); }

void SWFLiteLibrary::_copyChannel(const Ref<Image>& image, const Ref<Image>& alpha) {
  if (!image) return;
  if (alpha) {
    // Copies the mask's red channel into the image's alpha over the mask's full rectangle, placed
    // at the origin.
    image->copyChannel(alpha, alpha->get_rect(), lime::math::Vector2::create(0, 0), lime::graphics::ImageChannel::RED,
                       lime::graphics::ImageChannel::ALPHA);
  }
  // Set even when no mask was given.
  if (image->buffer) image->buffer->transparent = true;
}

void SWFLiteLibrary::unload() {
  // Removes the cached bitmap data for each bitmap symbol's path from the openfl asset cache. The
  // decoded swf and its SWFLite.instances entry stay as they are.
  if (!swf || !swf->symbols || !openfl::utils::Assets::cache) return;
  for (const auto& [key, value] : swf->symbols->entries) {
    if (auto bitmap = value.as<BitmapSymbol>()) openfl::utils::Assets::cache->removeBitmapData(bitmap->path);
  }
}

// -------------------------------------------------------------- registration

void SWFLiteLibrary::registerClass() {
  using T = SWFLiteLibrary;
  runtime::ClassBuilder<T>("openfl._internal.swf.SWFLiteLibrary")
      .base<openfl::utils::AssetLibrary>()
      .constructor(&T::create)
      .field("alphaCheck", &T::alphaCheck)
      .field("id", &T::id)
      .field("imageClassNames", &T::imageClassNames)
      .field("preloading", &T::preloading)
      .field("rootPath", &T::rootPath)
      .field("swf", &T::swf)
      .method("__load", &T::_load)
      .method("__loadImage", &T::_loadImage)
      .staticMethod("__copyChannel", &T::_copyChannel);
}

}  // namespace openfl::_internal::swf
