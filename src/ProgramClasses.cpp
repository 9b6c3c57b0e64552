#include "ProgramClasses.h"

#include "PlatformClasses.h"
#include "lime/app/RegisterClasses.h"
#include "lime/utils/RegisterClasses.h"
#include "openfl/_internal/swf/RegisterClasses.h"
#include "openfl/_internal/symbols/RegisterClasses.h"
#include "openfl/_internal/timeline/RegisterClasses.h"
#include "openfl/display/RegisterClasses.h"
#include "openfl/utils/RegisterClasses.h"
#include "serialization/Classes.h"

void registerProgramClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPlatformClasses();
  lime::utils::registerClasses();
  lime::app::registerClasses();
  openfl::utils::registerClasses();
  serialization::registerClasses();
  openfl::_internal::swf::registerClasses();
  openfl::_internal::timeline::registerClasses();
  openfl::_internal::symbols::registerClasses();
  openfl::display::registerClasses();
}
