// hostile-packs PACK CASE: turns the copy of the demo pack at PACK (a
// directory laid out as the program's, see tools/demo-pack) into the hostile
// case CASE, in place. "hostile-packs --list" prints the cases, one a line.
#include <exception>
#include <iostream>
#include <string>

#include "Cases.h"
#include "ProgramClasses.h"
#include "runtime/Error.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const auto& c : hostile::cases()) std::cout << c.name << "\t" << c.what << "\n";
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: hostile-packs PACK CASE | hostile-packs --list\n";
    return 2;
  }
  registerProgramClasses();
  for (const auto& c : hostile::cases()) {
    if (argv[2] != std::string(c.name)) continue;
    try {
      c.apply(argv[1]);
      return 0;
    } catch (const runtime::Error& e) {
      std::cerr << "hostile-packs: " << e.value().text() << "\n";
    } catch (const std::exception& e) {
      std::cerr << "hostile-packs: " << e.what() << "\n";
    }
    return 1;
  }
  std::cerr << "hostile-packs: no case " << argv[2] << "\n";
  return 2;
}
