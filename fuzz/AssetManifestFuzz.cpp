// libFuzzer target over manifest text: parsing and building a library from
// it either succeed or raise a runtime error; nothing may crash, and a library
// that was made answers its lookups.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ProgramClasses.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Log.h"
#include "runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    registerProgramClasses();
    lime::utils::Log::setSink([](const std::string&) {});
    return true;
  }();
  (void)ready;
  runtime::String text(std::string(reinterpret_cast<const char*>(data), size));
  try {
    auto manifest = lime::utils::AssetManifest::parse(text, "root");
    if (!manifest) return 0;
    if (!manifest->assets) std::abort();
    auto library = lime::utils::AssetLibrary::fromManifest(manifest);
    if (!library) return 0;
    auto ids = library->list(runtime::String());
    for (const runtime::Value& id : ids->items) {
      library->exists(id.toString(), runtime::String());
      library->getPath(id.toString());
    }
    manifest->serialize();
  } catch (const runtime::Error&) {
  }
  return 0;
}
