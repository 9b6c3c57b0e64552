#pragma once

namespace lime::graphics {
// Registers every class of the package lime.graphics.
void registerPlatformClasses();
}  // namespace lime::graphics
