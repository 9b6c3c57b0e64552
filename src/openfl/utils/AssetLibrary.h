#pragma once
// openfl.utils.AssetLibrary: the asset library of the display layer. It can
// wrap another lime.utils.AssetLibrary, its proxy, which then answers every
// asset operation, and it adds movie clips, which this class never has: a
// subclass (the symbol library's loader) gives getMovieClip its meaning.
//
// Movie clips travel as sprites, the platform type that openfl.display.MovieClip
// extends.
#include "lime/utils/AssetLibrary.h"

namespace openfl::display {
class Sprite;
}
namespace lime::utils {
class AssetManifest;
class Bytes;
}  // namespace lime::utils

namespace openfl::utils {

class AssetLibrary : public lime::utils::AssetLibrary {
 public:
  using Base = lime::utils::AssetLibrary;
  using ClipFuture = runtime::Ref<lime::app::Future<runtime::Ref<display::Sprite>>>;
  using DisplayLibraryFuture = runtime::Ref<lime::app::Future<runtime::Ref<AssetLibrary>>>;

  static runtime::Ref<AssetLibrary> create();

  // A display library for the manifest: the library it names when that is a
  // display library already, else a new one wrapping the plain library.
  static runtime::Ref<AssetLibrary> fromManifest(const runtime::Ref<lime::utils::AssetManifest>& manifest);
  static runtime::Ref<AssetLibrary> fromBytes(const runtime::Ref<lime::utils::Bytes>& bytes,
                                              const runtime::String& rootPath = {});
  static runtime::Ref<AssetLibrary> fromFile(const runtime::String& path, const runtime::String& rootPath = {});
  static DisplayLibraryFuture loadFromManifest(const runtime::Ref<lime::utils::AssetManifest>& manifest);
  static DisplayLibraryFuture loadFromBytes(const runtime::Ref<lime::utils::Bytes>& bytes,
                                            const runtime::String& rootPath = {});
  static DisplayLibraryFuture loadFromFile(const runtime::String& path, const runtime::String& rootPath = {});

  // The asset operations, handed to the proxy when there is one.
  bool exists(const runtime::String& id, const runtime::String& type) override;
  runtime::Value getAsset(const runtime::String& id, const runtime::String& type) override;
  runtime::Ref<lime::media::AudioBuffer> getAudioBuffer(const runtime::String& id) override;
  runtime::Ref<lime::utils::Bytes> getBytes(const runtime::String& id) override;
  runtime::Ref<lime::text::Font> getFont(const runtime::String& id) override;
  runtime::Ref<lime::graphics::Image> getImage(const runtime::String& id) override;
  runtime::String getPath(const runtime::String& id) override;
  runtime::String getText(const runtime::String& id) override;
  bool isLocal(const runtime::String& id, const runtime::String& type) override;
  runtime::Ref<runtime::Array> list(const runtime::String& type) override;
  AnyFuture loadAsset(const runtime::String& id, const runtime::String& type) override;
  LibraryFuture load() override;
  AnyFuture loadAudioBuffer(const runtime::String& id) override;
  AnyFuture loadBytes(const runtime::String& id) override;
  AnyFuture loadFont(const runtime::String& id) override;
  AnyFuture loadImage(const runtime::String& id) override;
  AnyFuture loadText(const runtime::String& id) override;
  void unload() override;

  // The movie clip for a symbol; none in this class, with or without a proxy.
  virtual runtime::Ref<display::Sprite> getMovieClip(const runtime::String& id);
  // getMovieClip run at once: a future already settled with its clip, or
  // with what it raised.
  ClipFuture loadMovieClip(const runtime::String& id);

  static void registerClass();

  runtime::Ref<lime::utils::AssetLibrary> _proxy;
};

}  // namespace openfl::utils
