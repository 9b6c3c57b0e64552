/*
 * Calls the registration function of each platform package and of each top-level class in turn, so
 * every class is known by its dotted name before anything is created by name.
 */
#include "ProgramClasses.h"

#include "ApplicationMain.h"
#include "DocumentClass.h"
#include "Main.h"
#include "ManifestResources.h"
#include "lime/app/RegisterClasses.h"
#include "lime/utils/RegisterClasses.h"
#include "openfl/OpenflClasses.h"
#include "openfl/_internal/swf/RegisterClasses.h"
#include "openfl/_internal/symbols/RegisterClasses.h"
#include "openfl/_internal/timeline/RegisterClasses.h"
#include "openfl/display/RegisterClasses.h"
#include "openfl/utils/RegisterClasses.h"
#include "serialization/RegisterClasses.h"

// One line per package, and one per class of the top directory; the order
// does not matter.
void registerProgramClasses() {
  openfl::registerLayerClasses();
  lime::app::registerClasses();
  lime::utils::registerClasses();
  openfl::_internal::swf::registerClasses();
  openfl::_internal::symbols::registerClasses();
  openfl::_internal::timeline::registerClasses();
  openfl::display::registerClasses();
  openfl::utils::registerClasses();
  serialization::registerClasses();
  // Also registers the font asset classes, before ManifestResources itself.
  ManifestResources::registerClass();
  ApplicationMain::registerClass();
  Main::registerClass();
  DocumentClass::registerClass();
}
