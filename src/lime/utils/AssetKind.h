#pragma once
// The asset kinds: one row per kind says which type names it answers, where a
// library keeps it, which getter, load and completion serve it, where the
// asset registry caches it, and which requests it can also answer. The
// libraries, the registry and the caches read these rows instead of comparing
// type names themselves.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetLibrary.h"
#include "runtime/Reflection.h"
#include "runtime/Containers.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace lime::utils {

struct AssetKind {
  enum class Id { Bytes, Font, Image, Audio, Text, Template };
  using Getter = runtime::Value (*)(AssetLibrary& library, const runtime::String& id);
  using Loader = AssetLibrary::AnyFuture (AssetLibrary::*)(const runtime::String& id);
  using Completion = void (AssetLibrary::*)(const runtime::String& id, const runtime::Value& asset);
  using Check = bool (*)(const runtime::Value& asset);

  Id id;
  // The AssetType names of this kind (the second may be empty).
  std::array<std::string_view, 2> types;
  // What the "Not sure how to get/load ..." messages call a kind that has no
  // getter and no load.
  std::string_view label;

  // In a library: the cached* map that keeps loaded assets, the getter, the
  // load and the by-name completion handler of a preload. A kind without a
  // getter can be neither got nor loaded.
  runtime::Ref<runtime::StringMap> AssetLibrary::*libraryCache;
  Getter get;
  Loader load;
  Completion complete;
  // The class a manifest's className must be of (or derive from) to stand
  // for an asset of this kind; null for kinds a class cannot make.
  const runtime::ClassInfo* (*assetClass)();

  // In the asset registry's AssetCache: the map that keeps this kind (null:
  // never cached), what an asset must be to be stored there (null: anything)
  // with the class the refusal names, and what a cached entry must be to be
  // served.
  runtime::Ref<runtime::StringMap> AssetCache::*registryCache;
  Check cachable;
  std::string_view cachableClass;
  Check servable;

  // Compatibility: a request for this kind is answered by an entry of any
  // type; and an entry of this kind also answers requests of `alsoServes`.
  bool servedByAnyType;
  std::optional<Id> alsoServes;

};

// Every kind, in a fixed order.
std::span<const AssetKind> assetKinds();
// The kind a type name belongs to; null for a null type and for a type no
// kind has (those are never got, loaded, preloaded or cached).
const AssetKind* assetKindOf(const runtime::String& type);
const AssetKind& assetKind(AssetKind::Id id);

}  // namespace lime::utils
