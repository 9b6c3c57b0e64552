#include "ProgramClasses.h"

#include "PlatformClasses.h"

void registerProgramClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPlatformClasses();
}
