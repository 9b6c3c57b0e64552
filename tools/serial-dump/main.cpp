// serial-dump FILE: decodes the one value of a file in the object serialization
// format and prints it on one line. Exit status 0; on a decoding error it prints
// "error: " and the error value, exit status 1; 2 for a usage error. A value
// whose printed form would pass kMaxOutput bytes (shared containers are
// printed again in full, so a small file can ask for an endless line) is an
// error too, and nothing of the line is written. Class names resolve as in a
// symbol library (older package paths included), so a library file prints as
// its whole graph.
#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ProgramClasses.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "runtime/Error.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/Unserializer.h"
#include "serialization/ValuePrinter.h"

namespace {

constexpr std::size_t kMaxOutput = std::size_t{64} << 20;

struct Dump {
  std::string line;
  bool ok = false;
};

// The line to print for the text; the values read are emptied afterwards, as
// the program does with what it has read, so that cycles among them are freed.
Dump dump(std::string text) {
  auto reader = serialization::Unserializer::create(runtime::String(std::move(text)));
  reader->setResolver(openfl::_internal::swf::SWFLite::resolver());
  Dump d;
  try {
    runtime::Value value = reader->unserialize();
    if (auto printed = serialization::ValuePrinter::toString(value, kMaxOutput)) {
      d = {std::move(*printed), true};
    } else {
      d.line = "error: the printed value would be longer than " + std::to_string(kMaxOutput) + " bytes";
    }
  } catch (const runtime::Error& e) {
    d.line = "error: " + e.value().text();
  } catch (const std::exception& e) {
    d.line = std::string("error: ") + e.what();
  }
  reader->releaseValues(runtime::Value());
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: serial-dump FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cout << "error: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  registerProgramClasses();
  std::ios::sync_with_stdio(false);
  Dump d = dump(std::move(text));
  std::cout << d.line << "\n";
  return d.ok ? 0 : 1;
}
