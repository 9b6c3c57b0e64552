/*
 * Tracks the start-up loading of asset libraries. addLibrary and addLibraryName collect library
 * objects and names. load then starts each object's future and adds the objects' byte totals, plus
 * a per-name estimate, to bytesTotal. Progress and completion callbacks adjust bytesLoaded through
 * per-library caches, so repeated reports add only their difference. Each completion goes through
 * loadedAssetLibrary, which counts it and calls updateProgress; that dispatches the pair, starts
 * the named libraries once all objects are in, and calls start once every library is. Errors are
 * only logged.
 */
#include "lime/app/Preloader.h"

#include "lime/app/Future.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "lime/utils/Log.h"
#include "runtime/ClassBuilder.h"

namespace lime::app {

using runtime::Ref;
using runtime::String;
using runtime::Value;
using utils::AssetLibrary;
using utils::Log;

namespace {

constexpr std::string_view kClassName = "lime.app.Preloader";

// A null array counts as zero libraries, so the counting works whether or not the arrays were ever
// made.
std::int32_t libraryCount(const Ref<runtime::Array>& a) { return a ? static_cast<std::int32_t>(a->length()) : 0; }

}  // namespace

// The registered constructor: allocates, then runs construct, so the events and maps exist before
// anyone subscribes.
Ref<Preloader> Preloader::create() {
  auto preloader = runtime::make<Preloader>();
  preloader->construct();
  return preloader;
}

// `update` listens through a bound method, so an override gets every pair.
void Preloader::construct() {
  onComplete = runtime::make<Event<void()>>();
  onProgress = runtime::make<Event<void(std::int32_t, std::int32_t)>>();
  bytesLoadedCache = runtime::make<runtime::ObjectMap>();
  bytesLoadedCache2 = runtime::make<runtime::StringMap>();
  bytesTotalCache = runtime::make<runtime::StringMap>();
  libraries = runtime::make<runtime::Array>();
  libraryNames = runtime::make<runtime::Array>();
  bytesLoaded = 0;
  bytesTotal = 0;
  onProgress->add(Listener<void(std::int32_t, std::int32_t)>::bind(self<Preloader>(), &Preloader::update));
}

// Takes the configuration and does nothing with it.
void Preloader::create(const Value&) {}

void Preloader::addLibrary(const Ref<AssetLibrary>& library) {
  // A null array is made here, so adding works even when construct has not run.
  if (!libraries) libraries = runtime::make<runtime::Array>();
  libraries->push(Value(library));
}

void Preloader::addLibraryName(const String& name) {
  if (!libraryNames) libraryNames = runtime::make<runtime::Array>();
  // Duplicate names are dropped by string comparison, so each name is loaded and counted at most
  // once.
  for (const Value& n : libraryNames->items) {
    if (n.toString() == name) return;
  }
  libraryNames->push(Value(name));
}

// Library objects are started first; while they start, loadedLibraries stays
// below their number, so neither the named libraries nor the completion can
// begin inside the loop. The named libraries count 200 bytes each until they
// report their totals.
void Preloader::load() {
  // The objects are copied into a local list first; null entries are kept here and skipped below.
  std::vector<Ref<AssetLibrary>> objects;
  if (libraries) {
    for (const Value& v : libraries->items) objects.push_back(v.as<AssetLibrary>());
  }
  for (const auto& library : objects) {
    if (library) bytesTotal += library->bytesTotal;
  }
  // Example: with two objects whose futures both complete during the loop, the count goes from -1
  // to 1. The increment after the loop makes it 2, and only updateProgress at the end can then
  // move on.
  loadedLibraries = -1;
  preloadStarted = false;
  auto self = this->self<Preloader>();
  for (const auto& library : objects) {
    Log::verbose("Preloading asset library", kClassName);
    // A null library or a null future is skipped and reports neither progress nor completion.
    if (!library) continue;
    auto future = library->load();
    if (!future) continue;
    future
        ->onProgress([self, library](std::int32_t loaded, std::int32_t total) {
          self->load_onProgress(library, loaded, total);
        })
        ->onComplete([self, library](const Ref<AssetLibrary>&) { self->load_onComplete(library); })
        ->onError([self](const Value& error) { self->load_onError(error); });
  }
  // Example: two named libraries add 400 to bytesTotal until their real totals arrive.
  bytesTotal += kNamedLibraryEstimate * libraryCount(libraryNames);
  ++loadedLibraries;
  preloadStarted = true;
  // This call dispatches the starting pair. With no library objects it goes straight on to the
  // named libraries.
  updateProgress();
}

void Preloader::start() {
  // The complete flag makes onComplete fire once, even though updateProgress may reach this point
  // again.
  if (complete) return;
  complete = true;
  onComplete->dispatch();
}

void Preloader::update(std::int32_t, std::int32_t) {}

// Reports the pair, starts the named libraries once every library object is
// in, and completes once every library is.
void Preloader::updateProgress() {
  // With simulateProgress set, no pair is dispatched here and nothing completes; only the named
  // libraries can still be started.
  if (!simulateProgress) onProgress->dispatch(bytesLoaded, bytesTotal);
  const std::int32_t objects = libraryCount(libraries);
  // initLibraryNames makes the names start only once, although updateProgress runs after every
  // completion.
  if (loadedLibraries == objects && !initLibraryNames) {
    initLibraryNames = true;
    std::vector<String> names;
    if (libraryNames) {
      for (const Value& n : libraryNames->items) names.push_back(n.toString());
    }
    auto self = this->self<Preloader>();
    for (const String& name : names) {
      Log::verbose("Preloading asset library: " + name, kClassName);
      auto future = utils::Assets::loadLibrary(name);
      if (!future) continue;
      future
          ->onProgress([self, name](std::int32_t loaded, std::int32_t total) {
            self->updateProgress_onProgress(name, loaded, total);
          })
          ->onComplete([self, name](const Ref<AssetLibrary>&) { self->updateProgress_onComplete(name); })
          ->onError([self](const Value& error) { self->updateProgress_onError(error); });
    }
  }
  if (simulateProgress) return;
  // Example: one object and two names complete when loadedLibraries reaches 3.
  if (loadedLibraries == objects + libraryCount(libraryNames)) {
    if (!preloadComplete) {
      preloadComplete = true;
      Log::verbose("Preload complete", kClassName);
    }
    start();
  }
}

// The number shown is one higher while load is still starting the library
// objects, because loadedLibraries started at -1 there.
void Preloader::loadedAssetLibrary(const String& name) {
  ++loadedLibraries;
  std::int32_t current = loadedLibraries + (preloadStarted ? 0 : 1);
  std::int32_t count = libraryCount(libraries) + libraryCount(libraryNames);
  std::string position = "[" + std::to_string(current) + "/" + std::to_string(count) + "]";
  if (!name.isNull()) {
    Log::verbose("Loaded asset library: " + name + std::string_view(" " + position), kClassName);
  } else {
    Log::verbose(String("Loaded asset library " + position), kClassName);
  }
  updateProgress();
}

// The last loaded value per library object lets bytesLoaded take only the change: reports of 30,
// then 50, add 30, then 20. The total argument is unused because the object's bytesTotal was
// already counted in load.
void Preloader::load_onProgress(const Ref<AssetLibrary>& library, std::int32_t loaded, std::int32_t) {
  Value key(library);
  if (bytesLoadedCache->exists(key)) {
    bytesLoaded += loaded - bytesLoadedCache->get(key).toInt();
  } else {
    bytesLoaded += loaded;
  }
  bytesLoadedCache->set(key, Value(loaded));
  if (!simulateProgress) onProgress->dispatch(bytesLoaded, bytesTotal);
}

void Preloader::load_onComplete(const Ref<AssetLibrary>& library) {
  std::int32_t total = library ? library->bytesTotal : 0;
  // The library's full bytesTotal replaces its last reported amount. Example: with a total of 100
  // and a last report of 50, 50 is added.
  bytesLoaded += total - bytesLoadedCache->get(Value(library)).toInt();
  loadedAssetLibrary();
}

// Errors are logged at error level, which raises the log line out of the
// future's error dispatch; nothing is counted, so the preloader never completes.
void Preloader::load_onError(const Value& error) { Log::error(error.toString(), kClassName); }

// The first total of at least 1 replaces the library's estimate for good;
// loaded values count up to this report's total.
void Preloader::updateProgress_onProgress(const String& name, std::int32_t loaded, std::int32_t total) {
  // A report with a total below 1 is ignored entirely, its loaded value included.
  if (total < 1) return;
  if (!bytesTotalCache->exists(name.view())) {
    bytesTotalCache->set(name.view(), Value(total));
    // Example: a first reported total of 1000 adds 800 to bytesTotal, replacing the 200 estimate.
    bytesTotal += total - kNamedLibraryEstimate;
  }
  std::int32_t v = std::min(loaded, total);
  if (bytesLoadedCache2->exists(name.view())) {
    bytesLoaded += v - bytesLoadedCache2->get(name.view()).toInt();
  } else {
    bytesLoaded += v;
  }
  // The cached value is the clamped one, so the next report and the completion subtract what was
  // actually added.
  bytesLoadedCache2->set(name.view(), Value(v));
  if (!simulateProgress) onProgress->dispatch(bytesLoaded, bytesTotal);
}

void Preloader::updateProgress_onComplete(const String& name) {
  // A library that never reported a total completes with the 200 estimate, so its share of
  // bytesLoaded ends equal to its share of bytesTotal.
  std::int32_t total = bytesTotalCache->exists(name.view()) ? bytesTotalCache->get(name.view()).toInt()
                                                             : kNamedLibraryEstimate;
  bytesLoaded += total - bytesLoadedCache2->get(name.view()).toInt();
  loadedAssetLibrary(name);
}

// As with library objects, a failed named library is only logged and never counted as loaded.
void Preloader::updateProgress_onError(const Value& error) { Log::error(error.toString(), kClassName); }

void Preloader::registerClass() {
  // create is registered twice: the static one as the constructor, and the instance one taking a
  // configuration as a method.
  runtime::ClassBuilder<Preloader>("lime.app.Preloader")
      .constructor(static_cast<Ref<Preloader> (*)()>(&Preloader::create))
      .field("complete", &Preloader::complete)
      .field("onComplete", &Preloader::onComplete)
      .field("onProgress", &Preloader::onProgress)
      .field("bytesLoaded", &Preloader::bytesLoaded)
      .field("bytesLoadedCache", &Preloader::bytesLoadedCache)
      .field("bytesLoadedCache2", &Preloader::bytesLoadedCache2)
      .field("bytesTotal", &Preloader::bytesTotal)
      .field("bytesTotalCache", &Preloader::bytesTotalCache)
      .field("initLibraryNames", &Preloader::initLibraryNames)
      .field("libraries", &Preloader::libraries)
      .field("libraryNames", &Preloader::libraryNames)
      .field("loadedLibraries", &Preloader::loadedLibraries)
      .field("loadedStage", &Preloader::loadedStage)
      .field("preloadComplete", &Preloader::preloadComplete)
      .field("preloadStarted", &Preloader::preloadStarted)
      .field("simulateProgress", &Preloader::simulateProgress)
      .method("create", static_cast<void (Preloader::*)(const Value&)>(&Preloader::create))
      .method("addLibrary", &Preloader::addLibrary)
      .method("addLibraryName", &Preloader::addLibraryName)
      .method("load", &Preloader::load)
      .method("start", &Preloader::start)
      .method("update", &Preloader::update)
      .method("updateProgress", &Preloader::updateProgress)
      .method("loadedAssetLibrary", &Preloader::loadedAssetLibrary)
      .method("load_onProgress", &Preloader::load_onProgress)
      .method("load_onComplete", &Preloader::load_onComplete)
      .method("load_onError", &Preloader::load_onError)
      .method("updateProgress_onProgress", &Preloader::updateProgress_onProgress)
      .method("updateProgress_onComplete", &Preloader::updateProgress_onComplete)
      .method("updateProgress_onError", &Preloader::updateProgress_onError);
}

}  // namespace lime::app
