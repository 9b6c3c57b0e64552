// libFuzzer target for symbol library texts: SWFLite.unserialize with every
// class of the program registered, then one display object made from every
// symbol that draws without a text engine (shapes, static texts, bitmaps,
// fonts), as a timeline would. Any input must end in a library, null or an
// error, without crashing, hanging or leaking.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ProgramClasses.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/DynamicTextSymbol.h"
#include "openfl/_internal/symbols/SWFSymbol.h"
#include "openfl/display/DisplayObject.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"

namespace {

using openfl::_internal::swf::SWFLite;

void createEverySymbol(const runtime::Ref<SWFLite>& swf) {
  if (!swf || !swf->symbols) return;
  for (const auto& [id, value] : swf->symbols->entries) {
    auto symbol = value.as<openfl::_internal::symbols::SWFSymbol>();
    if (!symbol || value.as<openfl::_internal::symbols::DynamicTextSymbol>()) continue;
    symbol->_createObject(swf);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = (registerProgramClasses(), true);
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto reader = serialization::Unserializer::create(runtime::String(text));
  reader->setResolver(SWFLite::resolver());
  runtime::Value value;
  try {
    value = reader->unserialize();
    createEverySymbol(value.as<SWFLite>());
  } catch (const runtime::Error&) {
  }
  reader->releaseValues(runtime::Value());
  return 0;
}
