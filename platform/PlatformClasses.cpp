#include "PlatformClasses.h"

#include "lime/utils/Bytes.h"
#include "runtime/Runtime.h"

void registerPlatformClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  runtime::registerClasses();
  lime::utils::registerPlatformClasses();
}
