/*
 * Registers the four classes of openfl.utils with the runtime: the cache interface IAssetCache,
 * then AssetCache, AssetLibrary and Assets.
 */
#include "openfl/utils/RegisterClasses.h"

#include "openfl/utils/AssetCache.h"
#include "openfl/utils/AssetLibrary.h"
#include "openfl/utils/Assets.h"
#include "openfl/utils/IAssetCache.h"

namespace openfl::utils {

void registerClasses() {
  IAssetCache::registerClass();
  AssetCache::registerClass();
  AssetLibrary::registerClass();
  Assets::registerClass();
}

}  // namespace openfl::utils
