// libFuzzer target over the mascot's XML text asset, read into the text table
// as the scene reads it at start-up: any input ends in a table or in an error
// (the XML reader's or one of the table's own), without crashing or hanging.
#include <cstdint>
#include <string>

#include "Main.h"
#include "ProgramClasses.h"
#include "runtime/Runtime.h"

namespace {

// The scene's reader, on a mascot that has no scene.
class TextTableReader : public Main {
 public:
  void read(const runtime::String& text) {
    allList = runtime::make<runtime::Array>();
    for (const char* category : {"Uranai", "Serif", "Song", "Story", "Ten", "Voice"}) {
      allList->push(runtime::Value(category));
    }
    readTextTable(text);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (registerProgramClasses(), true);
  (void)ready;
  auto reader = runtime::make<TextTableReader>();
  try {
    reader->read(runtime::String(std::string(reinterpret_cast<const char*>(data), size)));
  } catch (const runtime::Error&) {
  }
  return 0;
}
