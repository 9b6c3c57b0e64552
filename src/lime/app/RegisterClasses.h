#pragma once

namespace lime::app {
// Registers the program's classes of the package lime.app.
void registerClasses();
}  // namespace lime::app
