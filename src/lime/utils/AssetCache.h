#pragma once
// lime.utils.AssetCache: the images, fonts and audio buffers the asset
// registry has already produced, keyed by asset identifier.
#include <cstdint>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"


namespace lime::utils {

class AssetCache : public runtime::Object {
 public:
  // A cache as the system's constructor makes it: enabled, three new empty
  // maps, version 58101. (The C++ constructor gives the blank state.)
  static runtime::Ref<AssetCache> create();

  bool exists(const runtime::String& id, const runtime::String& type) const;
  void set(const runtime::String& id, const runtime::String& type, const runtime::Value& asset);
  void clear(const runtime::String& prefix = runtime::String());

  static void registerClass();

  runtime::Ref<runtime::StringMap> audio;
  bool enabled = false;
  runtime::Ref<runtime::StringMap> image;
  runtime::Ref<runtime::StringMap> font;
  std::int32_t version = 0;
};

}  // namespace lime::utils
