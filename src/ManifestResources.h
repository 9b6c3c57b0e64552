#pragma once

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"
// Start-up registration: the asset root, the program's fonts, and where the
// manifests of the libraries "zelvic" and "default" lie.

class ManifestResources : public runtime::Object {
 public:
  // Libraries already registered when init ran (lime.utils.AssetLibrary objects).
  static runtime::Ref<runtime::Array> preloadLibraries;
  // Names of libraries still to be loaded from their manifests.
  static runtime::Ref<runtime::Array> preloadLibraryNames;

  // `config` may be null; its field "rootPath", when set, is the asset root.
  static void init(const runtime::Value& config);
  // The asset root when the configuration names none: the program's own
  // directory, absolute, followed by "/".
  static runtime::String programRoot();

  static void registerClass();
};
