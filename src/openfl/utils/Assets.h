#pragma once
// openfl.utils.Assets: the display layer's way to assets by identifier. It
// passes most requests to the registry (lime.utils.Assets), makes display
// objects of the registry's raw assets (bitmap data of images, display fonts
// of fonts, sounds of audio buffers, byte arrays of bytes) and keeps them in
// its cache, asks display libraries for movie clips, and carries a "change"
// event for display listeners.
#include <optional>

#include "lime/app/Future.h"
#include "lime/app/Promise.h"
#include "openfl/events/Listener.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace lime::utils {
class AssetLibrary;
}
namespace openfl::display {
class BitmapData;
class Sprite;
}  // namespace openfl::display
namespace openfl::events {
class Event;
class EventDispatcher;
}  // namespace openfl::events
namespace openfl::media {
class Sound;
}
namespace openfl::text {
class Font;
}

namespace openfl::utils {

class ByteArray;
class IAssetCache;

class Assets {
 public:
  template <class T>
  using FutureOf = runtime::Ref<lime::app::Future<T>>;
  template <class T>
  using PromiseOf = runtime::Ref<lime::app::Promise<T>>;
  using LibraryRef = runtime::Ref<lime::utils::AssetLibrary>;

  static runtime::Ref<IAssetCache> cache;
  static runtime::Ref<events::EventDispatcher> dispatcher;

  // Passed to the registry unchanged.
  static bool exists(const runtime::String& id, const runtime::String& type = {});
  static LibraryRef getLibrary(const runtime::String& name);
  static runtime::String getPath(const runtime::String& id);
  static runtime::String getText(const runtime::String& id);
  static bool hasLibrary(const runtime::String& name);
  static runtime::Ref<runtime::Array> list(const runtime::String& type = {});
  static FutureOf<LibraryRef> loadLibrary(const runtime::String& name);
  static FutureOf<runtime::Value> loadText(const runtime::String& id);
  static void registerLibrary(const runtime::String& name, const LibraryRef& library);
  static void unloadLibrary(const runtime::String& name);

  // Byte arrays, never cached.
  static runtime::Ref<ByteArray> getBytes(const runtime::String& id);
  static FutureOf<runtime::Ref<ByteArray>> loadBytes(const runtime::String& id);

  // Display objects, cached under the identifier as written.
  static runtime::Ref<display::BitmapData> getBitmapData(const runtime::String& id, bool useCache = true);
  static runtime::Ref<text::Font> getFont(const runtime::String& id, bool useCache = true);
  static runtime::Ref<media::Sound> getSound(const runtime::String& id, bool useCache = true);
  static runtime::Ref<media::Sound> getMusic(const runtime::String& id, bool useCache = true);
  static FutureOf<runtime::Ref<display::BitmapData>> loadBitmapData(const runtime::String& id, bool useCache = true);
  static FutureOf<runtime::Ref<text::Font>> loadFont(const runtime::String& id, bool useCache = true);
  static FutureOf<runtime::Ref<media::Sound>> loadSound(const runtime::String& id, bool useCache = true);
  static FutureOf<runtime::Ref<media::Sound>> loadMusic(const runtime::String& id, bool useCache = true);

  // Movie clips, from display libraries only; never cached.
  static runtime::Ref<display::Sprite> getMovieClip(const runtime::String& id);
  static FutureOf<runtime::Ref<display::Sprite>> loadMovieClip(const runtime::String& id);

  static bool isLocal(const runtime::String& id, const runtime::String& type = {}, bool useCache = true);

  // The "change" event; the registry's changes reach it through LimeAssets_onChange.
  static void addEventListener(const runtime::String& type, const events::Listener& listener,
                               std::optional<bool> useCapture = {}, std::optional<std::int32_t> priority = {},
                               std::optional<bool> useWeakReference = {});
  static void removeEventListener(const runtime::String& type, const events::Listener& listener,
                                  std::optional<bool> useCapture = {});
  static bool hasEventListener(const runtime::String& type);
  static bool dispatchEvent(const runtime::Ref<events::Event>& event);

  static bool isValidBitmapData(const runtime::Value& value);
  static bool isValidSound(const runtime::Value& value);
  static runtime::Value resolveClass(const runtime::String& name);
  static runtime::Value resolveEnum(const runtime::String& name);

  // Listeners of the registry's futures and event.
  static void loadBitmapData_onComplete(const runtime::String& id, const PromiseOf<runtime::Ref<display::BitmapData>>& promise,
                                        bool useCache, const runtime::Value& image);
  static void loadFont_onComplete(const runtime::String& id, const PromiseOf<runtime::Ref<text::Font>>& promise,
                                  bool useCache, const runtime::Value& font);
  static void loadSound_onComplete(const runtime::String& id, const PromiseOf<runtime::Ref<media::Sound>>& promise,
                                   bool useCache, const runtime::Value& buffer);
  static void LimeAssets_onChange();

  // Puts both statics back to their start-up state (for tests).
  static void reset();

  static void registerClass();
};

}  // namespace openfl::utils
