/*
 * Registers the Window class when the lime.ui package is set up.
 */
#include "lime/ui/PlatformClasses.h"

#include "lime/ui/Window.h"

namespace lime::ui {

void registerPlatformClasses() {
  Window::registerClass();
}

}  // namespace lime::ui
