#pragma once
// Classes the asset tests register by name: a library subclass that manifests
// name through "libraryType", and a library whose load a test settles by hand.
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace support {

// A library made by name with the manifest's arguments; it records them and
// the manifests its own __fromManifest saw, then fills itself as the base does.
class ArgsLibrary : public lime::utils::AssetLibrary {
 public:
  static runtime::Ref<ArgsLibrary> create(runtime::String first, runtime::String second) {
    auto library = runtime::make<ArgsLibrary>();
    library->construct();
    library->args = runtime::make<runtime::Array>(std::vector<runtime::Value>{runtime::Value(first), runtime::Value(second)});
    return library;
  }
  void _fromManifest(const runtime::Ref<lime::utils::AssetManifest>& manifest) override {
    ++fromManifestCalls;
    AssetLibrary::_fromManifest(manifest);
  }

  runtime::Ref<runtime::Array> args;
  std::int32_t fromManifestCalls = 0;
};

// A class that is registered but is no asset library.
class NotALibrary : public runtime::Object {
 public:
  static runtime::Ref<NotALibrary> create() {
    ++made;
    return runtime::make<NotALibrary>();
  }
  static inline int made = 0;
};

// A library whose load returns a future the test settles itself.
class HandLibrary : public lime::utils::AssetLibrary {
 public:
  static runtime::Ref<HandLibrary> create() {
    auto library = runtime::make<HandLibrary>();
    library->construct();
    library->pending = runtime::make<lime::app::Promise<runtime::Ref<AssetLibrary>>>();
    return library;
  }
  LibraryFuture load() override {
    ++loads;
    return pending->future;
  }
  // Completes the load; the promise is let go, as it would hold this library.
  void finish() {
    auto done = std::move(pending);
    done->complete(self<AssetLibrary>());
  }

  runtime::Ref<lime::app::Promise<runtime::Ref<AssetLibrary>>> pending;
  int loads = 0;
};

void registerAssetTestClasses();

}  // namespace support
