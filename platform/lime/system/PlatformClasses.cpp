/*
 * Registers the lime.system classes with the runtime, here only System.
 */
#include "lime/system/PlatformClasses.h"

#include "lime/system/System.h"

namespace lime::system {

void registerPlatformClasses() {
  System::registerClass();
}

}  // namespace lime::system
