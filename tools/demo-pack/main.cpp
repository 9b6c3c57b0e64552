// demo-pack ROOT FONT: writes the mascot's demo asset pack under ROOT (the
// directory of the program, which is also the working directory the program
// is started from), with the glyphs and the font file taken from FONT.
#include <exception>
#include <iostream>

#include "Pack.h"
#include "ProgramClasses.h"
#include "runtime/Error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: demo-pack ROOT FONT\n";
    return 2;
  }
  registerProgramClasses();
  try {
    demopack::writePack(argv[1], argv[2]);
    return 0;
  } catch (const runtime::Error& e) {
    std::cerr << "demo-pack: " << e.value().text() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "demo-pack: " << e.what() << "\n";
  }
  return 1;
}
