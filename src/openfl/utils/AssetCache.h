#pragma once
// openfl.utils.AssetCache: the display facade's cache of bitmap data, display
// fonts and sounds by asset identifier. Its removals also take the identifier
// out of the registry's own cache, so that a removed entry is not served
// again from the layer below.
#include "openfl/utils/IAssetCache.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::utils {

class AssetCache : public IAssetCache {
 public:
  // Enabled, with three new empty maps. (The C++ constructor gives the blank state.)
  static runtime::Ref<AssetCache> create();
  static void registerClass();

  bool set_enabled(bool value) override;
  bool get_enabled() override;
  void clear(const runtime::String& prefix = runtime::String()) override;
  runtime::Ref<display::BitmapData> getBitmapData(const runtime::String& id) override;
  runtime::Ref<text::Font> getFont(const runtime::String& id) override;
  runtime::Ref<media::Sound> getSound(const runtime::String& id) override;
  bool hasBitmapData(const runtime::String& id) override;
  bool hasFont(const runtime::String& id) override;
  bool hasSound(const runtime::String& id) override;
  bool removeBitmapData(const runtime::String& id) override;
  bool removeFont(const runtime::String& id) override;
  bool removeSound(const runtime::String& id) override;
  void setBitmapData(const runtime::String& id, const runtime::Ref<display::BitmapData>& bitmapData) override;
  void setFont(const runtime::String& id, const runtime::Ref<text::Font>& font) override;
  void setSound(const runtime::String& id, const runtime::Ref<media::Sound>& sound) override;

  runtime::Ref<runtime::StringMap> bitmapData;
  runtime::Ref<runtime::StringMap> font;
  runtime::Ref<runtime::StringMap> sound;
  bool _enabled = false;
};

}  // namespace openfl::utils
