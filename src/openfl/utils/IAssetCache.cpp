/*
 * Registers openfl.utils.IAssetCache with the runtime class registry as an interface, declaring
 * its members through the same template that implementations use.
 */
#include "openfl/utils/IAssetCache.h"

#include "openfl/display/BitmapData.h"
#include "openfl/media/Sound.h"
#include "openfl/text/Font.h"
#include "runtime/ClassBuilder.h"

namespace openfl::utils {

void IAssetCache::registerClass() {
  runtime::ClassBuilder<IAssetCache> builder("openfl.utils.IAssetCache");
  builder.interface();
  declareMembers(builder);
}

}  // namespace openfl::utils
