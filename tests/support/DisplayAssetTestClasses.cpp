/*
 * Registers ClipLibrary as "tests.ClipLibrary" on the openfl asset library, built by create.
 */
#include "support/DisplayAssetTestClasses.h"

#include "runtime/ClassBuilder.h"

namespace support {

void registerDisplayAssetTestClasses() {
  // The static flag makes later calls do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  runtime::ClassBuilder<ClipLibrary>("tests.ClipLibrary")
      .base<openfl::utils::AssetLibrary>()
      .constructor(&ClipLibrary::create);
}

}  // namespace support
