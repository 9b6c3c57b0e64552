#pragma once

namespace lime::system {
// Registers every class of the package lime.system.
void registerPlatformClasses();
}  // namespace lime::system
