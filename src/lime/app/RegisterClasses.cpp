/*
 * Registers the classes of the package lime.app, which here is only Preloader.
 */
#include "lime/app/RegisterClasses.h"

#include "lime/app/Preloader.h"

namespace lime::app {

void registerClasses() { Preloader::registerClass(); }

}  // namespace lime::app
