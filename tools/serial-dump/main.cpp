// serial-dump FILE: decodes the one value of a file in the object serialization
// format and prints it on one line. Exit status 0; on a decoding error it prints
// "error: " and the error value, exit status 1; 2 for a usage error. Class
// names resolve as in a symbol library (older package paths included), so a
// library file prints as its whole graph.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ProgramClasses.h"
#include "runtime/Runtime.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "serialization/Unserializer.h"
#include "serialization/ValuePrinter.h"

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
  try {
    auto reader = serialization::Unserializer::create(runtime::String(std::move(text)));
    reader->setResolver(openfl::_internal::swf::SWFLite::resolver());
    runtime::Value value = reader->unserialize();
    serialization::ValuePrinter::print(std::cout, value);
    std::cout << "\n";
    return 0;
  } catch (const runtime::Error& e) {
    std::cout << "error: " << e.value().text() << "\n";
  } catch (const std::exception& e) {
    std::cout << "error: " << e.what() << "\n";
  }
  return 1;
}
