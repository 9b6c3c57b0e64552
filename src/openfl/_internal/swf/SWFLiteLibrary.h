#pragma once
// openfl._internal.swf.SWFLiteLibrary: the asset library that serves a symbol
// library. Its manifest names it as the library type, with the identifier of
// the library's text as the first argument.
//
// load() reads the text (through the library's own text asset when the
// registry knows the identifier, else as a file below rootPath), decodes it
// into `swf`, and then preloads the manifest's assets through the base class.
// Images of bitmap symbols that name a separate alpha mask get the mask's red
// channel as their alpha the first time they are asked for after loading.
//
// Bad input: a text that does not decode (or whose top value is not a symbol
// library) fails the future with the reader's message (or "Invalid symbol
// library \"" + id + "\"") and changes nothing; an image that the library
// cannot give is null and nothing is merged or stored for it; a missing mask
// leaves the image's own alpha. Before the text is decoded images are served
// by the base class unmerged. A map written by name with a value of another
// kind is null: it reads as empty and is made again when first written.
#include "openfl/utils/AssetLibrary.h"

namespace lime::graphics {
class Image;
}

namespace openfl::_internal::swf {

class SWFLite;

class SWFLiteLibrary : public openfl::utils::AssetLibrary {
 public:
  static runtime::Ref<SWFLiteLibrary> create(const runtime::String& id);
  static void registerClass();

  bool exists(const runtime::String& id, const runtime::String& type) override;
  runtime::Ref<lime::graphics::Image> getImage(const runtime::String& id) override;
  bool isLocal(const runtime::String& id, const runtime::String& type) override;
  LibraryFuture load() override;
  AnyFuture loadImage(const runtime::String& id) override;
  void unload() override;
  void _fromManifest(const runtime::Ref<lime::utils::AssetManifest>& manifest) override;
  runtime::Ref<display::Sprite> getMovieClip(const runtime::String& id) override;

  // The red channel of `alpha` becomes the alpha channel of `image` from its
  // top-left corner; the image is marked transparent either way.
  static void _copyChannel(const runtime::Ref<lime::graphics::Image>& image,
                            const runtime::Ref<lime::graphics::Image>& alpha);
  // The base class's load and loadImage, by name.
  LibraryFuture _load();
  AnyFuture _loadImage(const runtime::String& id);

  runtime::Ref<runtime::StringMap> alphaCheck;  // image paths whose mask is merged
  runtime::String id;                           // the text's identifier and file name
  runtime::Ref<runtime::StringMap> imageClassNames;
  bool preloading = false;
  runtime::String rootPath;
  runtime::Ref<SWFLite> swf;

 private:
  using ImagePromise = runtime::Ref<lime::app::Promise<runtime::Ref<lime::graphics::Image>>>;
  void textLoaded(const runtime::String& data, const runtime::Ref<lime::app::Promise<runtime::Ref<Base>>>& promise);
  // The image path for a path or a bitmap class name.
  runtime::String imagePath(const runtime::String& id) const;
  // The first bitmap symbol with this path and an alpha mask, once per path.
  runtime::String maskToMerge(const runtime::String& path) const;
  void storeMerged(const runtime::String& path, const runtime::String& mask,
                   const runtime::Ref<lime::graphics::Image>& image);
};

}  // namespace openfl::_internal::swf
