#pragma once
// A display library that a manifest can name by "libraryType": its entries of
// type "MOVIE_CLIP" (and the empty symbol, its root) are clips, answered as
// sprites named after the symbol. Movie clips proper come from the timeline
// classes; here a sprite stands in.
#include "openfl/display/Sprite.h"
#include "openfl/utils/AssetLibrary.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace support {

class ClipLibrary : public openfl::utils::AssetLibrary {
 public:
  static runtime::Ref<ClipLibrary> create() {
    auto library = runtime::make<ClipLibrary>();
    library->construct();
    return library;
  }
  bool exists(const runtime::String& id, const runtime::String& type) override {
    if (type == "MOVIE_CLIP" && id.empty()) return true;
    return AssetLibrary::exists(id, type);
  }
  bool isLocal(const runtime::String& id, const runtime::String& type) override {
    return !(type == "MOVIE_CLIP" && id == "slow");
  }
  runtime::Ref<openfl::display::Sprite> getMovieClip(const runtime::String& id) override {
    asked.push_back(id.str());
    if (id == "raise") runtime::throwValue(runtime::Value("clip failed"));
    if (!exists(id, "MOVIE_CLIP")) return nullptr;
    auto clip = openfl::display::Sprite::create();
    clip->set_name(id);
    return clip;
  }

  std::vector<std::string> asked;
};

void registerDisplayAssetTestClasses();

}  // namespace support
