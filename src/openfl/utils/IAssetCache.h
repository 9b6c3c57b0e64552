#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
// openfl.utils.IAssetCache: what the display facade asks of its cache of
// display objects made from assets (bitmap data, display fonts, sounds),
// keyed by asset identifier.

namespace openfl::display {
class BitmapData;
}
namespace openfl::media {
class Sound;
}
namespace openfl::text {
class Font;
}

namespace openfl::utils {

class IAssetCache : public runtime::Object {
 public:
  virtual bool set_enabled(bool value) = 0;
  virtual bool get_enabled() = 0;
  virtual void clear(const runtime::String& prefix) = 0;
  virtual runtime::Ref<display::BitmapData> getBitmapData(const runtime::String& id) = 0;
  virtual runtime::Ref<text::Font> getFont(const runtime::String& id) = 0;
  virtual runtime::Ref<media::Sound> getSound(const runtime::String& id) = 0;
  virtual bool hasBitmapData(const runtime::String& id) = 0;
  virtual bool hasFont(const runtime::String& id) = 0;
  virtual bool hasSound(const runtime::String& id) = 0;
  virtual bool removeBitmapData(const runtime::String& id) = 0;
  virtual bool removeFont(const runtime::String& id) = 0;
  virtual bool removeSound(const runtime::String& id) = 0;
  virtual void setBitmapData(const runtime::String& id, const runtime::Ref<display::BitmapData>& bitmapData) = 0;
  virtual void setFont(const runtime::String& id, const runtime::Ref<text::Font>& font) = 0;
  virtual void setSound(const runtime::String& id, const runtime::Ref<media::Sound>& sound) = 0;

  static void registerClass();

  // Declares the interface's members on the class that `builder` describes
  // (the interface itself, or an implementation, whose by-name calls then
  // reach its overrides).
  template <class Builder>
  static void declareMembers(Builder& builder) {
    builder.property("enabled", &IAssetCache::get_enabled, &IAssetCache::set_enabled)
        .method("set_enabled", &IAssetCache::set_enabled)
        .method("get_enabled", &IAssetCache::get_enabled)
        .method("clear", &IAssetCache::clear)
        .method("getBitmapData", &IAssetCache::getBitmapData)
        .method("getFont", &IAssetCache::getFont)
        .method("getSound", &IAssetCache::getSound)
        .method("hasBitmapData", &IAssetCache::hasBitmapData)
        .method("hasFont", &IAssetCache::hasFont)
        .method("hasSound", &IAssetCache::hasSound)
        .method("removeBitmapData", &IAssetCache::removeBitmapData)
        .method("removeFont", &IAssetCache::removeFont)
        .method("removeSound", &IAssetCache::removeSound)
        .method("setBitmapData", &IAssetCache::setBitmapData)
        .method("setFont", &IAssetCache::setFont)
        .method("setSound", &IAssetCache::setSound);
  }
};

}  // namespace openfl::utils
