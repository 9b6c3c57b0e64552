#include "openfl/display/RegisterClasses.h"

#include "openfl/display/Preloader.h"

namespace openfl::display {

void registerClasses() { Preloader::registerClass(); }

}  // namespace openfl::display
