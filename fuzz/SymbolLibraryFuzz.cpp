// libFuzzer target over symbol library text, decoded as the loader decodes it
// (its classes registered, its resolver with the older class paths): any input
// ends in a library, in null, or in an error; a decoded library answers its
// lookups and writes itself back.
#include <cstdint>
#include <string>

#include "ProgramClasses.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (registerProgramClasses(), true);
  (void)ready;
  runtime::String text(std::string(reinterpret_cast<const char*>(data), size));
  try {
    auto library = openfl::_internal::swf::SWFLite::unserialize(text);
    if (!library) return 0;
    library->hasSymbol("Main");
    library->serialize();
  } catch (const runtime::Error&) {
  }
  return 0;
}
