#include "ProgramClasses.h"

#include "PlatformClasses.h"
#include "serialization/Classes.h"

void registerProgramClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPlatformClasses();
  serialization::registerClasses();
}
