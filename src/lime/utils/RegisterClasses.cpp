#include "lime/utils/RegisterClasses.h"

#include "lime/utils/AssetCache.h"

namespace lime::utils {

void registerClasses() { AssetCache::registerClass(); }

}  // namespace lime::utils
