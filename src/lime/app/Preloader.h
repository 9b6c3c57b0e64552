#pragma once
// lime.app.Preloader: loads the asset libraries the application hands it at
// start-up (library objects first, then libraries by name through the
// registry), reports one combined (bytes loaded, bytes total) pair and
// completes once.
#include <cstdint>

#include "lime/app/Event.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace lime::utils {
class AssetLibrary;
}

namespace lime::app {

class Preloader : public runtime::Object {
 public:
  // The estimate for a named library until it reports its real total.
  static constexpr std::int32_t kNamedLibraryEstimate = 200;

  static runtime::Ref<Preloader> create();
  // The constructor's body, for subclasses made blank: the events, maps and
  // arrays, and `update` listening to onProgress.
  void construct();

  void create(const runtime::Value& config);
  void addLibrary(const runtime::Ref<utils::AssetLibrary>& library);
  void addLibraryName(const runtime::String& name);
  void load();

  // Virtual operations, in slot order.
  virtual void start();
  virtual void update(std::int32_t loaded, std::int32_t total);

  // Internal.
  void updateProgress();
  void loadedAssetLibrary(const runtime::String& name = {});
  void load_onProgress(const runtime::Ref<utils::AssetLibrary>& library, std::int32_t loaded, std::int32_t total);
  void load_onComplete(const runtime::Ref<utils::AssetLibrary>& library);
  void load_onError(const runtime::Value& error);
  void updateProgress_onProgress(const runtime::String& name, std::int32_t loaded, std::int32_t total);
  void updateProgress_onComplete(const runtime::String& name);
  void updateProgress_onError(const runtime::Value& error);

  static void registerClass();

  bool complete = false;
  runtime::Ref<Event<void()>> onComplete;
  runtime::Ref<Event<void(std::int32_t, std::int32_t)>> onProgress;
  std::int32_t bytesLoaded = 0;
  runtime::Ref<runtime::ObjectMap> bytesLoadedCache;
  runtime::Ref<runtime::StringMap> bytesLoadedCache2;
  std::int32_t bytesTotal = 0;
  runtime::Ref<runtime::StringMap> bytesTotalCache;
  bool initLibraryNames = false;
  runtime::Ref<runtime::Array> libraries;
  runtime::Ref<runtime::Array> libraryNames;
  std::int32_t loadedLibraries = 0;
  bool loadedStage = false;
  bool preloadComplete = false;
  bool preloadStarted = false;
  bool simulateProgress = false;
};

}  // namespace lime::app
