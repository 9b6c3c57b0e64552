// libFuzzer target for the object serialization reader: any input must end in
// a value or an error, without reading outside the text, crashing, hanging or
// leaking. A decoded value is also written back and read again, and the second
// text must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProgramClasses.h"
#include "runtime/Error.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"

namespace {

struct Result {
  bool read = false;  // a value was decoded
  std::string error;  // the error of the reader, or of the writer when `read`
  std::string written;
};

// The reader's own errors are messages. Any other thrown value is the input's
// (the format has a token for it), and its text form is not bounded by its
// size: shared containers are written out again at every use, so a few
// hundred bytes can ask for seconds of printing.
std::string describe(const runtime::Value& thrown) {
  return thrown.isString() ? thrown.toString().str() : std::string("a value thrown by the input");
}

// Reads one value with the default resolver, as Unserializer::run does, and
// writes it back; the reader's values are emptied afterwards so that cycles
// among them are freed.
Result decode(const std::string& text) {
  Result r;
  auto reader = serialization::Unserializer::create(runtime::String(text));
  try {
    runtime::Value v = reader->unserialize();
    r.read = true;
    r.written = runtime::Serializer::run(v);
  } catch (const runtime::Error& e) {
    r.error = describe(e.value());
  }
  reader->releaseValues(runtime::Value());
  return r;
}

bool tooDeep(const std::string& error) { return error.rfind("Nesting too deep", 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = (registerProgramClasses(), true);
  (void)registered;
  Result first = decode(std::string(reinterpret_cast<const char*>(data), size));
  // Nothing to compare: no value, or a graph the format cannot hold (an enum
  // value inside its own arguments, or nested too deep as written).
  if (!first.read || !first.error.empty()) return 0;
  Result second = decode(first.written);
  // Instance fields are written in declaration order and string maps in key
  // order, so a shared value can land deeper than in the input.
  if (!second.read && tooDeep(second.error)) return 0;
  if (!second.read || !second.error.empty() || second.written != first.written) {
    std::fprintf(stderr, "written text does not read back to itself:\n%s\n%s\n%s\n", first.written.c_str(),
                 second.written.c_str(), second.error.c_str());
    std::abort();
  }
  return 0;
}
