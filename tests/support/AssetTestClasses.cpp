/*
 * Registers the two test classes with the runtime: ArgsLibrary as an AssetLibrary subclass
 * exposing its args and call counter, and NotALibrary with only a constructor. The static flag
 * turns repeated calls into no-ops.
 */
#include "support/AssetTestClasses.h"

#include "runtime/ClassBuilder.h"

namespace support {

void registerAssetTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  runtime::ClassBuilder<ArgsLibrary>("tests.ArgsLibrary")
      .base<lime::utils::AssetLibrary>()
      .constructor(&ArgsLibrary::create)
      .field("args", &ArgsLibrary::args)
      .field("fromManifestCalls", &ArgsLibrary::fromManifestCalls);
  runtime::ClassBuilder<NotALibrary>("tests.NotALibrary").constructor(&NotALibrary::create);
}

}  // namespace support
