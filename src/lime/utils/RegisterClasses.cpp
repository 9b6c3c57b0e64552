/*
 * Registers each lime.utils class with the runtime, in a fixed order: the cache, manifest and
 * library classes first, then LibrarySymbol, then Assets.
 */
#include "lime/utils/RegisterClasses.h"

#include "lime/utils/AssetCache.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Assets.h"
#include "lime/utils/LibrarySymbol.h"

namespace lime::utils {

void registerClasses() {
  AssetCache::registerClass();
  AssetManifest::registerClass();
  AssetLibrary::registerClass();
  LibrarySymbol::registerClass();
  Assets::registerClass();
}

}  // namespace lime::utils
