#pragma once

namespace lime::app {
// Registers every class of the package lime.app.
void registerPlatformClasses();
}  // namespace lime::app
