#include "ProgramClasses.h"

#include "lime/app/RegisterClasses.h"
#include "lime/utils/RegisterClasses.h"
#include "openfl/OpenflClasses.h"
#include "openfl/utils/RegisterClasses.h"
#include "serialization/RegisterClasses.h"

// One line per package; the order does not matter.
void registerProgramClasses() {
  openfl::registerClasses();
  lime::app::registerClasses();
  lime::utils::registerClasses();
  openfl::utils::registerClasses();
  serialization::registerClasses();
}
