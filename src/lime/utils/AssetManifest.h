#pragma once
// lime.utils.AssetManifest: the parsed form of one asset manifest file (the
// library's class, its arguments and its asset entries).
#include <cstdint>

#include "lime/app/Future.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace lime::utils {

class Bytes;

class AssetManifest : public runtime::Object {
 public:
  // A manifest as the system's constructor makes it: no assets, no arguments, version 2.
  static runtime::Ref<AssetManifest> create();

  static runtime::Ref<AssetManifest> parse(const runtime::String& data, const runtime::String& rootPath = {});
  runtime::String serialize();

  static runtime::Ref<AssetManifest> fromBytes(const runtime::Ref<Bytes>& bytes, const runtime::String& rootPath = {});
  static runtime::Ref<AssetManifest> fromFile(const runtime::String& path, const runtime::String& rootPath = {});
  static runtime::Ref<app::Future<runtime::Ref<AssetManifest>>> loadFromBytes(const runtime::Ref<Bytes>& bytes,
                                                                              const runtime::String& rootPath = {});
  // Null for a null path.
  static runtime::Ref<app::Future<runtime::Ref<AssetManifest>>> loadFromFile(const runtime::String& path,
                                                                             const runtime::String& rootPath = {});

  static runtime::String _resolvePath(const runtime::String& path);
  static runtime::String _resolveRootPath(const runtime::String& rootPath, const runtime::String& path);

  static void registerClass();

  runtime::Ref<runtime::Array> assets;
  runtime::Ref<runtime::Array> libraryArgs;
  runtime::String libraryType;
  runtime::String name;
  runtime::String rootPath;
  std::int32_t version = 0;
};

}  // namespace lime::utils
