#pragma once
// lime.utils.Assets: the process-wide registry of asset libraries, with
// synchronous and asynchronous lookup of assets by identifier
// ("library:symbol"; no colon means the library "default").
#include "lime/app/Event.h"
#include "lime/app/Future.h"
#include "runtime/Containers.h"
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

class AssetCache;
class AssetLibrary;
class Bytes;

class Assets {
 public:
  using AnyFuture = runtime::Ref<app::Future<runtime::Value>>;

  static runtime::Ref<AssetCache> cache;
  static runtime::Ref<app::Event<void()>> onChange;
  static runtime::Ref<runtime::StringMap> libraries;
  static runtime::Ref<runtime::StringMap> libraryPaths;
  static runtime::String defaultRootPath;

  // Synchronous lookup; failures go through the log's error level.
  static bool exists(const runtime::String& id, const runtime::String& type = {});
  static bool isLocal(const runtime::String& id, const runtime::String& type = {}, bool useCache = true);
  static runtime::Value getAsset(const runtime::String& id, const runtime::String& type, bool useCache);
  static runtime::Ref<media::AudioBuffer> getAudioBuffer(const runtime::String& id, bool useCache = true);
  static runtime::Ref<Bytes> getBytes(const runtime::String& id);
  static runtime::Ref<text::Font> getFont(const runtime::String& id, bool useCache = true);
  static runtime::Ref<graphics::Image> getImage(const runtime::String& id, bool useCache = true);
  static runtime::String getText(const runtime::String& id);
  static runtime::String getPath(const runtime::String& id);
  static runtime::Ref<runtime::Array> list(const runtime::String& type = {});

  static runtime::Ref<AssetLibrary> getLibrary(const runtime::String& name);
  static bool hasLibrary(const runtime::String& name);
  static void registerLibrary(const runtime::String& name, const runtime::Ref<AssetLibrary>& library);
  static void unloadLibrary(const runtime::String& name);

  // Asynchronous loads; failures are failed futures with the bare message.
  static AnyFuture loadAsset(const runtime::String& id, const runtime::String& type, bool useCache);
  static AnyFuture loadAudioBuffer(const runtime::String& id, bool useCache = true);
  static AnyFuture loadBytes(const runtime::String& id);
  static AnyFuture loadFont(const runtime::String& id, bool useCache = true);
  static AnyFuture loadImage(const runtime::String& id, bool useCache = true);
  static AnyFuture loadText(const runtime::String& id);
  static runtime::Ref<app::Future<runtime::Ref<AssetLibrary>>> loadLibrary(const runtime::String& name);

  // Internal.
  static void library_onChange();
  static bool isValidImage(const runtime::Value& value);
  static bool isValidAudio(const runtime::Value& value);
  static runtime::String _libraryNotFound(const runtime::String& name);

  // Puts the five statics back to their start-up state (for tests).
  static void reset();

  static void registerClass();
};

}  // namespace lime::utils
