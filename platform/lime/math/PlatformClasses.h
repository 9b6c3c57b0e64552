#pragma once

namespace lime::math {
// Registers every class of the package lime.math.
void registerPlatformClasses();
}  // namespace lime::math
