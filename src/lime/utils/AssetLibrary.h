#pragma once
// lime.utils.AssetLibrary: a named collection of assets built from an asset
// manifest, with typed synchronous access, typed loads and preloading.
//
// Futures of assets are futures of any value: a class-made asset completes a
// typed load with the instance of whatever class it is.
#include <cstdint>

#include "lime/app/Event.h"
#include "lime/app/Future.h"
#include "lime/app/Promise.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace lime::graphics {
class Image;
}
namespace lime::media {
class AudioBuffer;
}
namespace lime::text {
class Font;
}

namespace lime::utils {

struct AssetKind;
class AssetManifest;
class Bytes;

class AssetLibrary : public runtime::Object {
 public:
  using AnyFuture = runtime::Ref<app::Future<runtime::Value>>;
  using LibraryFuture = runtime::Ref<app::Future<runtime::Ref<AssetLibrary>>>;

  // A library as the system's constructor makes it (its event and maps).
  static runtime::Ref<AssetLibrary> create();
  // The constructor's body, for subclasses made blank.
  void construct();

  static runtime::Ref<AssetLibrary> fromManifest(const runtime::Ref<AssetManifest>& manifest);
  static runtime::Ref<AssetLibrary> fromBytes(const runtime::Ref<Bytes>& bytes, const runtime::String& rootPath = {});
  static runtime::Ref<AssetLibrary> fromFile(const runtime::String& path, const runtime::String& rootPath = {});
  static LibraryFuture loadFromManifest(const runtime::Ref<AssetManifest>& manifest);
  static LibraryFuture loadFromBytes(const runtime::Ref<Bytes>& bytes, const runtime::String& rootPath = {});
  static LibraryFuture loadFromFile(const runtime::String& path, const runtime::String& rootPath = {});

  // Virtual operations, in slot order.
  //
  // A library that a manifest names by its `libraryType` is a subclass
  // registered under that dotted name; fromManifest constructs it with the
  // manifest's `libraryArgs` and then calls its __fromManifest. It overrides
  // what it serves itself: exists and isLocal for its own assets, the getters
  // and loads of the kinds it makes (getImage/loadImage, getMovieClip one
  // level up), load when it must read something before the manifest's
  // preloads, and unload. What it does not override answers from the maps
  // below, which __fromManifest fills: `paths`, `types`, `classTypes`,
  // `sizes` and `pathGroups` a subclass reads; `preload` it may extend with
  // what load must read first; the `cached*` maps are the getters' cache,
  // which it may fill with what it made or changed (the symbol library's
  // loader stores its merged images there). openfl._internal.swf.SWFLiteLibrary
  // is such a library.
  virtual bool exists(const runtime::String& id, const runtime::String& type);
  virtual runtime::Value getAsset(const runtime::String& id, const runtime::String& type);
  virtual runtime::Ref<media::AudioBuffer> getAudioBuffer(const runtime::String& id);
  virtual runtime::Ref<Bytes> getBytes(const runtime::String& id);
  virtual runtime::Ref<text::Font> getFont(const runtime::String& id);
  virtual runtime::Ref<graphics::Image> getImage(const runtime::String& id);
  virtual runtime::String getPath(const runtime::String& id);
  virtual runtime::String getText(const runtime::String& id);
  virtual bool isLocal(const runtime::String& id, const runtime::String& type);
  virtual runtime::Ref<runtime::Array> list(const runtime::String& type);
  virtual AnyFuture loadAsset(const runtime::String& id, const runtime::String& type);
  virtual LibraryFuture load();
  virtual AnyFuture loadAudioBuffer(const runtime::String& id);
  virtual AnyFuture loadBytes(const runtime::String& id);
  virtual AnyFuture loadFont(const runtime::String& id);
  virtual AnyFuture loadImage(const runtime::String& id);
  virtual AnyFuture loadText(const runtime::String& id);
  virtual void unload();
  virtual void _fromManifest(const runtime::Ref<AssetManifest>& manifest);

  // Internal operations of preloading.
  void _assetLoaded(const runtime::String& id);
  runtime::String _cacheBreak(const runtime::String& path);
  void load_onProgress(const runtime::String& id, std::int32_t bytesLoaded, std::int32_t bytesTotal);
  void load_onError(const runtime::String& id, const runtime::Value& error);
  void loadAudioBuffer_onComplete(const runtime::String& id, const runtime::Value& buffer);
  void loadBytes_onComplete(const runtime::String& id, const runtime::Value& bytes);
  void loadFont_onComplete(const runtime::String& id, const runtime::Value& font);
  void loadImage_onComplete(const runtime::String& id, const runtime::Value& image);
  void loadText_onComplete(const runtime::String& id, const runtime::Value& text);

  static void registerClass();

  runtime::Ref<app::Event<void()>> onChange;
  std::int32_t assetsLoaded = 0;
  std::int32_t assetsTotal = 0;
  std::int32_t bytesLoaded = 0;
  runtime::Ref<runtime::StringMap> bytesLoadedCache;
  std::int32_t bytesTotal = 0;
  runtime::Ref<runtime::StringMap> cachedAudioBuffers;
  runtime::Ref<runtime::StringMap> cachedBytes;
  runtime::Ref<runtime::StringMap> cachedFonts;
  runtime::Ref<runtime::StringMap> cachedImages;
  runtime::Ref<runtime::StringMap> cachedText;
  runtime::Ref<runtime::StringMap> classTypes;
  bool loaded = false;
  runtime::Ref<runtime::StringMap> pathGroups;
  runtime::Ref<runtime::StringMap> paths;
  runtime::Ref<runtime::StringMap> preload;
  // Settles load's own future; kept once settled. Its future holds this
  // library weakly, so that the two do not keep each other alive; the future
  // that load hands out is another one (see below).
  runtime::Ref<app::Promise<runtime::Ref<AssetLibrary>>> promise;
  runtime::Ref<runtime::StringMap> sizes;
  runtime::Ref<runtime::StringMap> types;

 private:
  // What the stored promise hears is also told to the promise whose future
  // load hands out.
  void reportLoadProgress(std::int32_t loaded, std::int32_t total);
  void failLoad(const runtime::Value& error);
  void completeLoad();
  // A preload's completion: the asset joins its kind's cache and is counted.
  void keepLoaded(const AssetKind& kind, const runtime::String& id, const runtime::Value& asset);

  // The promise whose future load returns: that future holds the library
  // strongly, so that a caller who keeps only the future still has the
  // library. The library keeps it only until it completes it, which is when
  // the future takes the library as its value.
  runtime::Ref<app::Promise<runtime::Ref<AssetLibrary>>> handedOut_;

  // A new instance of the class recorded for id (null when the class is
  // missing or of no asset kind, which is never constructed).
  runtime::Value instanceOf(const runtime::String& id) const;
  // The same taken as T for the getters: "Invalid Cast" for an object of
  // another class, and for a class of no asset kind, which could make no T.
  template <class T>
  runtime::Ref<T> instanceAs(const runtime::String& id) const;
};

}  // namespace lime::utils
